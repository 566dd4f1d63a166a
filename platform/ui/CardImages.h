#pragma once
// The card-image library: faces, masks and backs of the 54 cards, drawn by the program itself and handed
// out under the library's bitmap numbers, so the table draws every card the same way whatever machine it
// runs on.
//
// A card picture goes through its mask: white mask pixels keep the table, black ones show the picture.
// Masks and pictures of one size share their outline to the pixel.

#include <QImage>
#include <QSize>

#include <array>
#include <memory>

namespace platform {

// The library's bitmap numbers.
inline constexpr int kCardMaskUpright = 28597; // 71 x 96
inline constexpr int kCardMaskSideways = 28598; // 68 x 50
inline constexpr int kCardMaskSmall = 28599; // 50 x 68
inline constexpr int kCardFaceUpright = 28600; // + card id: 71 x 96 faces
inline constexpr int kCardFaceSideways = 28660; // + card id: 68 x 50 faces, top of the card to the right
inline constexpr int kCardJokerSmallLeft = 28714; // the jokers with the top to the left, for the right hand
inline constexpr int kCardJokerBigLeft = 28715;
inline constexpr int kCardBackUpright = 28788; // 71 x 96
inline constexpr int kCardBackLeft = 28789; // 68 x 50
inline constexpr int kCardBackTop = 28790; // 50 x 68
inline constexpr int kCardBackRight = 28791; // 68 x 50
inline constexpr int kCardBackPile = 28792; // 50 x 68

inline constexpr QSize kCardSizeUpright{71, 96};
inline constexpr QSize kCardSizeSideways{68, 50};
inline constexpr QSize kCardSizeSmall{50, 68};

inline constexpr int kCardCount = 54;

// The picture of one bitmap number, made afresh; a null image for a number the library doesn't hold.
QImage LoadCardBitmap(int bitmapId);

// The size of that picture; an empty size for a number the library doesn't hold.
QSize CardBitmapSize(int bitmapId);

// A face of any size, upright (for sheets and previews): card ids 0 to 53, a null image otherwise.
QImage PaintCardFace(int cardId, QSize size);
QImage PaintCardBack(QSize size);
QImage PaintCardMask(QSize size);

// Every picture a card table draws, made on first use and kept: what the table holds for as long as it
// shows cards. A holder that never draws never pays for the pictures.
class CardPictureSet {
public:
    // Entries of the sideways set beyond the card ids: the jokers as the right-hand hand shows them.
    static constexpr int kSidewaysSmallJokerLeft = 55;
    static constexpr int kSidewaysBigJokerLeft = 56;
    enum Mask { MASK_UPRIGHT, MASK_SIDEWAYS, MASK_SMALL };
    enum Back { BACK_OWN, BACK_LEFT, BACK_TOP, BACK_RIGHT, BACK_PILE };

    // Null images for an index outside the set, so a caller draws nothing rather than the wrong card.
    const QImage& Upright(int cardId) const;
    const QImage& Sideways(int entry) const;
    const QImage& GetMask(Mask mask) const;
    const QImage& GetBack(Back back) const;

private:
    struct Pictures {
        Pictures();
        std::array<QImage, kCardCount> upright;
        std::array<QImage, 57> sideways;
        std::array<QImage, 3> masks;
        std::array<QImage, 5> backs;
    };
    const Pictures& Loaded() const;

    mutable std::unique_ptr<const Pictures> m_pictures;
    QImage m_none;
};

} // namespace platform
