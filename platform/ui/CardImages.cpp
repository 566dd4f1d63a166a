/*
 * Builds the card pictures in memory and serves them by bitmap number or from a kept set.
 * LoadCardBitmap turns a number into a mask, a back or a face; faces and backs are painted first
 * and then trimmed by CutOutline. Masks and trimming both ask IsOnCard, which is what makes their
 * outlines agree. CardPictureSet loads the pictures through LoadCardBitmap at the first request
 * and afterwards returns references to them.
 */
#include "platform/ui/CardImages.h"

#include "platform/ui/CardPaint.h"

#include <QPainter>
#include <QTransform>

namespace platform {

namespace cardpaint {

namespace {

int CornerRadius(int width, int height) {
    // The test treats width and height alike, so a card and its quarter turn get the same radius:
    // 4 for 71 x 96, 3 for both 68 x 50 and 50 x 68.
    return width < 60 || height < 60 ? 3 : 4;
}

} // namespace

bool IsOnCard(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const int r = CornerRadius(width, height);
    // Distances from the nearest corner circle's centre, measured from the pixel's middle, so the outline
    // is the same at every corner and under a quarter turn.
    const double cx = x < r ? r - x - 0.5 : (x >= width - r ? x - (width - r) + 0.5 : 0);
    const double cy = y < r ? r - y - 0.5 : (y >= height - r ? y - (height - r) + 0.5 : 0);
    // Zero in either direction means the pixel lies outside the corner squares, where the edge is
    // straight. With radius 4, pixel (0, 0) gives 3.5 * 3.5 * 2 = 24.5, more than 16, and is cut;
    // (1, 1) gives 12.5 and stays.
    if (cx <= 0 || cy <= 0)
        return true;
    return cx * cx + cy * cy <= r * r;
}

// Must run after the painting, since it overwrites pixels: those off the card turn white, and
// those with an off-card neighbour on one of four sides become the grey edge. Positions outside
// the image count as off the card, so the outermost rows and columns get the edge too.
void CutOutline(QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const QRgb edge = qRgb(64, 64, 64);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!IsOnCard(x, y, w, h))
                image.setPixel(x, y, qRgb(255, 255, 255));
            else if (!IsOnCard(x - 1, y, w, h) || !IsOnCard(x + 1, y, w, h) || !IsOnCard(x, y - 1, w, h) ||
                     !IsOnCard(x, y + 1, w, h))
                image.setPixel(x, y, edge);
        }
    }
}

} // namespace cardpaint

namespace {

QImage Blank(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage of a given size holds undefined pixels until it is filled.
    image.fill(Qt::white);
    return image;
}

// A quarter turn; exact, as it only moves pixels.
QImage Turned(const QImage& image, int degrees) {
    // The conversion keeps the result in RGB32 whatever format the transformation returns.
    return image.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_RGB32);
}

QImage SidewaysFace(int cardId, int degrees) {
    // The small face is 50 x 68, so the turn gives the 68 x 50 of the sideways cards. The outline
    // is cut before turning and still fits the sideways mask, because IsOnCard is symmetric.
    return Turned(PaintCardFace(cardId, kCardSizeSmall), degrees);
}

} // namespace

QImage PaintCardMask(QSize size) {
    if (size.isEmpty())
        return {};
    QImage mask = Blank(size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (cardpaint::IsOnCard(x, y, size.width(), size.height()))
                mask.setPixel(x, y, qRgb(0, 0, 0));
    return mask;
}

QImage PaintCardFace(int cardId, QSize size) {
    if (cardId < 0 || cardId >= kCardCount || size.isEmpty())
        return {};
    QImage image = Blank(size);
    cardpaint::PaintFace(image, cardId);
    cardpaint::CutOutline(image);
    return image;
}

QImage PaintCardBack(QSize size) {
    if (size.isEmpty())
        return {};
    QImage image = Blank(size);
    {
        // The painter lives in its own block so that it has finished with the image before
        // CutOutline sets pixels directly.
        QPainter painter(&image);
        const int margin = size.width() > 60 && size.height() > 60 ? 4 : 3;
        const QRect field = image.rect().adjusted(margin, margin, -margin, -margin);
        painter.fillRect(field, QColor(24, 62, 140));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(field.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(QColor(92, 136, 210), 1));
        // A lattice of diagonals from the field's corner, so every size shows the same weave.
        const int step = 6;
        // Starting points run a full width plus height to both sides of the field, so both
        // directions of diagonals reach its far corners. At 71 x 96 the field is 63 x 88 and span
        // is 151; the clip drops the excess.
        const int span = field.width() + field.height();
        for (int d = -span; d <= span; d += step) {
            const QPointF from(field.left() + d, field.top());
            painter.drawLine(from, from + QPointF(span, span));
            painter.drawLine(from, from + QPointF(-span, span));
        }
        // The frame lies on the field's outermost pixels, which the clip, one pixel further in,
        // would hide. drawRect with this pen reaches one pixel beyond the given width and height,
        // hence the -1 below.
        painter.setClipping(false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QColor(210, 222, 245));
        painter.drawRect(field.adjusted(0, 0, -1, -1));
    }
    cardpaint::CutOutline(image);
    return image;
}

QSize CardBitmapSize(int bitmapId) {
    switch (bitmapId) {
    case kCardMaskUpright:
    case kCardBackUpright:
        return kCardSizeUpright;
    case kCardMaskSideways:
    case kCardBackLeft:
    case kCardBackRight:
    case kCardJokerSmallLeft:
    case kCardJokerBigLeft:
        return kCardSizeSideways;
    case kCardMaskSmall:
    case kCardBackTop:
    case kCardBackPile:
        return kCardSizeSmall;
    default:
        break;
    }
    // The upper bounds are exclusive: sideways faces end at 28713, directly before the left-turned
    // jokers at 28714 and 28715, which the switch has already handled.
    if (bitmapId >= kCardFaceUpright && bitmapId < kCardFaceUpright + kCardCount)
        return kCardSizeUpright;
    if (bitmapId >= kCardFaceSideways && bitmapId < kCardFaceSideways + kCardCount)
        return kCardSizeSideways;
    return {};
}

QImage LoadCardBitmap(int bitmapId) {
    switch (bitmapId) {
    case kCardMaskUpright:
    case kCardMaskSideways:
    case kCardMaskSmall:
        return PaintCardMask(CardBitmapSize(bitmapId));
    case kCardBackUpright:
    case kCardBackLeft:
    case kCardBackTop:
    case kCardBackRight:
    case kCardBackPile:
        return PaintCardBack(CardBitmapSize(bitmapId));
    case kCardJokerSmallLeft:
        // Turning by -90 puts the top of the card to the left, whereas the sideways faces below
        // turn by 90. Ids 52 and 53 are the small and the big joker.
        return SidewaysFace(52, -90);
    case kCardJokerBigLeft:
        return SidewaysFace(53, -90);
    default:
        break;
    }
    if (bitmapId >= kCardFaceUpright && bitmapId < kCardFaceUpright + kCardCount)
        return PaintCardFace(bitmapId - kCardFaceUpright, kCardSizeUpright);
    if (bitmapId >= kCardFaceSideways && bitmapId < kCardFaceSideways + kCardCount)
        return SidewaysFace(bitmapId - kCardFaceSideways, 90);
    return {};
}

CardPictureSet::Pictures::Pictures() {
    // The card ids fill sideways entries 0 to 53 and the jokers below take 55 and 56. Entry 54 is
    // never set, so asking for it gives a null image.
    for (int card = 0; card < kCardCount; ++card) {
        upright[static_cast<std::size_t>(card)] = LoadCardBitmap(kCardFaceUpright + card);
        sideways[static_cast<std::size_t>(card)] = LoadCardBitmap(kCardFaceSideways + card);
    }
    sideways[kSidewaysSmallJokerLeft] = LoadCardBitmap(kCardJokerSmallLeft);
    sideways[kSidewaysBigJokerLeft] = LoadCardBitmap(kCardJokerBigLeft);
    // The order here must match the Mask and Back enums, whose values GetMask and GetBack use as
    // indexes.
    masks = {LoadCardBitmap(kCardMaskUpright), LoadCardBitmap(kCardMaskSideways), LoadCardBitmap(kCardMaskSmall)};
    backs = {LoadCardBitmap(kCardBackUpright), LoadCardBitmap(kCardBackLeft), LoadCardBitmap(kCardBackTop),
             LoadCardBitmap(kCardBackRight), LoadCardBitmap(kCardBackPile)};
}

const CardPictureSet::Pictures& CardPictureSet::Loaded() const {
    // m_pictures is mutable so that const getters can fill it on first use. The references handed
    // out point into this set and must not outlive it.
    if (!m_pictures)
        m_pictures = std::make_unique<const Pictures>();
    return *m_pictures;
}

namespace {

template <class Array>
const QImage& EntryOf(const Array& images, int index, const QImage& none) {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    // `none` is returned by reference, so it has to be a lasting object such as m_none, not a
    // temporary.
    return index >= 0 && static_cast<std::size_t>(index) < images.size() ? images[static_cast<std::size_t>(index)]
                                                                         : none;
}

} // namespace

const QImage& CardPictureSet::Upright(int cardId) const {
    return EntryOf(Loaded().upright, cardId, m_none);
}

const QImage& CardPictureSet::Sideways(int entry) const {
    return EntryOf(Loaded().sideways, entry, m_none);
}

const QImage& CardPictureSet::GetMask(Mask mask) const {
    return EntryOf(Loaded().masks, mask, m_none);
}

const QImage& CardPictureSet::GetBack(Back back) const {
    return EntryOf(Loaded().backs, back, m_none);
}

} // namespace platform
