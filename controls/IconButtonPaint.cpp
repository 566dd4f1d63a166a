/*
 * Paints the button from back to front: black frame, background, edge, icon, label, focus
 * rectangle. DrawItem takes the state from paintEvent and hands it on, partly through m_pressed
 * and m_focused, because DrawBackground has no arguments for them. DrawIcon must run before
 * DrawLabel, since it narrows the label's rectangle by reference.
 */
#include "controls/GdiDraw.h"
#include "controls/IconButton.h"
#include "controls/QtColors.h"

#include <QPainter>

namespace controls {

namespace {

// The disabled look of an image: its shape embossed, a highlight copy one pixel right and down under a
// shadow copy in place.
void DrawDisabledImage(QPainter& painter, const QPoint& at, const QImage& image) {
    QImage shape(image.size(), QImage::Format_ARGB32);
    // The order counts: the shadow copy at (0, 0) must cover the highlight. Each pass rewrites
    // every pixel of the shape, so nothing is left from the one before.
    for (const auto& [offset, colour] :
         {std::pair{QPoint(1, 1), COLOR_BTNHIGHLIGHT}, std::pair{QPoint(0, 0), COLOR_BTNSHADOW}}) {
        const QColor c = SysQColor(colour);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Light pixels drop out along with the mostly transparent ones: an opaque grey of
                // 100 takes the colour, one of 200 becomes transparent.
                const bool dark = qGray(p) < 192;
                shape.setPixel(x, y, qAlpha(p) >= 128 && dark ? c.rgb() : 0u);
            }
        painter.drawImage(at + offset, shape);
    }
}

} // namespace

void CIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawItem(painter, isDown(), hasFocus(), !isEnabled());
}

void CIconButton::DrawItem(QPainter& painter, bool pressed, bool focused, bool disabled) {
    m_pressed = pressed;
    m_focused = focused;
    const QRect item = rect();
    WinRect work = WinRect::From(item);
    // DrawLabel measures with the painter's font metrics, so the font must be set before it runs.
    painter.setFont(font());

    if (!m_flatButton && (focused || m_defaultButton)) {
        FrameRect(painter, work, RGB(0, 0, 0));
        work = work.Deflated(1);
    }

    DrawBackground(painter, work.ToQRect());

    if (!m_flatButton) {
        if (pressed) {
            FrameRect(painter, work, GetSysColor(COLOR_BTNSHADOW));
        } else {
            const int l = work.left, t = work.top, r = work.right, b = work.bottom;
            PolyLineTo(painter, {{l, b - 1}, {l, t}, {r, t}}, GetSysColor(COLOR_BTNHIGHLIGHT));
            PolyLineTo(painter, {{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}}, GetSysColor(COLOR_3DLIGHT));
            PolyLineTo(painter, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, GetSysColor(COLOR_3DDKSHADOW));
            PolyLineTo(painter, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}}, GetSysColor(COLOR_BTNSHADOW));
        }
    } else if (m_drawBorder && (pressed || m_hot)) {
        DrawBorder(painter, work.ToQRect());
    }

    const QString label = text();
    QRect labelRect = item;
    if (!m_hotIcon.isNull())
        DrawIcon(painter, !label.isEmpty(), item, labelRect, pressed, disabled);
    if (!label.isEmpty())
        DrawLabel(painter, label, labelRect, pressed, disabled);

    // A focused 3-D button has already given one pixel to the black frame, so this rectangle lies
    // 4 pixels inside the button's edge.
    if (!m_flatButton && focused)
        DrawFocusRect(painter, work.Deflated(3));
}

void CIconButton::DrawBackground(QPainter& painter, const QRect& rect) {
    COLORREF colour = m_colors[BTN_COLOR_BK_NORMAL];
    if (m_hot || m_pressed)
        colour = m_colors[BTN_COLOR_BK_HOT];
    else if (m_focused)
        colour = m_colors[BTN_COLOR_BK_FOCUS];
    FillSolidRect(painter, WinRect::From(rect), colour);
}

int CIconButton::DrawBorder(QPainter&, const QRect&) {
    return 0;
}

void CIconButton::DrawIcon(QPainter& painter, bool hasLabel, const QRect& item, QRect& label, bool pressed,
                           bool disabled) {
    const QImage& image = (pressed || m_hot || m_normalIcon.isNull()) ? m_hotIcon : m_normalIcon;
    int x;
    if (hasLabel) {
        x = item.left() + m_marginX;
        // With a 32-pixel icon and a margin of 3, the icon starts at 3 and the label at 0 + 32 + 3
        // = 35. The press offset is left out here, as DrawLabel adds its own.
        label.setLeft(label.left() + image.width() + m_marginX);
    } else {
        x = item.left() + (item.width() - image.width()) / 2;
    }
    int y = item.top() + (item.height() - image.height()) / 2;
    if (pressed) {
        x += m_pressedOffsetX;
        y += m_pressedOffsetY;
    }
    if (disabled)
        DrawDisabledImage(painter, QPoint(x, y), image);
    else
        painter.drawImage(QPoint(x, y), image);
}

void CIconButton::DrawLabel(QPainter& painter, const QString& text, QRect label, bool pressed, bool disabled) {
    if (pressed)
        label.translate(m_pressedOffsetX, m_pressedOffsetY);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
    // The wrapped text is measured as a block, then the block is centred: 40 x 13 in a label of 80
    // x 30 lands 20 right and 8 down, (30 - 13) / 2 being truncated. AlignTop suits because the
    // block is as tall as its text.
    QRect measured = painter.fontMetrics().boundingRect(label, flags, text);
    measured.moveLeft(label.left() + (label.width() - measured.width()) / 2);
    measured.moveTop(label.top() + (label.height() - measured.height()) / 2);
    if (disabled) {
        painter.setPen(SysQColor(COLOR_BTNHIGHLIGHT));
        painter.drawText(measured.translated(1, 1), flags, text);
        painter.setPen(SysQColor(COLOR_BTNSHADOW));
        painter.drawText(measured, flags, text);
        return;
    }
    painter.setPen(ToQColor(m_colors[(m_hot || pressed) ? BTN_COLOR_FG_HOT : BTN_COLOR_FG_NORMAL]));
    painter.drawText(measured, flags, text);
}

} // namespace controls
