#pragma once
// Drawing helpers of the framework's windows: lines, colour-keyed and masked copies, tiled backgrounds,
// and scaling by the screen's DPI.

#include "controls/ColorRef.h"

#include <QRect>

class QImage;
class QPainter;
class QPixmap;

namespace framework {

using controls::COLORREF;

// From (x1, y) towards (x2, y), the end point left out.
void DrawHLine(QPainter& painter, COLORREF color, int x1, int x2, int y);

// Copies width x height pixels of the source from (sx, sy) to (x, y), leaving the destination where the
// source has the key colour.
void DrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int sx, int sy,
                     COLORREF key);
// The same with a given mask at the same position: its white pixels are the transparent ones.
void DrawMasked(QPainter& painter, int x, int y, int width, int height, const QImage& source, const QImage& mask,
                int sx, int sy);

// Fills the rectangle with the bitmap repeated from the painter's origin, so neighbouring rectangles join
// without a seam; a null or empty bitmap fills with the colour instead.
void TileBitmap(QPainter& painter, const QRect& rect, const QPixmap* bitmap, COLORREF fill);

// n scaled from 96 DPI to the screen's logical DPI, truncated toward zero.
int ScaleX(int n);
int ScaleY(int n);
int ScaleByDpi(int n, double dpi);

} // namespace framework
