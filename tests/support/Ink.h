#pragma once
// Looking at what a picture test drew: the pixels of a kind inside a rectangle, and where they lie.

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace testsupport {

struct Ink {
    int count = 0;
    QRect box;
};

template <typename Match>
Ink InkWhere(const QImage& picture, const QRect& area, Match match) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.valid(x, y) && match(picture.pixel(x, y))) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// Pixels of exactly that colour.
inline Ink InkOf(const QImage& picture, const QRect& area, QRgb colour) {
    return InkWhere(picture, area, [colour](QRgb p) { return (p & 0xFFFFFF) == (colour & 0xFFFFFF); });
}

// Pixels within `tolerance` of the colour in every channel: smoothed text keeps its colour only near the
// middle of its strokes.
inline Ink InkNear(const QImage& picture, const QRect& area, QColor colour, int tolerance = 24) {
    return InkWhere(picture, area, [colour, tolerance](QRgb p) {
        return std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance &&
               std::abs(qBlue(p) - colour.blue()) <= tolerance;
    });
}

} // namespace testsupport
