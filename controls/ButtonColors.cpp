/*
 * Shifts a colour by one clamped amount and greys an icon pixel by pixel.
 */
#include "controls/ButtonColors.h"

#include <QImage>

#include <algorithm>

namespace controls {

COLORREF AdjustColorChannels(COLORREF color, int offset) {
    const int channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // The move shrinks to what the tightest channel allows. For (250, 100, 20), +30 becomes +5 and
    // gives (255, 105, 25); -30 becomes -20 and gives (230, 80, 0).
    int move = offset;
    for (const int c : channels) {
        if (offset > 0)
            move = std::min(move, c + offset < 256 ? offset : 255 - c);
        else
            move = std::max(move, c + offset >= 0 ? offset : -c);
    }
    return RGB(channels[0] + move, channels[1] + move, channels[2] + move);
}

QImage MakeGreyedImage(const QImage& source) {
    // In this format the colours are not multiplied by alpha, so the grey does not depend on
    // transparency. scanLine detaches shared pixels, which leaves the source unchanged.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if ((p & 0x00FFFFFF) == 0)
                continue;
            const int level = static_cast<int>(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
            line[x] = qRgba(level, level, level, qAlpha(p));
        }
    }
    return image;
}

} // namespace controls
