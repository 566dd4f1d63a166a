#pragma once
// The pieces the card pictures are drawn from; only the card-image library uses them.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QFont;
class QImage;
class QPainter;

namespace platform::cardpaint {

// Every face is designed on this grid and scaled to the size asked for.
inline constexpr double kDesignWidth = 71.0;
inline constexpr double kDesignHeight = 96.0;

// The suit's symbol filling the unit square (0, 0)-(1, 1); suits 0 to 3.
QPainterPath SuitShape(int suit);
// Red for diamonds, hearts and the big joker, black for the rest.
QColor InkOf(int suit, int face);

// The symbol stretched over the box.
void FillSuit(QPainter& painter, int suit, const QRectF& box, const QColor& ink);
// The text's outline made exactly as high as the box and at most as wide, centred in it.
void FillFitted(QPainter& painter, const QString& text, const QFont& font, const QRectF& box, const QColor& ink);

// Whether the pixel lies on the card: inside the rectangle with its corners rounded.
bool IsOnCard(int x, int y, int width, int height);
// Pixels off the card white, the card's outermost pixels the edge colour.
void CutOutline(QImage& image);

// The upright face of card ids 0 to 53 over the whole image.
void PaintFace(QImage& image, int cardId);

} // namespace platform::cardpaint
