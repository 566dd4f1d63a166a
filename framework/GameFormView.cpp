#include "framework/GameFormView.h"

#include "framework/CommMessages.h"
#include "framework/GameApp.h"
#include "framework/GameSkin.h"

#include "controls/QtColors.h"
#include "controls/SysColors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SkinLibrary.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace framework {

CGameFormView::CGameFormView(CGameApp& app, const platform::DialogTemplate* dialog, QWidget* parent,
                             const platform::ControlFactory& factory)
    : QWidget(parent), m_app(app) {
    // Painting covers the whole pane, so nothing erases it first (no flicker while a game is drawn).
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (dialog != nullptr)
        m_units = platform::BuildDialog(*dialog, this, factory);
}

CGameFormView::~CGameFormView() = default;

int CGameFormView::ShowView(QWidget* window, int showCommand) {
    if (window == nullptr)
        return 0;
    if (showCommand == platform::SW_HIDE) {
        if (CGameSkin* skin = m_app.GetSkin())
            skin->GetLibrary().BeforeHideWindow(platform::HandleOf(window));
    }
    const int wasVisible = window->isVisible() ? 1 : 0;
    window->setVisible(showCommand != platform::SW_HIDE);
    return wasVisible;
}

int CGameFormView::Redraw() {
    repaint();
    return 1;
}

int CGameFormView::OnSize(int, int cx, int cy) {
    // Minimising reports 0 x 0; the panes keep laying out for the last real size.
    if (cx == 0 || cy == 0 || (cx == m_lastWidth && cy == m_lastHeight))
        return 0;
    m_lastWidth = cx;
    m_lastHeight = cy;
    return 1;
}

void CGameFormView::OnDraw(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, controls::SysQColor(controls::COLOR_3DFACE));
}

platform::LRESULT CGameFormView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                           platform::MessageBlockPtr block) {
    switch (message) {
    case WM_GAME_ENTERED:
        return OnGameEntered(wParam, lParam, std::move(block));
    case platform::WM_TIMER:
        OnTimer(static_cast<platform::UINT_PTR>(wParam));
        return 0;
    default:
        return 0;
    }
}

void CGameFormView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    OnDraw(painter, event->rect());
}

bool CGameFormView::WidenGeometry() {
    // Whoever places the pane (a splitter, the frame) sets the rectangle it means; the pane then takes one
    // pixel more on every side, so the splitter's own border lines stay covered.
    if (m_widening || parentWidget() == nullptr || isWindow() || geometry() == m_widened)
        return false;
    m_widening = true;
    m_widened = WidenWindowPos(geometry());
    setGeometry(m_widened);
    m_widening = false;
    return true;
}

void CGameFormView::resizeEvent(QResizeEvent*) {
    if (WidenGeometry())
        return;
    // The pane's size now: a move handled just before may already have widened it past the event's.
    OnSize(SIZE_RESTORED, width(), height());
}

void CGameFormView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    WidenGeometry();
}

} // namespace framework
