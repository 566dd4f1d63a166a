/*
 * Draws, scrolls and hit-tests a row of equally wide text tabs and remembers the picked one.
 * GetItemRect is the one source of geometry: painting, clicks and the scroll tests all ask it, so
 * a tab given an empty rectangle is neither drawn nor clickable. The state is three indexes, the
 * first visible tab, the picked tab and the tab under the mouse, and paintEvent redraws the whole
 * strip from them.
 */
#include "client/TabStrip.h"

#include "controls/QtColors.h"
#include "controls/SysColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace client {

namespace {

QColor Face() {
    return controls::SysQColor(controls::COLOR_3DFACE);
}
QColor Shadow() {
    return controls::SysQColor(controls::COLOR_BTNSHADOW);
}
QColor Light() {
    return controls::SysQColor(controls::COLOR_BTNHIGHLIGHT);
}
QColor TextColor() {
    return controls::SysQColor(controls::COLOR_BTNTEXT);
}

} // namespace

CTabStrip::CTabStrip(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held down, and the hover look would
    // not follow the mouse.
    setMouseTracking(true);
    // Qt skips erasing the background, so paintEvent has to go on filling the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTabStrip::InsertItem(int index, const QString& text) {
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    m_tabs.insert(m_tabs.begin() + index, text);
    // The selection stays with its tab: with tab 2 picked, an insert at 1 makes it 3. No
    // selection, -1, is never moved, as index is at least 0 here.
    if (m_selected >= index)
        ++m_selected;
    update();
    return index;
}

QString CTabStrip::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_tabs[static_cast<std::size_t>(index)] : QString();
}

int CTabStrip::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount())
        return -1;
    const int previous = m_selected;
    // Picking the current tab again neither scrolls nor emits.
    if (index != m_selected) {
        m_selected = index;
        // The picked tab is brought into view.
        if (m_selected < m_first)
            m_first = m_selected;
        // Scrolls one tab at a time until the picked one fits whole, and stops at the latest when
        // it is itself the first.
        while (m_first < m_selected && GetItemRect(m_selected).isEmpty())
            ++m_first;
        update();
        // Emitted last, so a slot that asks for the selection or a tab's rectangle gets the new
        // state.
        emit selectionChanged(index);
    }
    return previous;
}

void CTabStrip::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
    // A bit named in both masks ends up set, because add is applied after remove.
    m_style = (m_style & ~remove) | add;
    ClampFirst();
    update();
}

bool CTabStrip::ArrowsShown() const {
    // Five tabs end at 2 + 5 * 61 = 307: the arrows show at a width of 306 but not at 307.
    return (m_style & kStyleAutoScroll) != 0 && kFirstTabX + GetItemCount() * kTabWidth > width();
}

QRect CTabStrip::RightArrowRect() const {
    return QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}
QRect CTabStrip::LeftArrowRect() const {
    return RightArrowRect().translated(-kArrowWidth, 0);
}

QRect CTabStrip::GetItemRect(int index) const {
    // m_first is never below 0, so this test turns away negative indexes as well.
    if (index < m_first || index >= GetItemCount())
        return {};
    const QRect rect(kFirstTabX + (index - m_first) * kTabWidth, 0, kTabWidth, height());
    // With five tabs in a width of 200 the arrows start at 170. The tabs end at 62, 123 and 184,
    // so two are shown and the third gets an empty rectangle.
    const int right = ArrowsShown() ? LeftArrowRect().left() : width();
    // Only a whole tab is shown, except the first, which is never hidden behind the arrows.
    if (index > m_first && rect.right() >= right)
        return {};
    return rect;
}

int CTabStrip::TabAt(const QPoint& point) const {
    for (int i = m_first; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(point))
            return i;
    return -1;
}

void CTabStrip::ClampFirst() {
    // Without arrows the user could not scroll back to tabs hidden on the left.
    if (!ArrowsShown())
        m_first = 0;
    // The inner max keeps the upper bound at 0 for an empty strip; std::clamp needs its bounds in
    // order.
    m_first = std::clamp(m_first, 0, std::max(0, GetItemCount() - 1));
}

void CTabStrip::resizeEvent(QResizeEvent*) {
    ClampFirst();
}

void CTabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The arrows are tested before the tabs, since in a very narrow strip the first tab reaches
    // under them.
    if (ArrowsShown() && LeftArrowRect().contains(at)) {
        m_first = std::max(0, m_first - 1);
        update();
    } else if (ArrowsShown() && RightArrowRect().contains(at)) {
        // Only while the last tab is still out of view.
        if (GetItemRect(GetItemCount() - 1).isEmpty())
            ++m_first;
        update();
    } else if (const int tab = TabAt(at); tab >= 0) {
        SetCurSel(tab);
    }
    event->accept();
}

void CTabStrip::mouseMoveEvent(QMouseEvent* event) {
    const int hot = TabAt(event->position().toPoint());
    // Repaints only when the mouse enters another tab, not on every move.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
    // The owner watches the mouse over its tabs too.
    event->ignore();
}

void CTabStrip::leaveEvent(QEvent* event) {
    if (m_hot != -1) {
        m_hot = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void CTabStrip::PaintTab(QPainter& painter, int index) const {
    const QRect rect = GetItemRect(index);
    if (rect.isEmpty())
        return;
    const bool top = (m_style & kStyleTop) != 0;
    const bool selected = index == m_selected;
    // The picked tab stands a little taller and joins its content; the others sit back.
    QRect shape = selected ? rect.adjusted(-2, 0, 2, 0) : rect.adjusted(0, top ? 2 : 0, 0, top ? 0 : -2);
    const int radius = 3;
    QPainterPath path;
    if (top) {
        // The side towards the content stays open: fillPath closes it for the filling, drawPath
        // draws no line there.
        path.moveTo(shape.left(), shape.bottom() + 1);
        path.lineTo(shape.left(), shape.top() + radius);
        path.quadTo(shape.left(), shape.top(), shape.left() + radius, shape.top());
        path.lineTo(shape.right() - radius, shape.top());
        path.quadTo(shape.right(), shape.top(), shape.right(), shape.top() + radius);
        path.lineTo(shape.right(), shape.bottom() + 1);
    } else {
        path.moveTo(shape.left(), shape.top());
        path.lineTo(shape.left(), shape.bottom() - radius);
        path.quadTo(shape.left(), shape.bottom(), shape.left() + radius, shape.bottom());
        path.lineTo(shape.right() - radius, shape.bottom());
        path.quadTo(shape.right(), shape.bottom(), shape.right(), shape.bottom() - radius);
        path.lineTo(shape.right(), shape.top());
    }
    const QColor fill = selected ? Light() : (index == m_hot ? Face().lighter(108) : Face());
    painter.fillPath(path, fill);
    painter.setPen(Shadow());
    painter.drawPath(path);

    QFont font = painter.font();
    // Set for unpicked tabs too, because the painter and its font are shared by all tabs of one
    // paint.
    font.setBold(selected);
    painter.setFont(font);
    painter.setPen(TextColor());
    // An unpicked tab leaves 61 - 6 = 55 pixels for its text, the wider picked one 59; longer text
    // ends in an ellipsis.
    const QRect textRect = shape.adjusted(3, top ? 1 : 0, -3, top ? 0 : -1);
    painter.drawText(
        textRect, Qt::AlignCenter,
        painter.fontMetrics().elidedText(m_tabs[static_cast<std::size_t>(index)], Qt::ElideRight, textRect.width()));
}

void CTabStrip::PaintArrow(QPainter& painter, const QRect& rect, bool left, bool enabled) const {
    painter.fillRect(rect, Face());
    painter.setPen(Shadow());
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QPoint c = rect.center();
    QPolygon arrow;
    if (left)
        arrow << QPoint(c.x() - 2, c.y()) << QPoint(c.x() + 2, c.y() - 4) << QPoint(c.x() + 2, c.y() + 4);
    else
        arrow << QPoint(c.x() + 2, c.y()) << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() - 2, c.y() + 4);
    painter.setBrush(enabled ? TextColor() : Shadow());
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(arrow);
    // A brush left behind would fill the frame of the next arrow, which is drawn with drawRect.
    painter.setBrush(Qt::NoBrush);
}

void CTabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Face());
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The line the tabs stand on, broken under the picked one.
    const bool top = (m_style & kStyleTop) != 0;
    const int baseline = top ? height() - 1 : 0;
    painter.setPen(Shadow());
    painter.drawLine(0, baseline, width(), baseline);
    for (int i = m_first; i < GetItemCount(); ++i)
        if (i != m_selected)
            PaintTab(painter, i);
    // Painted last, because the picked tab is two pixels wider on each side and overlaps its
    // neighbours.
    if (m_selected >= 0)
        PaintTab(painter, m_selected);
    if (ArrowsShown()) {
        const int last = GetItemCount() - 1;
        PaintArrow(painter, LeftArrowRect(), true, m_first > 0);
        // The same test as in mousePressEvent, so the arrow looks enabled exactly when a click
        // scrolls.
        PaintArrow(painter, RightArrowRect(), false, GetItemRect(last).isEmpty());
    }
}

} // namespace client
