/*
 * Captures a widget's pixels, saves images for viewing and arranges several on one sheet.
 */
#include "support_pictures.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace client::test {

QImage Grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // Without DrawWindowBackground the magenta stays wherever nothing is painted, which makes
    // unpainted spots stand out.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Keep(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(KMQT_BINARY_DIR "/grabs");
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

QImage Sheet(const QList<QImage>& pictures, int perRow, int gap) {
    int cellW = 0;
    int cellH = 0;
    for (const QImage& p : pictures) {
        cellW = std::max(cellW, p.width());
        cellH = std::max(cellH, p.height());
    }
    // Rounds up so that a part-filled row counts: 7 pictures at 4 per row give (7 + 3) / 4 = 2.
    // perRow must not be 0.
    const int rows = (static_cast<int>(pictures.size()) + perRow - 1) / perRow;
    QImage sheet(gap + perRow * (cellW + gap), gap + rows * (cellH + gap), QImage::Format_RGB32);
    sheet.fill(QColor(0, 110, 60));
    QPainter painter(&sheet);
    for (int k = 0; k < pictures.size(); ++k)
        painter.drawImage(gap + (k % perRow) * (cellW + gap), gap + (k / perRow) * (cellH + gap), pictures[k]);
    return sheet;
}

} // namespace client::test
