/*
 * Paints the colour bands computed by CGradient, laying them end to end from `start` along the
 * chosen direction. Positions run along the gradient, and BandRect alone turns them into device
 * coordinates.
 */
#include "controls/Gradient.h"
#include "controls/QtColors.h"

#include <QPaintDevice>
#include <QPainter>

namespace controls {

namespace {

// The range s to e leaves out e, while a QRect made from two points includes both, hence the -1
// terms. From right to left with right at 100, the range 0 to 10 covers x 90 to 99.
QRect BandRect(int direction, int left, int top, int right, int bottom, int s, int e) {
    switch (direction) {
    case CGradient::RightToLeft:
        return QRect(QPoint(right - e, top), QPoint(right - s - 1, bottom - 1));
    case CGradient::TopToBottom:
        return QRect(QPoint(left, top + s), QPoint(right - 1, top + e - 1));
    case CGradient::BottomToTop:
        return QRect(QPoint(left, bottom - e), QPoint(right - 1, bottom - s - 1));
    default:
        return QRect(QPoint(left + s, top), QPoint(left + e - 1, bottom - 1));
    }
}

} // namespace

void CGradient::Draw(QPainter& painter, int left, int top, int right, int bottom, int start, int length, int rotation) {
    const bool vertical = m_direction == TopToBottom || m_direction == BottomToTop;
    const int extent = vertical ? bottom - top : right - left;
    if (length == -1)
        length = extent;
    if (m_stops.empty())
        return;
    const QPaintDevice* device = painter.device();
    // Below 8 bits per pixel the range is filled with the first stop's colour alone.
    if (device != nullptr && device->depth() < 8) {
        painter.fillRect(BandRect(m_direction, left, top, right, bottom, start, start + length),
                         ToQColor(m_stops.front()));
        return;
    }
    // The scale stretches the gradient, not the painted range: at 2.0 an extent of 100 shows the
    // first half of a gradient 200 long.
    const int total = static_cast<int>(static_cast<float>(extent) * m_scale);
    int position = start;
    for (const ColorBand& band : MakeRotatedBands(total, start, start + length, rotation, kNoBandLimit)) {
        painter.fillRect(BandRect(m_direction, left, top, right, bottom, position, position + band.length),
                         ToQColor(band.color));
        position += band.length;
    }
}

} // namespace controls
