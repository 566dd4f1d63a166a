// What the other chairs do, as the server pushes it: plays and passes, cards laid open, the banker
// becoming known, the onlooker's look at the watched hand, leave requests, and players coming and going.

#include "client/TableView.h"

#include "client/AdvertView2.h"
#include "client/MainApp.h"
#include "client/MainFrame.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"

#include <cstdio>

namespace client {

namespace {

// The handlers turn the server's chair numbers into positions on this table and pass pushed card
// ids through CheckedCards before showing them. A play or a pass cancels any pending action for a
// chair, moves the clock with MoveClockTo and, when the turn has come to the own chair, goes on to
// BeginOwnTurn. An onlooker's request to see the hand goes out from OnLookCardsButton; the cards
// arrive in OnOnlookerCards, and a refusal in OnLookCardsAnswer turns the hand face down again.
constexpr int SND_SHOW_CARDS = 2005;
constexpr int SND_LOOK_CARDS = 2009;
constexpr unsigned kVisiblePlayPauseMs = 500;
constexpr unsigned kShowCardsPauseMs = 2000;
constexpr int kLookRequestColor = 2906200;

} // namespace

// Returns whether the mark changed. The first move the server makes for a chair sets the mark and
// gives true, a second gives false; the chair's next move of its own clears the mark and gives
// true again.
bool CTableView::UpdateOfflineMark(int chair, bool bySystem) {
    if (bySystem) {
        const bool changed = m_seatPanel.IsOffline(chair) == 0;
        m_seatPanel.SetOfflineMark(chair, 1);
        return changed;
    }
    if (m_seatPanel.IsOffline(chair) == 0)
        return false;
    m_seatPanel.SetOfflineMark(chair, 0);
    // The chair is acting for itself again, so OnOfflineWaitTick must stop reporting it.
    if (chair == m_waitedChair)
        m_waitedChair = -1;
    return true;
}

void CTableView::OnCardsPlayed(const PlayCardsPush& push) {
    const int position = m_seatPanel.ChairToPosition(push.chair);
    const int next = m_seatPanel.ChairToPosition(push.nextChair);
    // Both chairs must have a position before anything is touched, otherwise the cards would
    // change without the clock moving on.
    if (position < 0 || next < 0)
        return;
    // The chair has moved, so a play or pass still waiting to be sent on its behalf must not go
    // out.
    m_cardArea.KillActTimer();
    ShowTurnButtons(0);
    // Real card ids move to the front and the rest become -1: if only 5 and 9 are real, 5, -1, 9
    // becomes 5, 9, -1 and the count below is 2.
    const CardList played = CheckedCards(push.cards.ids);
    const int count = CCardArea::CountCardList(played);
    UpdateOfflineMark(push.chair, push.bySystem);
    m_seatPanel.EraseClock(position);
    // The clock moves on before the pause below, so the next chair is already shown as being on
    // turn while the played cards stand out.
    MoveClockTo(next, push.freeLead);
    // AutoPlayStep reads this chair to judge whether the last play was a partner's.
    m_cardArea.SetLastPlayChair(push.chair);
    m_cardArea.SetLastPlay(played);
    CardList hand;
    if (m_cardArea.IsHandFaceUp(position)) {
        // The remaining cards are worked out into a separate list first, so the hand on the table
        // stays whole while the played cards are raised in it.
        m_cardArea.HandWithout(position, hand, played);
        // The cards stand out of the hand for a moment before they go.
        m_cardArea.RaiseCards(position, played);
        m_cardArea.RedrawPosition(position);
        platform::BlockingSleep(kVisiblePlayPauseMs);
    } else {
        m_cardArea.MakeHiddenHand(position, played, hand);
    }
    // The number of cards left comes from the server, while the cards themselves come from the
    // list made above.
    m_cardArea.SetHand(position, push.cardsLeft, hand);
    m_cardArea.SortHand(position);
    m_cardArea.RedrawPosition(position);
    m_seatPanel.RedrawSeat(position);
    m_cardArea.ErasePlayedDisplay(position);
    m_cardArea.SetPlayedCards(position, count, played);
    m_cardArea.RedrawPlayed(position);
    // A true result marks the banker as known, which IsPartnerPlay takes into account;
    // FinishOwnPlay does the same for the own cards.
    if (m_cardArea.PlayCardsSound(played, 4))
        m_bankerKnown = 1;
    m_seatPanel.CheckBankerCard(played.data(), push.chair);
    // A play the server made for this chair while it was away is not the start of the player's own turn.
    if (IsOwnTurn() && !m_mainApp.IsLookOn() && !push.bySystem)
        BeginOwnTurn(push.freeLead);
    if (m_seatPanel.IsOffline(push.chair))
        update();
}

void CTableView::OnPlayerPassed(const PassPush& push) {
    const int position = m_seatPanel.ChairToPosition(push.chair);
    const int next = m_seatPanel.ChairToPosition(push.nextChair);
    if (position < 0 || next < 0)
        return;
    m_cardArea.KillActTimer();
    m_mainApp.PlaySound(kPassSound, 5);
    // A pass changes no cards, so the position is redrawn only when its offline mark changed.
    if (UpdateOfflineMark(push.chair, push.bySystem))
        m_cardArea.RedrawPosition(position);
    m_seatPanel.EraseClock(position);
    MoveClockTo(next, push.freeLead);
    // A free lead starts afresh, so the cards the other positions had played are cleared away.
    if (push.freeLead)
        m_cardArea.ClearOtherPlayed(next);
    if (IsOwnTurn() && !m_mainApp.IsLookOn())
        BeginOwnTurn(push.freeLead);
}

void CTableView::OnShowCards(const ShowCardsPush& push) {
    const int position = m_seatPanel.ChairToPosition(push.chair);
    if (position < 0)
        return;
    m_cardArea.ClearOtherPlayed(position);
    m_cardArea.ErasePlayedDisplay(position);
    const CardList cards = CheckedCards(push.cards.ids);
    m_cardArea.SetPlayedCards(position, CCardArea::CountCardList(cards), cards);
    m_cardArea.RedrawPlayed(position);
    m_mainApp.PlaySound(SND_SHOW_CARDS, 5);
    // Holds this handler for two seconds with the cards already drawn, so they can be seen before
    // anything else here changes the table.
    platform::BlockingSleep(kShowCardsPauseMs);
}

void CTableView::OnBankerShown(int chair) {
    m_seatPanel.MarkBanker(chair, 1);
    m_mainApp.PlaySound(SND_BANKER_CARD, 5);
    m_bankerKnown = 1;
    update();
}

void CTableView::OnPlayerBack(int chair) {
    m_seatPanel.SetOfflineMark(chair, 0);
    // If the clock stands at the returning player, it gets the full turn time; another chair's
    // clock is left alone.
    if (m_seatPanel.ChairToPosition(chair) == m_seatPanel.GetClockPosition())
        m_seatPanel.SetClockSeconds(GetRoundInfo().GetTurnSeconds());
    update();
}

// ---- Onlookers.

void CTableView::OnLookCardsButton() {
    // Asking makes sense only for an onlooker in front of a hand that has cards, is still face
    // down and is not covered by a result.
    if (!m_mainApp.IsLookOn() || m_cardArea.CountCards(POS_BOTTOM) == 0 || m_cardArea.IsHandFaceUp(POS_BOTTOM) ||
        m_resultDlg != nullptr)
        return;
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
    // The button stays disabled until this timer fires in OnTurnTimer, which limits how often the
    // request can be repeated.
    platform::SetTimer(GetSafeHwnd(), TIMER_LOOK_CARDS, kLookCardsMs);
    m_btnLookCards->setEnabled(false);
    m_requests->SendLookCards();
    const std::string name = m_mainApp.GetTables().GetChairDisplayName(m_mainApp.GetChairNo());
    char line[256];
    // snprintf cuts an overlong line to 255 bytes and still terminates it.
    std::snprintf(line, sizeof line, " <c=%d>请求%s给我看牌\r\n", kLookRequestColor, name.c_str());
    m_mainApp.AppendChat(line);
}

void CTableView::OnOnlookerCards(const OnlookerCardsPush& push) {
    const int position = m_seatPanel.ChairToPosition(push.chair);
    // The cards must fit the hand as it stands: a push with 12 cards for a hand of 13 is ignored.
    if (position < 0 || push.cards.count != m_cardArea.CountCards(position))
        return;
    const CardList cards = CheckedCards(push.cards.ids);
    m_cardArea.ReplaceHandIds(position, cards);
    if (CCardArea::CountCardList(cards) == m_cardArea.CountCards(position))
        m_cardArea.SortHand(position);
    m_cardArea.SetHandHidden(position, 0);
    m_cardArea.RedrawPosition(position);
    ShowSortButtons(1);
    m_mainApp.PlaySound(SND_LOOK_CARDS, 5);
}

void CTableView::OnLookCardsAnswer(const LookAnswerPush& push) {
    // Only a refusal addressed to this onlooker has an effect, and only while the hand is open; an
    // allowing answer changes nothing here.
    if (!m_mainApp.IsLookOn() || push.onlookerUserId != m_mainApp.GetUserId() || push.allowed ||
        !m_cardArea.IsHandFaceUp(POS_BOTTOM))
        return;
    m_cardArea.SetHandHidden(POS_BOTTOM, 1);
    // Selected cards are put back too, so that none stays raised in a hand that is face down
    // again.
    m_cardArea.ClearSelection(POS_BOTTOM, 0);
    m_cardArea.RedrawPosition(POS_BOTTOM);
    ShowSortButtons(0);
    m_mainApp.PlaySound(SND_LOOK_CARDS, 5);
}

// ---- Leave requests.

void CTableView::OnLeaveRequest(framework::ConstBytes data) {
    m_leaveOwner.OnLeaveRequest(data);
}

void CTableView::OnLeaveResult(framework::ConstBytes data) {
    const std::string line = m_leaveOwner.OnLeaveResult(data);
    if (!line.empty())
        m_mainApp.AppendChat(line);
}

// ---- Players coming and going.

namespace {

// Does nothing when the table is shown outside the main window or that window has no scoreboard.
void RefreshScoreboard(CMainApp& app) {
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainFrame());
    if (frame != nullptr && frame->GetAdvertView() != nullptr)
        frame->GetAdvertView()->RefreshScoreboard();
}

} // namespace

void CTableView::OnPlayerArrive(framework::PlayerInfo& player) {
    const int position = m_seatPanel.ChairToPosition(player.chair);
    if (position < 0)
        return;
    m_seatPanel.SetSeatName(position, player.UserName());
    // In an auto-ready room OnGameEntered shows no start button, so a player counts as ready on
    // arrival.
    if (m_mainApp.IsAutoReady())
        m_seatPanel.MarkReady(player.chair);
    m_seatPanel.RedrawSeat(position);
    RefreshScoreboard(m_mainApp);
}

void CTableView::OnPlayerLeave(framework::PlayerInfo& player) {
    const int position = m_seatPanel.ChairToPosition(player.chair);
    if (position < 0)
        return;
    m_seatPanel.SetSeatName(position, std::string());
    m_seatPanel.RedrawSeat(position);
    RefreshScoreboard(m_mainApp);
}

} // namespace client
