/*
 * Draws one-pixel frames, strokes and dotted outlines with exact edges by filling rectangles
 * instead of using a pen. Everything except DrawFocusRect ends in FillSolidRect, which treats
 * right and bottom as outside the rectangle and ignores empty or inverted ones.
 */
#include "controls/GdiDraw.h"
#include "controls/QtColors.h"

#include <QPainter>

#include <cstdlib>

namespace controls {

void FillSolidRect(QPainter& painter, const WinRect& rect, COLORREF color) {
    if (rect.Width() > 0 && rect.Height() > 0)
        painter.fillRect(rect.ToQRect(), ToQColor(color));
}

void FrameRect(QPainter& painter, const WinRect& r, COLORREF color) {
    Draw3dRect(painter, r, color, color);
}

void Draw3dRect(QPainter& painter, const WinRect& r, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(painter, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSolidRect(painter, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    // The top strip stops before the right column and the left strip before the bottom row, so the
    // top right and bottom left corners belong to the second colour.
    FillSolidRect(painter, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolidRect(painter, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void PolyLineTo(QPainter& painter, std::initializer_list<QPoint> points, COLORREF color) {
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous != nullptr) {
            const QPoint from = *previous;
            if (from.y() == point.y() && from.x() != point.x()) {
                const int step = point.x() > from.x() ? 1 : -1;
                const int first = from.x();
                // Stepping back by one leaves out the end point in either direction: from 2 to 6
                // fills pixels 2 to 5, and from 6 to 2 fills 6 down to 3.
                const int last = point.x() - step;
                FillSolidRect(painter, {std::min(first, last), from.y(), std::max(first, last) + 1, from.y() + 1},
                              color);
            } else if (from.x() == point.x() && from.y() != point.y()) {
                const int step = point.y() > from.y() ? 1 : -1;
                const int first = from.y();
                const int last = point.y() - step;
                FillSolidRect(painter, {from.x(), std::min(first, last), from.x() + 1, std::max(first, last) + 1},
                              color);
            }
        }
        // Diagonal and zero-length steps draw nothing, but the position still moves on to their
        // end.
        previous = &point;
    }
}

void DrawFocusRect(QPainter& painter, const WinRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    // The pattern is counted from the rectangle's own corner, so a second call with the same
    // rectangle hits the same pixels and XOR restores them.
    auto dot = [&](int x, int y) {
        if (((x - r.left) + (y - r.top)) % 2 == 0)
            painter.fillRect(x, y, 1, 1, white);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // Each pixel may be inverted only once, or it would cancel out. Hence this test for a
        // single row, the one for a single column below, and side loops that skip the corners.
        if (r.bottom - 1 != r.top)
            dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 != r.left)
            dot(r.right - 1, y);
    }
    painter.restore();
}

void DrawEtchedTop(QPainter& painter, int left, int right, int y) {
    FillSolidRect(painter, {left, y, right, y + 1}, GetSysColor(COLOR_BTNSHADOW));
    FillSolidRect(painter, {left, y + 1, right, y + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
}

} // namespace controls
