#pragma once
// Off-screen drawing for one piece of a paint: everything drawn through painter() lands in a bitmap of the
// rectangle (in the target's own coordinates) and reaches the target in one copy when the object goes.
// A printer target is drawn on directly.

#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

namespace controls {

class CMemDC {
public:
    CMemDC(QPainter& target, const QRect& rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter& painter();
    bool IsOffScreen() const { return m_offScreen; }

private:
    QPainter& m_target;
    QRect m_rect;
    bool m_offScreen;
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace controls
