#pragma once
// The report list of the scoreboard and of the result dialog: it knows whether the mouse is over it,
// never shows scroll bars, and keeps its columns as the code sized them (no dragging, no fitting a
// column to its contents). The result dialog also turns its left clicks off.

#include "controls/ColorRef.h"
#include "controls/ReportList.h"

namespace client {

class CHoverListCtrl : public controls::CReportListCtrl {
    Q_OBJECT
public:
    explicit CHoverListCtrl(QWidget* parent = nullptr);

    bool IsHovering() const { return m_hovering; }
    void ClearHovering() { m_hovering = false; }
    bool ClicksEnabled() const { return m_clicksEnabled; }
    void EnableClicks(bool on) { m_clicksEnabled = on; }

    // Every row this many pixels high, as the list's small pictures would make them.
    void SetRowHeight(int pixels);
    int RowHeight() const;
    // The background, the text background and the text, as COLORREFs.
    void SetColors(controls::COLORREF background, controls::COLORREF text);

    // Column dividers can't be moved from here on; InsertColumn keeps to this for later columns.
    int InsertColumn(int position, const QString& title, int format, int width, int subItem = 0);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_hovering = false;
    bool m_clicksEnabled = true;
};

} // namespace client
