#pragma once
// The width and height of a text in a font, as the layout code measures labels and columns.

#include <QFont>
#include <QSize>
#include <QString>

class QPaintDevice;

namespace platform {

// Measures `text` in `font` on `device` (its resolution; null for the screen), writes the size to
// `size` and returns it. The height is the font's line height, also for an empty text.
QSize& GetTextSize(QSize& size, const QPaintDevice* device, const QFont& font, const QString& text);

} // namespace platform
