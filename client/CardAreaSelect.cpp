// The player's selection: raising and lowering cards, selecting by group size or suit, and finding the
// card under the mouse.

#include "client/CardArea.h"

#include "framework/GameTableView.h"
#include "platform/ui/Messages.h"

namespace client {

void CCardArea::ApplyRaised(int pos, int slot, int raised) {
    CardSlot& card = m_held[pos][slot];
    card.raised = raised;
    if (pos == POS_BOTTOM)
        card.y = raised ? 0 : kRaiseOffset;
}

// A new selection makes the notice about the last one (no suit of five) stale at once.
void CCardArea::CancelOverlay() {
    m_overlayLevel = -1;
    if (auto* view = GetTableView()) {
        platform::KillTimer(view->GetSafeHwnd(), TIMER_NOTICE_FADE);
        RepaintNow(GetOverlayRect());
    }
}

void CCardArea::SetCardRaised(int pos, int slot, int raised) {
    if (!IsPosition(pos) || !IsSlot(slot))
        return;
    ApplyRaised(pos, slot, raised);
    if (raised && m_overlayLevel > 0)
        CancelOverlay();
}

void CCardArea::ClearSelection(int pos, int raised) {
    for (int k = 0; k < kHandSlots; ++k)
        SetCardRaised(pos, k, raised);
}

void CCardArea::RaiseCards(int pos, const CardList& ids) {
    ClearSelection(pos, 0);
    RaiseListed(pos, ids);
}

void CCardArea::RaiseListed(int pos, const CardList& ids) {
    if (!IsPosition(pos))
        return;
    for (int k = 0; k < kHandSlots; ++k)
        if (m_held[pos][k].present && ListContains(ids, m_held[pos][k].id))
            SetCardRaised(pos, k, 1);
}

int CCardArea::SelectByCount(int pos, int n) {
    if (!IsPosition(pos))
        return 0;
    int raised = 0;
    for (int k = 0; k < kHandSlots; ++k) {
        const CardSlot& card = m_held[pos][k];
        if (!card.present)
            continue;
        if (rules::CardSuitOf(card.id) == rules::SUIT_JOKER) {
            SetCardRaised(pos, k, n == 1 ? 1 : 0);
            raised += n == 1 ? 1 : 0;
        } else if (CountFace(pos, rules::CardFaceOf(card.id)) == n) {
            SetCardRaised(pos, k, 1);
            ++raised;
        }
    }
    return raised;
}

int CCardArea::RaiseSuit(int pos, int suit) {
    if (!IsPosition(pos))
        return 0;
    int raised = 0;
    for (int k = 0; k < kHandSlots; ++k)
        if (m_held[pos][k].present && rules::CardSuitOf(m_held[pos][k].id) == suit) {
            SetCardRaised(pos, k, 1);
            ++raised;
        }
    return raised;
}

int CCardArea::HitTestCard(int x, int y) const {
    // Later slots are drawn over earlier ones, so the topmost card is the highest slot that holds the point.
    for (int k = kHandSlots - 1; k >= 0; --k) {
        const CardSlot& card = m_held[POS_BOTTOM][k];
        if (card.present && card.clickable && x >= card.x && x < card.x + kCardWidth && y >= card.y &&
            y < card.y + kCardHeight)
            return k;
    }
    return -1;
}

} // namespace client
