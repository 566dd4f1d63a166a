/*
 * Draws suit symbols and text as filled vector outlines. Symbols are built in a unit square with y
 * growing downward, picked by suit number and stretched over the caller's box; text is measured
 * first, then scaled and centred. No state is kept between calls.
 */
#include "platform/ui/CardPaint.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace platform::cardpaint {

namespace {

// Runs from the bottom tip up the left side and down the right, which mirrors it (x becomes 1 -
// x), so change both halves together.
QPainterPath Heart() {
    QPainterPath path;
    path.moveTo(0.5, 1.0);
    path.cubicTo(0.35, 0.82, 0.0, 0.58, 0.0, 0.3);
    path.cubicTo(0.0, 0.1, 0.14, 0.0, 0.27, 0.0);
    path.cubicTo(0.4, 0.0, 0.5, 0.1, 0.5, 0.22);
    path.cubicTo(0.5, 0.1, 0.6, 0.0, 0.73, 0.0);
    path.cubicTo(0.86, 0.0, 1.0, 0.1, 1.0, 0.3);
    path.cubicTo(1.0, 0.58, 0.65, 0.82, 0.5, 1.0);
    path.closeSubpath();
    return path;
}

QPainterPath Diamond() {
    QPainterPath path;
    path.moveTo(0.5, 0.0);
    path.quadTo(0.7, 0.3, 0.92, 0.5);
    path.quadTo(0.7, 0.7, 0.5, 1.0);
    path.quadTo(0.3, 0.7, 0.08, 0.5);
    path.quadTo(0.3, 0.3, 0.5, 0.0);
    path.closeSubpath();
    return path;
}

// A stem flaring toward the foot, shared by clubs and spades.
QPainterPath Stem(double top) {
    QPainterPath path;
    path.moveTo(0.47, top);
    path.lineTo(0.53, top);
    path.quadTo(0.56, 0.88, 0.68, 1.0);
    path.lineTo(0.32, 1.0);
    path.quadTo(0.44, 0.88, 0.47, top);
    path.closeSubpath();
    return path;
}

QPainterPath Spade() {
    QPainterPath body;
    body.moveTo(0.5, 0.0);
    body.cubicTo(0.65, 0.2, 1.0, 0.38, 1.0, 0.6);
    body.cubicTo(1.0, 0.76, 0.87, 0.84, 0.75, 0.84);
    body.cubicTo(0.64, 0.84, 0.55, 0.78, 0.5, 0.7);
    body.cubicTo(0.45, 0.78, 0.36, 0.84, 0.25, 0.84);
    body.cubicTo(0.13, 0.84, 0.0, 0.76, 0.0, 0.6);
    body.cubicTo(0.0, 0.38, 0.35, 0.2, 0.5, 0.0);
    body.closeSubpath();
    // The stem starts at 0.62, above the body's notch at 0.7, so they overlap without a gap. Paths
    // fill odd-even by default, so outlines merely added together would leave a hole there.
    return body.united(Stem(0.62));
}

QPainterPath Club() {
    QPainterPath leaves;
    constexpr double r = 0.235;
    leaves.addEllipse(QPointF(0.5, 0.25), r, r);
    QPainterPath left;
    left.addEllipse(QPointF(0.245, 0.6), r, r);
    QPainterPath right;
    right.addEllipse(QPointF(0.755, 0.6), r, r);
    QPainterPath heart;
    heart.addEllipse(QPointF(0.5, 0.52), 0.14, 0.14);
    return leaves.united(left).united(right).united(heart).united(Stem(0.55));
}

} // namespace

QPainterPath SuitShape(int suit) {
    switch (suit) {
    case 0:
        return Diamond();
    case 1:
        return Club();
    case 2:
        return Heart();
    case 3:
        return Spade();
    // Suit 4, the jokers, ends here too: an empty path paints nothing.
    default:
        return {};
    }
}

QColor InkOf(int suit, int face) {
    const bool red = suit == 0 || suit == 2 || (suit == 4 && face == 2);
    return red ? QColor(200, 16, 24) : QColor(24, 24, 24);
}

void FillSuit(QPainter& painter, int suit, const QRectF& box, const QColor& ink) {
    QTransform transform;
    // The call made last applies first: in an 8 by 10 box at (10, 20), the point (0.5, 1) scales
    // to (4, 10), then moves to (14, 30).
    transform.translate(box.left(), box.top());
    transform.scale(box.width(), box.height());
    painter.fillPath(transform.map(SuitShape(suit)), ink);
}

void FillFitted(QPainter& painter, const QString& text, const QFont& font, const QRectF& box, const QColor& ink) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Blank text has no outline, and its zero size would be divided by below.
    if (bounds.isEmpty())
        return;
    const double sy = box.height() / bounds.height();
    // Only text that is too wide is squeezed: bounds of 40 by 5 in a 20 by 10 box give sy 2 but sx
    // 0.5.
    const double sx = std::min(sy, box.width() / bounds.width());
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(sx, sy);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    painter.fillPath(transform.map(path), ink);
}

} // namespace platform::cardpaint
