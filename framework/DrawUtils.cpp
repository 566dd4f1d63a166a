/*
 * Draws through QPainter and leaves the source images unchanged. The keyed and masked copies share
 * CutOut(), which copies the wanted area and clears the pixels its predicate picks, so that
 * drawing the result leaves the destination visible there. Scaling follows the primary screen's
 * DPI.
 */
#include "framework/DrawUtils.h"

#include "controls/QtColors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace framework {

namespace {

// The source area as ARGB with the chosen pixels made fully transparent.
template <class IsTransparent>
QImage CutOut(const QImage& source, int sx, int sy, int width, int height, IsTransparent&& isTransparent) {
    // The predicate gets coordinates within this copy, so (0, 0) is the source's (sx, sy).
    QImage area = source.copy(sx, sy, width, height).convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < area.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(area.scanLine(row));
        for (int col = 0; col < area.width(); ++col)
            if (isTransparent(col, row, line[col]))
                line[col] = qRgba(0, 0, 0, 0);
    }
    return area;
}

// C++ remainders take the sign of the dividend: -5 % 16 is -5, which becomes 11 here.
int PositiveMod(int value, int modulus) {
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

double ScreenDpi(bool horizontal) {
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    // Without a GUI application or a screen, 96 leaves sizes unscaled.
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

void DrawHLine(QPainter& painter, COLORREF color, int x1, int x2, int y) {
    if (x1 == x2)
        return;
    // Leftwards, the start pixel still counts and the end doesn't: from 10 to 4 fills 5 to 10, six
    // pixels.
    const int left = x1 < x2 ? x1 : x2 + 1;
    painter.fillRect(QRect(left, y, std::abs(x2 - x1), 1), controls::ToQColor(color));
}

void DrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int sx, int sy,
                     COLORREF key) {
    const QRgb keyRgb = controls::ToQColor(key).rgb();
    const QImage area = CutOut(source, sx, sy, width, height,
                               [keyRgb](int, int, QRgb pixel) { return (pixel & 0xFFFFFF) == (keyRgb & 0xFFFFFF); });
    painter.drawImage(x, y, area);
}

void DrawMasked(QPainter& painter, int x, int y, int width, int height, const QImage& source, const QImage& mask,
                int sx, int sy) {
    // The mask is cut at the same offset, so both areas share coordinates; grey 128 and above
    // counts as white.
    const QImage maskArea = mask.copy(sx, sy, width, height).convertToFormat(QImage::Format_RGB32);
    const QImage area = CutOut(source, sx, sy, width, height,
                               [&maskArea](int col, int row, QRgb) { return qGray(maskArea.pixel(col, row)) >= 128; });
    painter.drawImage(x, y, area);
}

void TileBitmap(QPainter& painter, const QRect& rect, const QPixmap* bitmap, COLORREF fill) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) {
        painter.fillRect(rect, controls::ToQColor(fill));
        return;
    }
    // With a bitmap 16 pixels wide, a rectangle starting at x = 40 begins at bitmap column 8.
    painter.drawTiledPixmap(
        rect, *bitmap, QPoint(PositiveMod(rect.left(), bitmap->width()), PositiveMod(rect.top(), bitmap->height())));
}

int ScaleByDpi(int n, double dpi) {
    // At 120 DPI, 5 gives 6.25 and so 6; -5 gives -6.
    return static_cast<int>(n * (dpi / 96.0));
}

int ScaleX(int n) {
    return ScaleByDpi(n, ScreenDpi(true));
}

int ScaleY(int n) {
    return ScaleByDpi(n, ScreenDpi(false));
}

} // namespace framework
