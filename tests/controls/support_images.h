#pragma once
// Looking at what a control drew: grabs, pixels, and a copy on disk to look at by eye.

#include "controls/ColorRef.h"

#include <QImage>
#include <QString>

class QWidget;

namespace controls::test {

// The pixel as a COLORREF.
COLORREF PixelAt(const QImage& image, int x, int y);
// The widget drawn into an image of its own size, at one device pixel per pixel.
QImage Grab(QWidget& widget);
// Writes the image under the build folder (grabs/<name>.png) for a look.
void Keep(const QImage& image, const QString& name);

} // namespace controls::test
