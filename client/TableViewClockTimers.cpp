// The table's timers: the turn clock and what happens when a turn runs out, acting for a chair whose
// turn ran out, the automatic pass of an unbeatable hand, the wait for an offline player, and automatic
// play switched on and off.

#include "client/TableView.h"

#include "client/MainApp.h"
#include "client/TableViewAuto.h"
#include "platform/ui/Messages.h"
#include "resources/TableViewDialog.h"

namespace client {

// Timer ids pass through two switches: OnTimer takes the notice fade and the stake slide and hands
// every other id to OnTurnTimer. A clock tick that ends a turn either plays or passes at once, or
// arms a delayed timer to act for the chair on the clock. The delayed handlers kill their timer
// first and then check the table again, because the turn may have moved while they waited.
// Automatic play also runs one step per shot, and ShowTurnButtons arms the next.
void CTableView::OnTimer(platform::UINT_PTR id) {
    switch (id) {
    case TIMER_NOTICE_FADE: OnNoticeFadeTick(); break;
    case TIMER_STAKE_SLIDE: m_mainApp.GetRoundInfo().SlideStep(); break;
    default: OnTurnTimer(id); break;
    }
}

void CTableView::OnTurnTimer(platform::UINT_PTR id) {
    switch (id) {
    case framework::TIMER_GAME_CLOCK: OnClockTick(); break;
    case TIMER_LOOK_CARDS:
        platform::KillTimer(GetSafeHwnd(), TIMER_LOOK_CARDS);
        m_btnLookCards->setEnabled(true);
        break;
    case TIMER_UNBEATABLE_PASS: OnUnbeatableTimer(); break;
    case TIMER_ACT_FOR_CHAIR: OnActTimer(); break;
    case TIMER_AUTO_PLAY_STEP:
        // One shot makes one step. The flag is tested here because StopAutoPlay and ClearAutoPlay
        // clear m_autoPlay without killing this timer, so a last shot can still arrive.
        platform::KillTimer(GetSafeHwnd(), TIMER_AUTO_PLAY_STEP);
        if (m_autoPlay)
            AutoPlayStep();
        break;
    case TIMER_OFFLINE_WAIT: OnOfflineWaitTick(); break;
    default: break;
    }
}

// ---- The turn clock.

void CTableView::OnClockTick() {
    if (TickTurnClock(m_seatPanel, m_mainApp))
        OnClockExpired();
}

void CTableView::OnClockExpired() {
    const TurnClock& clock = m_seatPanel.Clock();
    switch (DecideClockExpiry(clock, m_mainApp.IsLookOn() != 0, GetClockTimerId() != 0,
                              GetRoundInfo().IsPlaying() != 0)) {
    case ClockExpiry::Nothing: return;
    case ClockExpiry::ActLater:
        // The timer id and the position are stored together, so that OnActTimer can tell whether
        // the clock still stands at the chair it was armed for.
        m_cardArea.SetActTimer(platform::SetTimer(GetSafeHwnd(), TIMER_ACT_FOR_CHAIR, kActForChairMs), clock.position);
        return;
    // Keeps the timer id already stored and replaces only the position.
    case ClockExpiry::Remember: m_cardArea.SetActTimer(m_cardArea.GetActTimer(), clock.position); return;
    case ClockExpiry::PlayLead:
        // The lead card has to be selected first: PlaySelectedCards sends the selected cards and
        // returns without a request when there are none.
        m_cardArea.SelectLeadCard(POS_BOTTOM);
        PlaySelectedCards();
        break;
    case ClockExpiry::Pass: PassTurn(); break;
    }
    // Counts only PlayLead and Pass; the other outcomes have already returned.
    GetRoundInfo().CountTimeout(*this);
}

void CTableView::OnActTimer() {
    platform::KillTimer(GetSafeHwnd(), TIMER_ACT_FOR_CHAIR);
    const int position = m_cardArea.GetActPosition();
    // Drops a late shot. If it was armed for position 2 and a push has since moved the clock to 0,
    // nothing is sent.
    if (m_cardArea.GetActTimer() == 0 || m_seatPanel.GetClockPosition() != position)
        return;
    m_cardArea.KillActTimer();
    // Decided again from the present clock, since this runs kActForChairMs after the turn ran out.
    const ChairAct act =
        DecideActForChair(m_seatPanel.Clock(), position, m_mainApp.IsLookOn() != 0, GetClockTimerId() != 0);
    const int chair = m_seatPanel.PositionToChair(position);
    if (chair < 0 || act == ChairAct::Nothing)
        return;
    if (act == ChairAct::Play)
        m_requests->SendPlayForChair(chair);
    else
        m_requests->SendPassForChair(chair);
}

void CTableView::OnUnbeatableTimer() {
    platform::KillTimer(GetSafeHwnd(), TIMER_UNBEATABLE_PASS);
    // PassTurn and ResetTable both cancel the pending pass through KillUnbeatableTimer, so a
    // stored id of zero means there is nothing left to do.
    if (m_cardArea.GetUnbeatableTimer() == 0)
        return;
    m_cardArea.KillUnbeatableTimer();
    if (GetClockTimerId() != 0)
        PassTurn();
}

// ---- The wait for an offline player.

void CTableView::OnPlayerOffline(int chair) {
    const int position = m_seatPanel.ChairToPosition(chair);
    if (position < 0)
        return;
    // OnOfflineWaitTick names this chair in its requests. A new hand, or a play or pass the chair
    // makes itself, sets it back to -1 and so ends them.
    m_waitedChair = chair;
    m_seatPanel.TickClock();
    StartClock();
    m_seatPanel.StartWaitClock(position, kOfflineWaitSeconds);
    platform::SetTimer(GetSafeHwnd(), TIMER_OFFLINE_WAIT, kOfflineWaitTickMs);
    m_seatPanel.SetOfflineMark(chair, 1);
    m_seatPanel.RedrawSeat(position);
    update();
}

void CTableView::OnOfflineWaitTick() {
    const TurnClock& clock = m_seatPanel.Clock();
    if (clock.seconds < 0)
        return;
    m_seatPanel.TickClock();
    // Asked again every second until a push moves the game on.
    if (IsOfflineTimeoutDue(clock) && m_waitedChair >= 0)
        m_requests->SendOfflineTimeout(m_waitedChair);
}

// ---- Automatic play.

void CTableView::OnAutoPlayOn() {
    m_cardArea.SetAutoPlay(1);
    m_mainApp.ShowControl(m_btnAutoPlayOn, 0);
    m_mainApp.ShowControl(m_btnAutoPlayOff, 1);
    StartAutoPlay();
    update(GetBannerRect());
}

void CTableView::OnAutoPlayOff() {
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
    StopAutoPlay();
    update(GetBannerRect());
}

// The first step comes after a delay and does nothing outside the own turn; later turns arm the
// timer in ShowTurnButtons.
void CTableView::StartAutoPlay() {
    m_mainApp.PlaySound(SND_AUTO_PLAY, 5);
    m_autoPlay = 1;
    platform::SetTimer(GetSafeHwnd(), TIMER_AUTO_PLAY_STEP, kAutoPlayStepMs);
}

void CTableView::StopAutoPlay() {
    if (m_mainApp.IsLookOn())
        return;
    m_cardArea.SetAutoPlay(0);
    m_mainApp.ShowControl(m_btnAutoPlayOff, 0);
    m_mainApp.ShowControl(m_btnAutoPlayOn, 1);
    m_autoPlay = 0;
}

// Hides both buttons, where StopAutoPlay offers the on button again. ResetTable uses this, and
// ShowPlayerControls brings the on button back with the next hand.
void CTableView::ClearAutoPlay() {
    m_cardArea.SetAutoPlay(0);
    m_mainApp.ShowControl(m_btnAutoPlayOn, 0);
    m_mainApp.ShowControl(m_btnAutoPlayOff, 0);
    m_autoPlay = 0;
}

void CTableView::PostAutoPlayOn() {
    // Posted rather than called, so the switch happens when the message is handled and not inside
    // the caller.
    platform::PostMessage(GetSafeHwnd(), platform::WM_COMMAND, static_cast<platform::WPARAM>(resources::IDC_AUTO_PLAY_ON));
}

void CTableView::SetHosted() {
    m_seatPanel.SetHosted(1);
}

bool CTableView::IsPartnerPlay(int chair) const {
    return client::IsPartnerPlay(m_bankerKnown != 0, m_seatPanel.GetOwnChair(), GetRoundInfo().GameData().banker,
                                 chair);
}

void CTableView::AutoPlayStep() {
    // The table may have changed between arming the timer and this step, so the turn is checked
    // again.
    if (m_mainApp.IsLookOn() || !GetRoundInfo().IsPlaying() || !IsOwnTurn())
        return;
    const bool partner = IsPartnerPlay(m_cardArea.GetLastPlayChair());
    const AutoTurn turn =
        ChooseAutoTurn(m_cardArea, m_seatPanel.IsFreeLead() != 0, partner, [this] { return CanPlay(); });
    RedrawOwnHand();
    if (turn == AutoTurn::Play)
        PlaySelectedCards();
    else
        PassTurn();
}

} // namespace client
