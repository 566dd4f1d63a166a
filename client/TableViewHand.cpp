// The hand from the table's side: entering, getting ready, the start of a hand, the turn and banker
// buttons, and the player's own plays and passes.

#include "client/TableView.h"

#include "client/MainApp.h"
#include "client/MainNotify.h"
#include "framework/GameFrameWnd.h"
#include "platform/ui/Messages.h"
#include "resources/TableViewDialog.h"

#include <QApplication>

namespace client {

namespace {

constexpr int SND_REJECTED = 2005;
// How long the main window flashes when the own turn comes while it is in the background.
constexpr int kTurnAlertMs = 500;

// The real cards of a list in their order, the rest -1: nothing else of what the server sent is used.
CardList CardsOnly(const CardList& list) {
    CardList cards;
    CCardArea::ClearCardList(cards);
    std::size_t n = 0;
    for (const int id : list)
        if (rules::IsCardId(id))
            cards[n++] = id;
    return cards;
}

} // namespace

CardList CTableView::CheckedCards(const CardList& ids) {
    return CardsOnly(ids);
}

// ---- Entering and getting ready.

platform::LRESULT CTableView::OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) {
    m_seatPanel.FillSeats();
    const bool lookOn = m_mainApp.IsLookOn() != 0;
    // A player back between two hands has nothing to resume and needs the start button like anyone else.
    const bool resuming = m_mainApp.IsResumingGame() != 0 && GetRoundInfo().GameData().stateBits != 0;
    if (resuming || lookOn)
        RestoreTable();
    if (!lookOn && !resuming) {
        m_cardArea.ShowDealPile();
        if (m_mainApp.IsAutoReady())
            m_seatPanel.SetWaitFlag();
        else
            m_mainApp.ShowControl(m_btnStart, 1);
    }
    if (lookOn)
        ShowView(m_btnLookCards, platform::SW_SHOW);
    update();
    return 0;
}

void CTableView::RestoreTable() {
    m_cardArea.RestoreFromGameData();
    m_seatPanel.RefreshInGame();
    update();
}

void CTableView::RefreshSeats() {
    m_seatPanel.FillSeats();
    update();
}

framework::TableRequest CTableView::MakeTableRequest() const {
    framework::TableRequest body{};
    body.header = framework::RequestHeader{m_mainApp.GetUserId(), m_mainApp.GetRoomId(), m_mainApp.GetTableNo(),
                                           m_mainApp.GetChairNo()};
    return body;
}

void CTableView::OnStart() {
    if (m_mainApp.IsLookOn() || m_btnStart->isHidden())
        return;
    m_leaveAllowance.Reset();
    const framework::TableRequest body = MakeTableRequest();
    std::string text;
    if (!m_requests->SendStartGame(text, body)) {
        m_mainApp.ShowMessageBox(text, framework::MB_OK | framework::MB_ICONINFORMATION);
        platform::PostMessage(m_mainApp.GetMainWnd(), platform::WM_CLOSE);
        return;
    }
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 5);
    m_mainApp.ShowControl(m_btnStart, 0);
    // The own chair is ready at once, with the same chat line and seat mark the others will see; a table
    // outside the main window marks only its seat.
    auto* notify = dynamic_cast<CMainNotify*>(m_mainApp.GetNotify());
    framework::CGameFrameWnd* frame = m_mainApp.GetMainFrame();
    if (notify != nullptr && frame != nullptr && frame->GetTableView() == this)
        notify->OnPlayerReady(framework::BytesOf(body));
    else if (const auto push = ReadyPush::Parse(framework::BytesOf(body)))
        OnPlayerReady(*push);
    repaint(m_seatPanel.GetReadyRect(m_mainApp.GetChairNo()));
}

void CTableView::OnPlayerReady(const ReadyPush& push) {
    m_seatPanel.MarkReady(push.chair);
    repaint(m_seatPanel.GetReadyRect(push.chair));
}

// ---- A hand starts.

void CTableView::OnGameStart() {
    platform::KillTimer(GetSafeHwnd(), TIMER_OFFLINE_WAIT);
    m_waitedChair = -1;
    m_bankerKnown = 0;
    // A hand the server started on its own (an auto-ready room) leaves no start button behind.
    m_mainApp.ShowControl(m_btnStart, 0);
    m_cardArea.LayoutDealPile();
    m_cardArea.ResetHandLayout();
    update();
    m_seatPanel.Reset();
    m_cardArea.StartDeal();
    update();
}

// ---- The turn's buttons.

void CTableView::ShowTurnButtons(int show) {
    if (m_mainApp.IsLookOn())
        show = 0;
    m_mainApp.ShowControl(m_btnPass, show);
    m_mainApp.ShowControl(m_btnPlay, show);
    if (show == 0)
        return;
    if (m_autoPlay)
        platform::SetTimer(GetSafeHwnd(), TIMER_AUTO_PLAY_STEP, kAutoPlayStepMs);
    if (QWidget* main = window(); main != nullptr && !main->isActiveWindow())
        QApplication::alert(main, kTurnAlertMs);
}

void CTableView::UpdatePlayButton() {
    m_btnPlay->setEnabled(CanPlay());
}

void CTableView::UpdatePassButton() {
    m_btnPass->setEnabled(CanPass());
}

void CTableView::ShowBankerButtons(int show) {
    if (m_mainApp.IsLookOn())
        return;
    for (int index = 0; index < 3; ++index)
        m_mainApp.ShowControl(BankerButton(index), show);
}

void CTableView::OnBankerChoice(int choice) {
    ShowBankerButtons(0);
    m_requests->SendBankerChoice(choice);
}

void CTableView::MoveClockTo(int position, int freeLead) {
    m_seatPanel.StartClock(position);
    m_seatPanel.SetFreeLead(freeLead != 0 ? 1 : 0);
    m_seatPanel.TickClock();
    m_cardArea.ErasePlayed(position);
}

void CTableView::BeginOwnTurn(int freeLead) {
    ShowTurnButtons(1);
    UpdatePlayButton();
    UpdatePassButton();
    if (freeLead == 0)
        m_cardArea.CheckUnbeatable();
    if (m_seatPanel.IsHosted())
        m_seatPanel.SetClockSeconds(GetRoundInfo().GetHostedTurnSeconds());
}

// ---- The own play and pass.

void CTableView::PlaySelectedCards() {
    // The server may name the cards it wants instead; that is followed a few times, then the table is
    // fetched afresh rather than asking forever.
    for (int rejections = 0;;) {
        if (m_mainApp.IsLookOn() || !CanPlay())
            return;
        ShowBankerButtons(0);
        CardList play;
        CCardArea::ClearCardList(play);
        if (m_cardArea.GetSelectedCards(POS_BOTTOM, play) == 0)
            return;
        CardList rejected;
        CCardArea::ClearCardList(rejected);
        int nextChair = -1;
        int freeLead = m_seatPanel.IsFreeLead();
        m_requests->SendPlayCards(play, rejected, nextChair, freeLead);
        if (nextChair >= 0 && nextChair < kChairCount) {
            FinishOwnPlay(play, nextChair, freeLead);
            return;
        }
        const CardList wanted = CardsOnly(rejected);
        if (CCardArea::CountCardList(wanted) == 0 || ++rejections >= kMaxRejections) {
            ResyncGameData();
            return;
        }
        m_cardArea.RaiseCards(POS_BOTTOM, wanted);
        RedrawOwnHand();
        m_mainApp.PlaySound(SND_REJECTED, 4);
    }
}

void CTableView::FinishOwnPlay(const CardList& played, int nextChair, int freeLead) {
    ShowTurnButtons(0);
    repaint(CRoundInfo::GetPanelRect());
    CardList rest;
    const int left = m_cardArea.GetUnselectedCards(POS_BOTTOM, rest);
    m_cardArea.SetHand(POS_BOTTOM, left, rest);
    RedrawOwnHand();
    m_seatPanel.RedrawSeat(POS_BOTTOM);
    if (m_cardArea.PlayCardsSound(played, 5))
        m_bankerKnown = 1;
    m_seatPanel.CheckBankerCard(played.data(), m_seatPanel.GetOwnChair());
    m_seatPanel.EraseClock(POS_BOTTOM);
    m_cardArea.SetPlayedCards(POS_BOTTOM, CCardArea::CountCardList(played), played);
    m_cardArea.RedrawPlayed(POS_BOTTOM);
    MoveClockTo(m_seatPanel.ChairToPosition(nextChair), freeLead);
}

void CTableView::PassTurn() {
    m_cardArea.KillUnbeatableTimer();
    if (m_mainApp.IsLookOn() || !IsOwnTurn() || m_seatPanel.IsFreeLead())
        return;
    ShowBankerButtons(0);
    int nextChair = -1;
    int freeLead = 0;
    m_requests->SendPass(nextChair, freeLead);
    if (nextChair < 0 || nextChair >= kChairCount) {
        ResyncGameData();
        return;
    }
    ShowTurnButtons(0);
    m_mainApp.PlaySound(SND_BUTTON_CLICK, 4);
    m_seatPanel.EraseClock(POS_BOTTOM);
    const int position = m_seatPanel.ChairToPosition(nextChair);
    MoveClockTo(position, freeLead);
    if (freeLead)
        m_cardArea.ClearOtherPlayed(position);
    if (nextChair == m_seatPanel.GetOwnChair()) {
        ShowTurnButtons(1);
        UpdatePlayButton();
        UpdatePassButton();
        if (m_seatPanel.IsHosted())
            m_seatPanel.SetClockSeconds(GetRoundInfo().GetHostedTurnSeconds());
    }
    m_mainApp.PlaySound(kPassSound, 5);
}

} // namespace client
