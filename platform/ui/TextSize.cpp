#include "platform/ui/TextSize.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace platform {

QSize& GetTextSize(QSize& size, const QPaintDevice* device, const QFont& font, const QString& text) {
    // QFontMetrics wants a mutable device only to read its resolution.
    const QFontMetrics metrics = device ? QFontMetrics(font, const_cast<QPaintDevice*>(device)) : QFontMetrics(font);
    size = QSize(metrics.horizontalAdvance(text), metrics.height());
    return size;
}

} // namespace platform
