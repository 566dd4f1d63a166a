// The end of a hand and the table going back to idle: the result on the table and in its dialog, the
// preparation of the next hand, the resynchronisation after a turn the server did not answer, and the
// reset the framework asks for.

#include "client/TableView.h"

#include "client/AdvertView2.h"
#include "client/MainApp.h"
#include "client/MainFrame.h"
#include "client/ResultDlg.h"
#include "platform/ui/Messages.h"

namespace client {

namespace {

constexpr int kMultiplierHalf = 1;
constexpr int kMultiplierAll = 2;
constexpr int kMultiplierLaidOpen = 4;

// The kind of the result as the own change and the result's multiplier tell it; empty for a plain one.
QString ResultKind(int ownChange, int multiplier) {
    if (ownChange == 0)
        return {};
    const bool won = ownChange > 0;
    switch (multiplier) {
    case kMultiplierHalf: return won ? QStringLiteral("赢一半") : QStringLiteral("输一半");
    case kMultiplierAll: return won ? QStringLiteral("赢全红") : QStringLiteral("输全红");
    case kMultiplierLaidOpen: return won ? QStringLiteral("摆牌赢全红") : QStringLiteral("摆牌输全红");
    default: return {};
    }
}

} // namespace

CAdvertView2* CTableView::Scoreboard() const {
    auto* frame = dynamic_cast<CMainFrame*>(m_mainApp.GetMainFrame());
    return frame != nullptr ? frame->GetAdvertView() : nullptr;
}

void CTableView::OnGameOver(const rules::GameResult& result) {
    ResetTable();
    for (int chair = 0; chair < kChairCount; ++chair) {
        const int position = m_seatPanel.ChairToPosition(chair);
        if (position < 0)
            continue;
        CardList ids;
        CCardArea::ClearCardList(ids);
        std::copy(std::begin(result.heldCards[chair]), std::end(result.heldCards[chair]), ids.begin());
        m_cardArea.ReplaceHandIds(position, CheckedCards(ids));
        m_cardArea.SortHand(position);
        m_cardArea.SetHandHidden(position, 0);
        m_cardArea.RedrawPosition(position);
    }
    m_mainApp.PlaySound(SND_RESULT_WIN, 1);
    m_seatPanel.EraseClock(m_seatPanel.GetClockPosition());
    m_seatPanel.SetClockShown(0);
    GetRoundInfo().GameData().stateBits = 0;
    if (CAdvertView2* board = Scoreboard()) {
        board->SetScores(result);
        board->RefreshScoreboard();
    }
    ShowGameResult(result);
}

void CTableView::ShowGameResult(const rules::GameResult& result) {
    for (const int position : {POS_LEFT, POS_RIGHT, POS_BOTTOM}) {
        const int chair = m_seatPanel.PositionToChair(position);
        if (chair < 0 || chair >= kChairCount)
            continue;
        const int change = result.scoreChange[chair];
        m_seatPanel.SetBoutScore(chair, change);
        m_seatPanel.SetTotal(chair, m_seatPanel.GetTotal(chair) + change);
        m_seatPanel.RedrawSeat(position);
    }
    const int own = m_seatPanel.GetOwnChair();
    const int ownChange = own >= 0 && own < kChairCount ? result.scoreChange[own] : 0;
    m_mainApp.PlaySound(ownChange > 0 ? SND_RESULT_WIN : SND_RESULT_LOSE, 5);
    // One result at a time: a new one replaces the dialog still open.
    if (m_resultDlg != nullptr)
        delete m_resultDlg.data();
    auto* dialog = new CResultDlg(m_mainApp, this);
    dialog->SetScores(result);
    dialog->SetSoundId(ownChange < 0 ? SND_RESULT_LOSE : SND_RESULT_WIN);
    dialog->SetTitle(CResultDlg::MakeTitle(GetRoundInfo().GetBout(), ResultKind(ownChange, result.multiplier)));
    dialog->SetCloseHandler([this, dialog] {
        if (m_resultDlg == dialog)
            m_resultDlg = nullptr;
        dialog->deleteLater();
        PrepareNextGame();
    });
    m_resultDlg = dialog;
    if (!dialog->Create()) {
        m_resultDlg = nullptr;
        delete dialog;
        return;
    }
    dialog->CenterOver(*this);
}

void CTableView::PrepareNextGame() {
    // A hand that has already begun again is not undone by a late OK.
    if (GetClockTimerId() != 0)
        return;
    rules::GameData& data = GetRoundInfo().GameData();
    data.word176 = -1;
    data.word180 = -1;
    for (auto& group : data.chairGroups) {
        group[0] = group[1] = group[2] = -1;
        group[3] = 0;
    }
    m_cardArea.LayoutDealPile();
    m_cardArea.ResetPlayedLayout();
    m_cardArea.ResetHandLayout();
    m_cardArea.ShowDealPile();
    m_seatPanel.ClearClock();
    m_seatPanel.ClearSeatMarks();
    m_seatPanel.ShowReadyPictures();
    platform::KillTimer(GetSafeHwnd(), TIMER_STAKE_SLIDE);
    GetRoundInfo().HidePanel();
    update();
    if (!m_mainApp.IsLookOn()) {
        m_mainApp.ShowControl(m_btnStart, 1);
        m_btnStart->setFocus();
    }
}

void CTableView::ResyncGameData() {
    ResetTable();
    if (m_requests->RequestGameData()) {
        RestoreTable();
        m_leaveAllowance.Restore(GetRoundInfo().GameData());
        return;
    }
    // Without the server's table this client can only start again; the framework relaunches it on exit.
    m_mainApp.SetRelaunch(1);
    m_mainApp.CloseConnection();
    platform::PostMessage(m_mainApp.GetMainWnd(), platform::WM_CLOSE);
}

void CTableView::ResetTable() {
    m_seatPanel.MarkBanker(GetRoundInfo().GameData().banker, 1);
    m_bankerKnown = 1;
    ClearAutoPlay();
    update();
    ShowSortButtons(0);
    StopClock();
    m_cardArea.KillActTimer();
    m_cardArea.KillUnbeatableTimer();
    ShowTurnButtons(0);
    m_leaveOwner.Reset();
    m_seatPanel.ClearReadyMarks();
    m_selectToggles.fill(0);
}

} // namespace client
