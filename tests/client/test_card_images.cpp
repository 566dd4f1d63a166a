/*
 * Checks the card pictures that LoadCardBitmap, PaintCardFace and CardPictureSet hand out: which
 * numbers have a picture and at what size, how masks and pictures fit together, and whether cards
 * can be told apart. The small helpers at the top choose the mask for a picture's size, turn
 * images and test colours, and the tests combine them pixel by pixel. Everything is compared
 * through freshly loaded images, so the tests share no state and may run in any order. The last
 * test also lays the masked pictures out on sheets and keeps those for a person to look at.
 */
#include "platform/ui/CardImages.h"

#include "support_pictures.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace platform;

// Only the low 24 bits count, so a pixel is white whatever its alpha: 0xFFFFFFFF and 0x00FFFFFF
// both pass.
bool IsWhite(QRgb p) {
    return (p & 0xFFFFFF) == 0xFFFFFF;
}
bool IsBlack(QRgb p) {
    return (p & 0xFFFFFF) == 0;
}

// The picture with the pixels its mask hides made transparent, as the table shows it.
QImage ThroughMask(const QImage& picture, const QImage& mask) {
    // The copy needs an alpha channel, or the transparent pixels written below would come out
    // opaque. The mask has to be at least as large as the picture, because it is read at the
    // picture's coordinates.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (IsWhite(mask.pixel(x, y)))
                out.setPixel(x, y, qRgba(0, 0, 0, 0));
    return out;
}

// Positive degrees turn clockwise, and quarter turns move pixels without blending them. The
// conversion to RGB32 matters because QImage's equality also compares the format.
QImage Turned(const QImage& image, int degrees) {
    return image.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_RGB32);
}

int MaskFor(QSize size) {
    if (size == kCardSizeUpright)
        return kCardMaskUpright;
    // Any size that is neither upright nor sideways gets the small mask, so a caller must still
    // compare the sizes before reading pixels.
    return size == kCardSizeSideways ? kCardMaskSideways : kCardMaskSmall;
}

std::vector<int> EveryPictureId() {
    // The backs and the two left-hand jokers have single numbers, while the faces form two runs
    // indexed by card. The masks are left out, since they are what the pictures are measured
    // against.
    std::vector<int> ids = {kCardBackUpright, kCardBackLeft,       kCardBackTop,     kCardBackRight,
                            kCardBackPile,    kCardJokerSmallLeft, kCardJokerBigLeft};
    for (int card = 0; card < kCardCount; ++card) {
        ids.push_back(kCardFaceUpright + card);
        ids.push_back(kCardFaceSideways + card);
    }
    return ids;
}

TEST(CardImages, EveryNumberOfTheLibraryHasItsPictureAtItsSizeAndNoOtherNumberHasOne) {
    struct Case {
        int id;
        QSize size;
    };
    // The numbers sit on both sides of each gap: 28653 has a picture and 28654 has none, 28659 has
    // none and 28660 has one. An empty size marks a number without a picture.
    const Case cases[] = {
        {28597, {71, 96}}, {28598, {68, 50}}, {28599, {50, 68}}, {28600, {71, 96}}, {28653, {71, 96}},
        {28660, {68, 50}}, {28713, {68, 50}}, {28714, {68, 50}}, {28715, {68, 50}}, {28788, {71, 96}},
        {28789, {68, 50}}, {28790, {50, 68}}, {28791, {68, 50}}, {28792, {50, 68}}, {28596, {}},
        {28654, {}},       {28659, {}},       {28716, {}},       {28787, {}},       {28793, {}},
        {0, {}},           {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage image = LoadCardBitmap(c.id);
        EXPECT_EQ(CardBitmapSize(c.id), c.size);
        // A null image reports 0x0 while a default QSize is -1x-1, so the null case is mapped by
        // hand to equal the empty size in the table.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size);
        EXPECT_EQ(image.isNull(), c.size.isEmpty());
    }
    EXPECT_TRUE(PaintCardFace(-1, kCardSizeUpright).isNull());
    EXPECT_TRUE(PaintCardFace(54, kCardSizeUpright).isNull());
}

TEST(CardImages, MasksAreMonochromeWithRoundedCornersAndAgreeUnderAQuarterTurn) {
    for (int id : {kCardMaskUpright, kCardMaskSideways, kCardMaskSmall}) {
        SCOPED_TRACE(id);
        const QImage mask = LoadCardBitmap(id);
        const int w = mask.width();
        const int h = mask.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_TRUE(IsWhite(mask.pixel(x, y)) || IsBlack(mask.pixel(x, y)));
        // White in a mask means off the card, so all four corner pixels must be white for the
        // corners to be rounded.
        for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_TRUE(IsWhite(mask.pixel(corner)));
        // The straight edges belong to the card.
        for (QPoint edge : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_TRUE(IsBlack(mask.pixel(edge)));
    }
    // A 50x68 mask turned by 90 degrees becomes 68x50, so the two small masks must describe one
    // outline.
    EXPECT_EQ(LoadCardBitmap(kCardMaskSideways), Turned(LoadCardBitmap(kCardMaskSmall), 90));
}

// Where the mask shows the table the picture is white, and the picture's outermost card pixels are its
// edge, so no stray pixel of a face shows outside its outline and the outline is never cut.
TEST(CardImages, EveryPictureKeepsInsideTheOutlineOfItsMask) {
    for (int id : EveryPictureId()) {
        SCOPED_TRACE(id);
        const QImage picture = LoadCardBitmap(id);
        const QImage mask = LoadCardBitmap(MaskFor(picture.size()));
        // This has to stop the test on a mismatch, because the loops read the mask at the
        // picture's coordinates.
        ASSERT_EQ(picture.size(), mask.size());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool offCard = IsWhite(mask.pixel(x, y));
                // The border comparisons come before the neighbour lookups so that
                // short-circuiting keeps those inside the mask: at x == 0 the result is already
                // true and x - 1 is never read.
                const bool onEdge =
                    !offCard && (x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1 ||
                                 IsWhite(mask.pixel(x - 1, y)) || IsWhite(mask.pixel(x + 1, y)) ||
                                 IsWhite(mask.pixel(x, y - 1)) || IsWhite(mask.pixel(x, y + 1)));
                if (offCard) {
                    ASSERT_TRUE(IsWhite(picture.pixel(x, y))) << x << "," << y;
                } else if (onEdge) {
                    ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, 0x404040u) << x << "," << y;
                }
            }
        }
    }
}

bool HasRedInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One pixel is enough. White fails because its green and blue are high, and dark ink
            // fails because its red is low.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

TEST(CardImages, DiamondsHeartsAndTheBigJokerAreRedTheOthersBlack) {
    for (int card = 0; card < kCardCount; ++card) {
        SCOPED_TRACE(card);
        // Cards 0-12 give suit 0 and 26-38 give suit 2, the red ones. Both jokers give 52 / 13 =
        // 53 / 13 = 4, so card 53 has to be named on its own.
        const int suit = card / 13;
        const bool red = suit == 0 || suit == 2 || card == 53;
        EXPECT_EQ(HasRedInk(LoadCardBitmap(kCardFaceUpright + card)), red);
        EXPECT_EQ(HasRedInk(LoadCardBitmap(kCardFaceSideways + card)), red);
    }
}

// A fanned hand shows each card only by its strip under the neighbour on top: 15 px of an own card,
// 14 px of a played one, the top 12 rows of a card of the left hand and the bottom 12 of the right hand.
// Every card must still be told from every other by that strip alone.
TEST(CardImages, EveryCardCanBeToldApartByTheStripAFannedHandShows) {
    struct Strip {
        const char* what;
        int base;
        QRect rect;
    };
    // The upright strip takes the narrower of the two widths, 14 px, so passing it covers the 15
    // px strip as well. The right hand's strip starts at row 38 because 38 + 12 reaches the full
    // height of 50.
    const Strip strips[] = {
        {"own or played", kCardFaceUpright, QRect(0, 0, 14, 96)},
        {"left hand", kCardFaceSideways, QRect(0, 0, 68, 12)},
        {"right hand", kCardFaceSideways, QRect(0, 38, 68, 12)},
    };
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.what);
        std::set<QByteArray> seen;
        for (int card = 0; card < 52; ++card) {
            const QImage part = LoadCardBitmap(strip.base + card).copy(strip.rect);
            // copy() gives the strip its own buffer, so the bytes hold nothing from the rest of
            // the card. The byte array owns its copy and outlives the image; insert() reports
            // false when an earlier card had the same strip.
            const QByteArray bytes(reinterpret_cast<const char*>(part.constBits()), part.sizeInBytes());
            EXPECT_TRUE(seen.insert(bytes).second) << "card " << card;
        }
    }
}

TEST(CardImages, SidewaysFacesAreTheSmallUprightFaceTurnedAndTheRightHandJokersTurnedTheOtherWay) {
    for (int card : {0, 25, 51, 52, 53})
        EXPECT_EQ(LoadCardBitmap(kCardFaceSideways + card), Turned(PaintCardFace(card, kCardSizeSmall), 90)) << card;
    EXPECT_EQ(LoadCardBitmap(kCardJokerSmallLeft), Turned(LoadCardBitmap(kCardFaceSideways + 52), 180));
    EXPECT_EQ(LoadCardBitmap(kCardJokerBigLeft), Turned(LoadCardBitmap(kCardFaceSideways + 53), 180));
    // Guards the half-turn checks above: a joker that looked the same upside down would pass them
    // without having been turned.
    EXPECT_NE(LoadCardBitmap(kCardJokerSmallLeft), LoadCardBitmap(kCardFaceSideways + 52));
}

TEST(CardImages, ThePictureSetHoldsTheLibrarysPicturesUnderTheCardAreasIndexes) {
    const CardPictureSet set;
    EXPECT_EQ(set.Upright(0), LoadCardBitmap(kCardFaceUpright));
    EXPECT_EQ(set.Upright(53), LoadCardBitmap(kCardFaceUpright + 53));
    EXPECT_EQ(set.Sideways(17), LoadCardBitmap(kCardFaceSideways + 17));
    EXPECT_EQ(set.Sideways(CardPictureSet::kSidewaysSmallJokerLeft), LoadCardBitmap(kCardJokerSmallLeft));
    EXPECT_EQ(set.Sideways(CardPictureSet::kSidewaysBigJokerLeft), LoadCardBitmap(kCardJokerBigLeft));
    EXPECT_EQ(set.GetMask(CardPictureSet::MASK_SMALL), LoadCardBitmap(kCardMaskSmall));
    EXPECT_EQ(set.GetBack(CardPictureSet::BACK_RIGHT), LoadCardBitmap(kCardBackRight));
    EXPECT_EQ(set.GetBack(CardPictureSet::BACK_PILE), LoadCardBitmap(kCardBackPile));
    for (int outside : {-1, 54})
        EXPECT_TRUE(set.Upright(outside).isNull());
    // Sideways pictures are tested apart from the upright ones because their index also covers the
    // two left-hand jokers, so card 54 being absent does not follow from the upright case.
    EXPECT_TRUE(set.Sideways(54).isNull());
    EXPECT_TRUE(set.Sideways(57).isNull());
}

TEST(CardImages, SheetOfEveryFaceAndTheBacksToLookAt) {
    const QImage uprightMask = LoadCardBitmap(kCardMaskUpright);
    QList<QImage> upright;
    for (int card = 0; card < kCardCount; ++card)
        upright.append(ThroughMask(LoadCardBitmap(kCardFaceUpright + card), uprightMask));
    upright.append(ThroughMask(LoadCardBitmap(kCardBackUpright), uprightMask));
    // Thirteen columns with a gap of 6 put the 71x96 cards on a grid of 77x102 cells, starting 6
    // px in from the top and left.
    const QImage sheet = client::test::Sheet(upright, 13, 6);
    client::test::Keep(sheet, QStringLiteral("card_faces"));
    // The corners and courts at three times their size, where a stray pixel shows.
    client::test::Keep(sheet.copy(6 + 7 * 77, 6, 5 * 77, 2 * 102).scaled(3 * 5 * 77, 3 * 2 * 102),
                       QStringLiteral("card_faces_zoomed"));
    ASSERT_EQ(sheet.width(), 6 + 13 * 77);
    // Each face at its place on the sheet: the library's picture where the mask keeps the card, the cloth
    // where the mask rounds the corners off.
    const QRgb cloth = sheet.pixel(0, 0);
    for (int k = 0; k < upright.size(); ++k) {
        // Card 14 falls in column 1 of row 1, at 6 + 77 = 83 across and 6 + 102 = 108 down.
        const QPoint at(6 + (k % 13) * 77, 6 + (k / 13) * 102);
        // The back was appended after the last face, so index kCardCount stands for it.
        const QImage face = LoadCardBitmap(k < kCardCount ? kCardFaceUpright + k : kCardBackUpright);
        int differing = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QRgb want = IsWhite(uprightMask.pixel(x, y)) ? cloth : face.pixel(x, y);
                differing += (sheet.pixel(at + QPoint(x, y)) & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        EXPECT_EQ(differing, 0) << "card " << k;
        EXPECT_EQ(sheet.pixel(at), cloth) << "card " << k << ": a rounded corner";
        EXPECT_NE(sheet.pixel(at + QPoint(35, 48)), cloth) << "card " << k << ": its middle";
    }

    QList<QImage> small;
    // These pictures are all 68x50 and can share the sideways mask; the two added after them are
    // 50x68 and need the small one.
    for (int id : {kCardFaceSideways + 0, kCardFaceSideways + 20, kCardFaceSideways + 45, kCardFaceSideways + 52,
                   kCardJokerSmallLeft, kCardJokerBigLeft, kCardBackLeft, kCardBackRight})
        small.append(ThroughMask(LoadCardBitmap(id), LoadCardBitmap(kCardMaskSideways)));
    for (int id : {kCardBackTop, kCardBackPile})
        small.append(ThroughMask(LoadCardBitmap(id), LoadCardBitmap(kCardMaskSmall)));
    client::test::Keep(client::test::Sheet(small, 10, 6), QStringLiteral("card_small"));
}

} // namespace
