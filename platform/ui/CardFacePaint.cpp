/*
 * Paints the front of a card into an image that the caller has already sized. PaintFace splits the
 * card id into suit and face, scales the painter so that the other functions can work in fixed
 * design coordinates, and picks the joker, ace, court or pip drawing. Cards other than jokers get
 * their corner index first. The drawings share the ink colour chosen in PaintFace, and BothEnds
 * repeats corners and court figures for the opposite end.
 */
#include "platform/ui/CardPaint.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace platform::cardpaint {

namespace {

// Indexed by face - 1, so the order follows the card ids: face 1 is "3", face 12 is "A" and face
// 13 is "2".
constexpr std::array<const char*, 13> kFaceTexts = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};

QFont IndexFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(40);
    return font;
}

QFont CourtFont() {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(40);
    return font;
}

// Draws `draw` once as it stands and once turned about the card's centre, as the corners and the court
// figures of a card read the same from either end.
template <class Draw>
void BothEnds(QPainter& painter, Draw&& draw) {
    // The first call runs outside save and restore, so painter settings that draw changes there
    // stay in force. In the second, the shift and half turn send a point (x, y) to (kDesignWidth -
    // x, kDesignHeight - y).
    draw();
    painter.save();
    painter.translate(kDesignWidth, kDesignHeight);
    painter.rotate(180);
    draw();
    painter.restore();
}

// The corner stays inside the 12 px that a card shows under its right-hand neighbour in a fanned hand.
void PaintIndex(QPainter& painter, int suit, int face, const QColor& ink) {
    BothEnds(painter, [&] {
        FillFitted(painter, QString::fromLatin1(kFaceTexts[face - 1]), IndexFont(), QRectF(1.5, 4, 11, 11), ink);
        FillSuit(painter, suit, QRectF(2.5, 18, 9, 10), ink);
    });
}

struct Pip {
    double column; // 0 left, 1 middle, 2 right
    double row; // 0 top to 1 bottom
};

// The pip patterns of the cards "2" to "10", by count.
std::span<const Pip> PipPattern(int count) {
    // The patterns are static because the returned span only points at them. Rows are listed as
    // fractions, so the spacing is decided in PaintPips alone.
    static constexpr Pip two[] = {{1, 0}, {1, 1}};
    static constexpr Pip three[] = {{1, 0}, {1, 0.5}, {1, 1}};
    static constexpr Pip four[] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    static constexpr Pip five[] = {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}};
    static constexpr Pip six[] = {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
    static constexpr Pip seven[] = {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
    static constexpr Pip eight[] = {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}};
    static constexpr Pip nine[] = {{0, 0},       {2, 0},       {0, 1.0 / 3}, {2, 1.0 / 3}, {1, 0.5},
                                   {0, 2.0 / 3}, {2, 2.0 / 3}, {0, 1},       {2, 1}};
    static constexpr Pip ten[] = {{0, 0},       {2, 0},       {1, 1.0 / 6}, {0, 1.0 / 3}, {2, 1.0 / 3},
                                  {0, 2.0 / 3}, {2, 2.0 / 3}, {1, 5.0 / 6}, {0, 1},       {2, 1}};
    switch (count) {
    case 2:
        return two;
    case 3:
        return three;
    case 4:
        return four;
    case 5:
        return five;
    case 6:
        return six;
    case 7:
        return seven;
    case 8:
        return eight;
    case 9:
        return nine;
    case 10:
        return ten;
    // An empty span makes PaintPips draw nothing for a count outside 2 to 10.
    default:
        return {};
    }
}

void PaintPips(QPainter& painter, int suit, int count, const QColor& ink) {
    constexpr double pipWidth = 12;
    constexpr double pipHeight = 13;
    constexpr double columns[] = {23, 35.5, 48};
    constexpr double firstRow = 18;
    constexpr double lastRow = 78;
    for (const Pip& pip : PipPattern(count)) {
        const double cx = columns[static_cast<int>(pip.column)];
        // For the seven's single middle pip, column 1 and row 0.25 give cx = 35.5 and cy = 18 +
        // 0.25 * 60 = 33. Moving the origin there lets the turn below spin the pip about its own
        // centre. A pip at exactly row 0.5 stays upright.
        const double cy = firstRow + pip.row * (lastRow - firstRow);
        painter.save();
        painter.translate(cx, cy);
        // Pips of the lower half stand on their heads, as the card is read from the other end there.
        if (pip.row > 0.5)
            painter.rotate(180);
        FillSuit(painter, suit, QRectF(-pipWidth / 2, -pipHeight / 2, pipWidth, pipHeight), ink);
        painter.restore();
    }
}

void PaintAce(QPainter& painter, int suit, const QColor& ink) {
    // Suit 3 gets a larger ace. The height is 1.1 times the size and starts 0.55 times the size
    // above 48, so either size stays centred on that point.
    const double size = suit == 3 ? 34 : 28;
    FillSuit(painter, suit, QRectF(35.5 - size / 2, 48 - size * 0.55, size, size * 1.1), ink);
}

// J, Q and K: a framed panel with the letter and the suit at each end.
void PaintCourt(QPainter& painter, int suit, int face, const QColor& ink) {
    // The panel is centred on (35.5, 48). Its edges lie on half units, so at design scale a pen
    // one unit wide fills whole pixels.
    const QRectF panel(15.5, 10.5, 40, 75);
    painter.fillRect(panel, QColor(250, 238, 196));
    QColor trim = ink;
    trim.setAlpha(60);
    painter.fillRect(QRectF(panel.left(), 47.5, panel.width(), 1), trim);
    painter.setPen(QPen(ink, 1));
    painter.drawRect(panel);
    painter.setPen(QPen(trim, 1));
    painter.drawRect(panel.adjusted(2, 2, -2, -2));
    const QString letter = QString::fromLatin1(kFaceTexts[face - 1]);
    BothEnds(painter, [&] {
        FillFitted(painter, letter, CourtFont(), QRectF(19, 16, 22, 26), ink);
        FillSuit(painter, suit, QRectF(41, 17, 11, 12), ink);
        FillSuit(painter, suit, QRectF(41.5, 31, 8, 9), trim);
    });
}

QPolygonF Star(QPointF centre, double outer, double inner) {
    QPolygonF star;
    // Ten points, 36 degrees apart, alternate between the outer and inner radius. The start at -90
    // degrees points up, as y grows downwards: for the joker's star the first point is (35.5, 40 -
    // 17) = (35.5, 23).
    for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 ? inner : outer;
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        star << QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
    return star;
}

void PaintJoker(QPainter& painter, int face, const QColor& ink) {
    static constexpr const char* letters[] = {"J", "O", "K", "E", "R"};
    BothEnds(painter, [&] {
        // The letters start 8.5 units apart, from 4 to 38, and the last one ends at 45, short of
        // the middle at 48.
        for (int k = 0; k < 5; ++k)
            FillFitted(painter, QString::fromLatin1(letters[k]), IndexFont(), QRectF(2.5, 4 + 8.5 * k, 8, 7), ink);
    });
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(Star(QPointF(35.5, 40), 17, 7));
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(40);
    FillFitted(painter, face == 2 ? QStringLiteral("大王") : QStringLiteral("小王"), font, QRectF(20, 62, 31, 14), ink);
}

} // namespace

void PaintFace(QImage& image, int cardId) {
    // Card 24 gives suit 1 and face 12, an ace. Cards 52 and 53 give suit 4 with faces 1 and 2,
    // the small and the big joker. The id must lie in 0 to 53, which PaintCardFace checks before
    // calling.
    const int suit = cardId / 13;
    const int face = cardId % 13 + 1;
    const QColor ink = InkOf(suit, face);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / kDesignWidth, image.height() / kDesignHeight);
    // Jokers leave before PaintIndex, which would otherwise label their faces 1 and 2 as "3" and
    // "4".
    if (suit == 4) {
        PaintJoker(painter, face, ink);
        return;
    }
    PaintIndex(painter, suit, face, ink);
    // Faces 1 to 8 fall through to the pips with counts 3 to 10, and face 13 is the card with two.
    if (face == 12)
        PaintAce(painter, suit, ink);
    else if (face >= 9 && face <= 11)
        PaintCourt(painter, suit, face, ink);
    else
        PaintPips(painter, suit, face == 13 ? 2 : face + 2, ink);
}

} // namespace platform::cardpaint
