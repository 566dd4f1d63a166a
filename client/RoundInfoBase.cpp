/*
 * Keeps a guarded link to the table view and turns chairs into screen positions and back, both
 * relative to the own chair. The view is looked up at each call, so size and repaint requests come
 * to nothing once it is gone. The mapping asks the application for the own chair every time and
 * stores nothing, so it follows a change at once.
 */
#include "client/RoundInfoBase.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"

#include <QRect>

namespace client {

CRoundInfoBase::CRoundInfoBase(framework::CGameApp& app, framework::CGameTableView* view) : m_app(app), m_view(view) {}

CRoundInfoBase::~CRoundInfoBase() = default;

framework::CGameTableView* CRoundInfoBase::GetTableView() const {
    return m_view.data();
}

void CRoundInfoBase::SetTableView(framework::CGameTableView* view) {
    m_view = view;
}

int CRoundInfoBase::GetViewWidth() const {
    const auto* view = GetTableView();
    return view ? view->GetViewWidth() : 0;
}

int CRoundInfoBase::GetViewHeight() const {
    const auto* view = GetTableView();
    return view ? view->GetViewHeight() : 0;
}

void CRoundInfoBase::RepaintNow(const QRect& rect) const {
    // The geometry answers an empty rectangle for a position that is not laid out, so callers can
    // pass it on unchecked.
    if (auto* view = GetTableView(); view != nullptr && !rect.isEmpty())
        view->repaint(rect);
}

int CRoundInfoBase::GetOwnChair() const {
    return m_app.GetChairNo();
}

int CRoundInfoBase::ChairToPosition(int chair) const {
    if (chair < 0 || chair >= kChairCount)
        return -1;
    const int own = GetOwnChair();
    // With own chair 1, chair 1 is at the bottom, chair 2 on the left and chair 0 on the right.
    if (chair == own)
        return POS_BOTTOM;
    if (chair == NextChair(own))
        return POS_LEFT;
    if (chair == PrevChair(own))
        return POS_RIGHT;
    // Reached only when the own chair itself is outside 0 to 2; otherwise the three cases cover
    // every chair.
    return -1;
}

int CRoundInfoBase::PositionToChair(int position) const {
    const int own = GetOwnChair();
    switch (position) {
    case POS_BOTTOM:
        return own;
    case POS_LEFT:
        return NextChair(own);
    case POS_RIGHT:
        return PrevChair(own);
    default:
        return -1;
    }
}

int CRoundInfoBase::NextPosition(int position) {
    switch (position) {
    case POS_LEFT:
        return POS_BOTTOM;
    case POS_BOTTOM:
        return POS_RIGHT;
    case POS_RIGHT:
        return POS_LEFT;
    default:
        return POS_LEFT;
    }
}

void CRoundInfoBase::GetNeighbourPositions(int position, int& a, int& b) {
    switch (position) {
    case POS_LEFT:
    case POS_RIGHT:
        a = POS_TOP;
        b = POS_BOTTOM;
        return;
    case POS_TOP:
    case POS_BOTTOM:
        a = POS_LEFT;
        b = POS_RIGHT;
        return;
    default:
        a = -1;
        b = -1;
        return;
    }
}

} // namespace client
