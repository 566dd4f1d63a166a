/*
 * A report list that tracks whether the mouse is over it and can swallow left clicks. Mouse moves
 * set the hover flag; a leave event of the list or of its viewport clears it. The click switch is
 * read at each press, so it can be changed at any time. Column and row sizes are fixed for the
 * user and change only from code.
 */
#include "client/HoverListCtrl.h"

#include "controls/QtColors.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

namespace client {

CHoverListCtrl::CHoverListCtrl(QWidget* parent) : controls::CReportListCtrl(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // Without tracking, Qt reports moves only while a button is held, and plain hovering would go
    // unseen.
    viewport()->setMouseTracking(true);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    // Fixed sections have no dividers to grab: no dragging, and no fitting a column by a double-click.
    header->setSectionResizeMode(QHeaderView::Fixed);
}

int CHoverListCtrl::InsertColumn(int position, const QString& title, int format, int width, int subItem) {
    const int column = CReportListCtrl::InsertColumn(position, title, format, width, subItem);
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    return column;
}

void CHoverListCtrl::SetRowHeight(int pixels) {
    QHeaderView* rows = verticalHeader();
    // The header's default minimum depends on style and font; one pixel lifts that floor for small
    // rows.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(pixels);
}

int CHoverListCtrl::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void CHoverListCtrl::SetColors(controls::COLORREF background, controls::COLORREF text) {
    QPalette colors = palette();
    // Both groups get the same colours, so the list looks alike whether or not its window is
    // active. The disabled group keeps its old ones.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, controls::ToQColor(background));
        colors.setColor(group, QPalette::AlternateBase, controls::ToQColor(background));
        colors.setColor(group, QPalette::Window, controls::ToQColor(background));
        colors.setColor(group, QPalette::Text, controls::ToQColor(text));
    }
    setPalette(colors);
}

void CHoverListCtrl::mouseMoveEvent(QMouseEvent* event) {
    m_hovering = true;
    CReportListCtrl::mouseMoveEvent(event);
}

void CHoverListCtrl::mousePressEvent(QMouseEvent* event) {
    // An accepted press stops here: the base class never sees it, so it selects no row, and it
    // doesn't go on to the parent. Other buttons pass through.
    if (event->button() == Qt::LeftButton && !m_clicksEnabled) {
        event->accept();
        return;
    }
    CReportListCtrl::mousePressEvent(event);
}

void CHoverListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a left press too.
    if (event->button() == Qt::LeftButton && !m_clicksEnabled) {
        event->accept();
        return;
    }
    CReportListCtrl::mouseDoubleClickEvent(event);
}

void CHoverListCtrl::leaveEvent(QEvent* event) {
    m_hovering = false;
    CReportListCtrl::leaveEvent(event);
}

bool CHoverListCtrl::viewportEvent(QEvent* event) {
    // The rows lie in the viewport: leaving it for the header or for outside is leaving the list.
    if (event->type() == QEvent::Leave)
        m_hovering = false;
    // The leave is only noted, not consumed; the base class still handles it.
    return CReportListCtrl::viewportEvent(event);
}

} // namespace client
