/*
 * Runs a one-second window timer as the game clock and keeps the pane's cursor and background. The
 * timer id doubles as the running flag, so starting and stopping both go by whether it is zero. A
 * cursor mode is stored first and applied when the mouse is over the pane, either at once or on
 * the next enter or move event.
 */
#include "framework/GameTableView.h"

#include "framework/DrawUtils.h"

#include "platform/ui/Messages.h"

#include <QEvent>

namespace framework {

CGameTableView::CGameTableView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent,
                               const platform::ControlFactory& factory)
    : CGameFormView(app, dialog, parent, factory) {
    // The cursor follows the mode as the mouse moves, not only when it enters.
    setMouseTracking(true);
}

// A virtual call in a destructor stays in this class, so a derived StopClock is not reached from
// here.
CGameTableView::~CGameTableView() {
    StopClock();
}

// A running timer is killed first, so a restart begins a full period. If SetTimer gives 0, the
// clock counts as stopped.
platform::UINT_PTR CGameTableView::StartClock() {
    if (m_clockTimer != 0)
        platform::KillTimer(GetSafeHwnd(), m_clockTimer);
    m_clockTimer = platform::SetTimer(GetSafeHwnd(), TIMER_GAME_CLOCK, kGameClockPeriodMs);
    return m_clockTimer;
}

void CGameTableView::StopClock() {
    if (m_clockTimer == 0)
        return;
    platform::KillTimer(GetSafeHwnd(), m_clockTimer);
    // Cleared so that a second stop, such as the destructor's, returns early.
    m_clockTimer = 0;
}

void CGameTableView::OnPlayerArrive(PlayerInfo&) {}
void CGameTableView::OnPlayerLeave(PlayerInfo&) {}
void CGameTableView::RefreshSeats() {}
void CGameTableView::ResetTable() {}
void CGameTableView::DrawBackground(QPainter&, const QRect&) {}

int CGameTableView::OnSize(int type, int cx, int cy) {
    if (!CGameFormView::OnSize(type, cx, cy))
        return 0;
    update(0, 0, cx, cy);
    return 1;
}

void CGameTableView::OnInitialUpdate() {
    // The table is laid out for the pane's size; it never scrolls.
    CGameFormView::OnInitialUpdate();
}

void CGameTableView::TileBackground(QPainter& painter, const QRect& rect) const {
    // A null pixmap is passed as no bitmap at all, which leaves the colour to fill the rectangle.
    TileBitmap(painter, rect, m_backgroundBitmap.isNull() ? nullptr : &m_backgroundBitmap, m_backgroundColor);
}

void CGameTableView::SetCursorMode(int mode) {
    m_cursorMode = mode;
    // With the mouse elsewhere nothing is set now; the Enter event applies the stored mode later.
    if (underMouse())
        OnSetCursor();
}

bool CGameTableView::OnSetCursor() {
    switch (m_cursorMode) {
    case CURSOR_ARROW:
        setCursor(Qt::ArrowCursor);
        break;
    case CURSOR_HAND:
        setCursor(Qt::PointingHandCursor);
        break;
    case CURSOR_MOVE:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        break;
    }
    return true;
}

bool CGameTableView::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
        OnSetCursor();
    return CGameFormView::event(event);
}

} // namespace framework
