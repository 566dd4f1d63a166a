/*
 * Draws the table's push buttons by hand: a rounded gradient face, a highlight line, the caption
 * and a focus mark. DrawFace does the drawing for two callers: paintEvent puts the live state on
 * the widget, and PaintFace renders a chosen state into an image. The enter and leave events keep
 * the hover flag that paintEvent passes on, and ask for a repaint.
 */
#include "client/TableView.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace client {

namespace {

// The default skin's gold and its dark edge and ink.
const QColor kFaceTop(255, 226, 130);
const QColor kFaceBottom(214, 160, 48);
const QColor kFaceEdge(150, 104, 28);
const QColor kFaceInk(92, 52, 6);
const QColor kGreyTop(226, 226, 220);
const QColor kGreyBottom(170, 170, 162);
const QColor kGreyInk(120, 120, 114);

} // namespace

CTableButton::CTableButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
}

// The caller chooses just the pressed and hot states; size, caption, font, enabled state and focus
// are the button's own at that moment.
QImage CTableButton::PaintFace(bool pressed, bool hot) const {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawFace(painter, pressed, hot);
    return image;
}

void CTableButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawFace(painter, isDown(), m_hot);
}

void CTableButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    update();
    QPushButton::enterEvent(event);
}

void CTableButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QPushButton::leaveEvent(event);
}

void CTableButton::DrawFace(QPainter& painter, bool pressed, bool hot) const {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = isEnabled();
    // Half a pixel in, the outline runs along pixel centres instead of being split between two
    // rows of pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button 30 high has a box of 29 and would get 11.6, so the cap gives 10; at 24 high the
    // radius is 9.2.
    const qreal radius = std::min(box.height() / 2.5, 10.0);
    QLinearGradient fill(0, 0, 0, height());
    QColor top = enabled ? kFaceTop : kGreyTop;
    QColor bottom = enabled ? kFaceBottom : kGreyBottom;
    if (enabled && hot) {
        top = top.lighter(108);
        bottom = bottom.lighter(112);
    }
    // Pressed, the light comes from below.
    fill.setColorAt(0.0, pressed ? bottom : top);
    fill.setColorAt(1.0, pressed ? top : bottom);
    painter.setPen(QPen(enabled ? kFaceEdge : kGreyInk, 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (!pressed) {
        painter.setPen(QPen(QColor(255, 255, 255, enabled ? 130 : 90), 1));
        painter.drawLine(QPointF(radius, 2.5), QPointF(box.right() - radius, 2.5));
    }
    const QRectF label = box.translated(pressed ? 1 : 0, pressed ? 1 : 0);
    painter.setFont(font());
    if (enabled) {
        // The shadow goes first, one pixel off, so that the caption's ink lies on top of it.
        painter.setPen(QColor(0, 0, 0, 60));
        painter.drawText(label.translated(1, 1), Qt::AlignCenter, text());
    }
    painter.setPen(enabled ? kFaceInk : kGreyInk);
    painter.drawText(label, Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(kFaceInk, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), radius - 2, radius - 2);
    }
}

} // namespace client
