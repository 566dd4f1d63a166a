// Drawing the held hands, the played cards and the deal pile, and repainting what a change touched.

#include "client/CardArea.h"

#include "framework/DrawUtils.h"

#include <QPainter>

namespace client {

namespace {

using Pictures = platform::CardPictureSet;

constexpr QSize kUpright = platform::kCardSizeUpright;
constexpr QSize kSideways = platform::kCardSizeSideways;
constexpr QSize kSmall = platform::kCardSizeSmall;
constexpr int kDealPileLeft = 19;

// The sides hold their cards sideways, the top in the small upright size, the own hand full size.
QSize HeldSize(int pos) {
    switch (pos) {
    case POS_LEFT:
    case POS_RIGHT:
        return kSideways;
    case POS_TOP:
        return kSmall;
    default:
        return kUpright;
    }
}

} // namespace

void CCardArea::DrawCard(QPainter& painter, QPoint at, QSize size, const QImage& picture, const QImage& mask) const {
    // Without its pictures a card is left out; play goes on.
    if (picture.isNull() || mask.isNull())
        return;
    framework::DrawMasked(painter, at.x(), at.y(), size.width(), size.height(), picture, mask, 0, 0);
}

void CCardArea::DrawHand(QPainter& painter, int pos) const {
    if (!IsPosition(pos))
        return;
    const QPoint origin = GetHandRect(pos).topLeft();
    const QSize size = HeldSize(pos);
    for (const CardSlot& slot : m_held[pos]) {
        if (!slot.present)
            continue;
        const QPoint at = origin + QPoint(slot.x, slot.y);
        const bool faceUp = slot.faceUp && rules::IsCardId(slot.id);
        switch (pos) {
        case POS_LEFT:
            DrawCard(painter, at, size, faceUp ? m_pictures.Sideways(slot.id) : m_pictures.GetBack(Pictures::BACK_LEFT),
                     m_pictures.GetMask(Pictures::MASK_SIDEWAYS));
            break;
        case POS_TOP:
            // Nobody sits there: only backs are ever drawn.
            if (!slot.faceUp)
                DrawCard(painter, at, size, m_pictures.GetBack(Pictures::BACK_TOP),
                         m_pictures.GetMask(Pictures::MASK_SMALL));
            break;
        case POS_RIGHT: {
            int entry = slot.id;
            if (IsSmallJoker(slot.id))
                entry = Pictures::kSidewaysSmallJokerLeft;
            else if (IsBigJoker(slot.id))
                entry = Pictures::kSidewaysBigJokerLeft;
            DrawCard(painter, at, size, faceUp ? m_pictures.Sideways(entry) : m_pictures.GetBack(Pictures::BACK_RIGHT),
                     m_pictures.GetMask(Pictures::MASK_SIDEWAYS));
            break;
        }
        default:
            DrawCard(painter, at, size,
                     faceUp ? m_pictures.Upright(GetCardImageIndex(slot.id)) : m_pictures.GetBack(Pictures::BACK_OWN),
                     m_pictures.GetMask(Pictures::MASK_UPRIGHT));
            break;
        }
    }
}

void CCardArea::DrawPlayed(QPainter& painter, int pos) const {
    if (!IsPosition(pos))
        return;
    const QPoint origin = GetPlayedRect(pos).topLeft();
    // In every row the card on the right lies on top; the right-hand row starts at its right end.
    for (int n = 0; n < kHandSlots; ++n) {
        const CardSlot& slot = m_played[pos][static_cast<std::size_t>(pos == POS_RIGHT ? kHandSlots - 1 - n : n)];
        if (!slot.present || !rules::IsCardId(slot.id))
            continue;
        DrawCard(painter, origin + QPoint(slot.x, slot.y), kUpright, m_pictures.Upright(GetCardImageIndex(slot.id)),
                 m_pictures.GetMask(Pictures::MASK_UPRIGHT));
    }
}

void CCardArea::DrawDealPile(QPainter& painter) const {
    const QPoint origin = GetCenterRect().topLeft();
    // The next card to be dealt lies on top.
    for (int k = kDealPileSize - 1; k >= 0; --k) {
        const CardSlot& slot = m_dealPile[static_cast<std::size_t>(k)];
        if (slot.present && !slot.faceUp)
            DrawCard(painter, origin + QPoint(slot.x, slot.y), kSmall, m_pictures.GetBack(Pictures::BACK_PILE),
                     m_pictures.GetMask(Pictures::MASK_SMALL));
    }
}

void CCardArea::RedrawPosition(int pos) {
    if (IsPosition(pos))
        RepaintNow(GetHandRect(pos));
}

void CCardArea::RedrawPlayed(int pos) {
    RepaintNow(GetPlayedBounds(pos));
}

void CCardArea::ErasePlayedDisplay(int pos) {
    const QRect rect = GetPlayedBounds(pos);
    if (rect.isEmpty())
        return;
    // The cards leave the screen before they leave the record: they are hidden only while it repaints.
    HandSlots& played = m_played[pos];
    const HandSlots kept = played;
    for (CardSlot& slot : played)
        slot.present = 0;
    RepaintNow(rect);
    played = kept;
}

void CCardArea::RedrawDealStep(int n) {
    if (n < 1 || n > kDealPileSize)
        return;
    const QPoint box = GetCenterRect().topLeft();
    // A stack that has just been emptied needs only its last card's place; otherwise the column of the
    // stack down to the card now on top.
    if (n == kDealPileLeft || n == kDealPileSize) {
        const CardSlot& last = m_dealPile[static_cast<std::size_t>(n - 1)];
        RepaintNow(QRect(box.x() + last.x, box.y() + last.y, 52, 68));
        return;
    }
    const CardSlot& next = m_dealPile[static_cast<std::size_t>(n)];
    RepaintNow(QRect(box.x() + next.x, box.y(), 52, next.y + 68));
}

void CCardArea::DrawDealtCard(int pos, int slot) {
    if (!IsPosition(pos) || !IsSlot(slot))
        return;
    if (pos == POS_BOTTOM) {
        RepaintNow(GetHandBounds(POS_BOTTOM));
        return;
    }
    const CardSlot& card = m_held[pos][static_cast<std::size_t>(slot)];
    RepaintNow(QRect(GetHandRect(pos).topLeft() + QPoint(card.x, card.y), HeldSize(pos)));
}

} // namespace client
