// The mouse on the table: the own cards are picked with the left button and played (or all put back)
// with the right one; the cursor says when it is over a card that can be picked.

#include "client/TableView.h"

#include "client/MainApp.h"

#include <QMouseEvent>

namespace client {

int CTableView::OwnCardAt(QPoint point) const {
    const QRect hand = m_cardArea.GetHandRect(POS_BOTTOM);
    if (!hand.contains(point))
        return -1;
    return m_cardArea.HitTestCard(point.x() - hand.left(), point.y() - hand.top());
}

void CTableView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(point);
    CGameTableView::mousePressEvent(event);
}

void CTableView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
    CGameTableView::mouseMoveEvent(event);
}

void CTableView::OnMouseMove(QPoint point) {
    const int mode = OwnCardAt(point) >= 0 ? framework::CURSOR_HAND : framework::CURSOR_ARROW;
    if (mode != GetCursorMode())
        SetCursorMode(mode);
}

void CTableView::OnLButtonDown(QPoint point) {
    // The banner asks for this click: any click on the table ends automatic play.
    if (m_autoPlay)
        OnAutoPlayOff();
    if (m_mainApp.IsLookOn())
        return;
    const int slot = OwnCardAt(point);
    if (slot < 0)
        return;
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
    m_cardArea.SetCardRaised(POS_BOTTOM, slot, m_cardArea.IsCardRaised(POS_BOTTOM, slot) ? 0 : 1);
    RedrawOwnHand();
    UpdatePlayButton();
}

void CTableView::OnRButtonDown(QPoint point) {
    if (OwnCardAt(point) < 0) {
        ClearSelection();
        return;
    }
    if (m_btnPlay->isEnabled() && m_btnPlay->isVisible() && IsOwnTurn())
        PlaySelectedCards();
}

void CTableView::ClearSelection() {
    CardList raised;
    if (m_cardArea.GetSelectedCards(POS_BOTTOM, raised) > 0) {
        m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
        m_cardArea.ClearSelection(POS_BOTTOM, 0);
        RedrawOwnHand();
        m_btnPlay->setEnabled(false);
    }
    m_selectToggles.fill(0);
}

} // namespace client
