/*
 * Prepares a bitmap painter on construction and copies its result to the target on destruction, or
 * hands out the target itself for a printer.
 */
#include "controls/MemDC.h"

#include <QPaintDevice>
#include <QPainter>

namespace controls {

CMemDC::CMemDC(QPainter& target, const QRect& rect)
    : m_target(target), m_rect(rect),
      m_offScreen(target.device() == nullptr || target.device()->devType() != QInternal::Printer) {
    if (!m_offScreen)
        return;
    // An image of no size can't be painted on, so an empty rectangle still gets one pixel.
    m_bitmap = QImage(rect.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::black);
    m_painter = std::make_unique<QPainter>(&m_bitmap);
    m_painter->translate(-rect.topLeft());
    m_painter->setFont(target.font());
}

CMemDC::~CMemDC() {
    if (!m_offScreen)
        return;
    m_painter->end();
    m_target.save();
    // Source mode replaces the target's pixels instead of blending with them.
    m_target.setCompositionMode(QPainter::CompositionMode_Source);
    m_target.drawImage(m_rect.topLeft(), m_bitmap, QRect(QPoint(0, 0), m_rect.size()));
    m_target.restore();
}

QPainter& CMemDC::painter() {
    return m_offScreen ? *m_painter : m_target;
}

} // namespace controls
