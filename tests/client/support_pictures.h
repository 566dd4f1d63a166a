#pragma once
// Looking at what the client drew: a copy on disk to look at by eye, and pictures compared by pixels.

#include <QImage>
#include <QString>

class QWidget;

namespace client::test {

// The widget drawn into an image of its own size.
QImage Grab(QWidget& widget);

// Writes the image under the build folder (grabs/<name>.png).
void Keep(const QImage& image, const QString& name);

// The pictures laid out in rows on a green cloth, `perRow` to a row, each `gap` px apart.
QImage Sheet(const QList<QImage>& pictures, int perRow, int gap);

} // namespace client::test
