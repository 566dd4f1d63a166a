#pragma once
// The few drawing primitives the owner-drawn controls were designed with, on a QPainter, pixel for pixel:
// rectangles are (left, top, right, bottom) with right and bottom outside, and lines leave out their end
// point, so the drawings keep their exact edges.

#include "controls/ColorRef.h"

#include <QPoint>
#include <QRect>

#include <initializer_list>

class QPainter;

namespace controls {

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static WinRect From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    WinRect Deflated(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    WinRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const WinRect&) const = default;
};

void FillSolidRect(QPainter& painter, const WinRect& rect, COLORREF color);
// A one-pixel frame inside the rectangle.
void FrameRect(QPainter& painter, const WinRect& rect, COLORREF color);
// A one-pixel frame: top and left in one colour, bottom and right in the other.
void Draw3dRect(QPainter& painter, const WinRect& rect, COLORREF topLeft, COLORREF bottomRight);
// Horizontal and vertical strokes from point to point, each leaving out its end point (MoveTo, LineTo...).
void PolyLineTo(QPainter& painter, std::initializer_list<QPoint> points, COLORREF color);
// A dotted frame of every other pixel, inverted onto what is there (drawing it twice removes it).
void DrawFocusRect(QPainter& painter, const WinRect& rect);
// A one-pixel etched line (shadow over highlight) across the rectangle's vertical middle.
void DrawEtchedTop(QPainter& painter, int left, int right, int y);

} // namespace controls
