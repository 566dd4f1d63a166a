/*
 * Renders widgets into images, reads pixels back as COLORREF values and saves images as PNG files,
 * so that tests can compare exact colours.
 */
#include "support_images.h"

#include <QDir>
#include <QWidget>

namespace controls::test {

COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

QImage Grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    // Magenta shows up wherever the widget paints nothing, since the render flags below do not ask
    // for the window background to be filled in.
    image.fill(Qt::magenta);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Keep(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(KMQT_BINARY_DIR "/grabs");
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

} // namespace controls::test
