/*
 * Sizes the mapped family in pixels, so the screen's DPI setting doesn't change it.
 */
#include "framework/PaneFonts.h"

#include "platform/core/FontNames.h"

namespace framework {

QFont DefaultGuiFont() {
    QFont font(QString::fromStdString(platform::MapFontFamily("宋体")));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace framework
