#include "client/TableView.h"

#include "client/AdvertView2.h"
#include "client/ChatView.h"
#include "client/MainApp.h"
#include "client/MainFrame.h"
#include "client/RoundInfo.h"

namespace client {

namespace {

// The panes beside the table exist only inside the main window; a table shown alone has none.
CMainFrame* MainFrameOf(CMainApp& app) {
    return dynamic_cast<CMainFrame*>(app.GetMainFrame());
}

} // namespace

CTableViewDealHooks::CTableViewDealHooks(CTableView& view) : m_view(view) {
    m_view.m_cardArea.SetDealHooks(this);
}

void CTableViewDealHooks::StartTurnClock(int position, int seconds, bool freeLead) {
    CSeatPanel& seats = m_view.GetSeatPanel();
    seats.StartClock(position);
    seats.SetClockSeconds(seconds);
    seats.SetClockActive(1);
    seats.SetClockWarning(1);
    seats.SetFreeLead(freeLead ? 1 : 0);
}

void CTableViewDealHooks::MarkBanker(int chair) {
    m_view.GetSeatPanel().MarkBanker(chair, 1);
    m_view.m_bankerKnown = 1;
}

void CTableViewDealHooks::SetSeatScores(int chair, int boutScore, int total) {
    CSeatPanel& seats = m_view.GetSeatPanel();
    seats.SetBoutScore(chair, boutScore);
    seats.SetTotal(chair, total);
}

void CTableViewDealHooks::RefreshScoreboard(const std::array<int, 3>& boutScores, const std::array<int, 3>& totals) {
    CMainFrame* frame = MainFrameOf(m_view.GetMainApp());
    if (frame == nullptr || frame->GetAdvertView() == nullptr)
        return;
    CAdvertView2::ChairScores bout{};
    CAdvertView2::ChairScores total{};
    for (std::size_t chair = 0; chair < bout.size() && chair < boutScores.size(); ++chair) {
        bout[chair] = boutScores[chair];
        total[chair] = totals[chair];
    }
    frame->GetAdvertView()->SetScores(bout, total);
}

void CTableViewDealHooks::ShowBoutLine() {
    if (CMainFrame* frame = MainFrameOf(m_view.GetMainApp()); frame != nullptr && frame->GetChatPane() != nullptr)
        frame->GetChatPane()->ShowBoutLine();
}

void CTableViewDealHooks::ShowPlayerControls() {
    m_view.ShowSortButtons(1);
    // Automatic play never carries over into a new hand or a rebuilt one: its banner goes, and the button
    // that switches it on is the one shown.
    CMainApp& app = m_view.GetMainApp();
    const bool bannerWasShown = m_view.GetCardArea().IsAutoPlay() != 0;
    m_view.GetCardArea().SetAutoPlay(0);
    app.ShowControl(m_view.AutoPlayOffButton(), 0);
    app.ShowControl(m_view.AutoPlayOnButton(), 1);
    m_view.m_autoPlay = 0;
    if (bannerWasShown)
        m_view.update(m_view.GetBannerRect());
}

void CTableViewDealHooks::ShowTurnButtons() {
    m_view.ShowTurnButtons(1);
    m_view.UpdatePlayButton();
    m_view.UpdatePassButton();
}

void CTableViewDealHooks::ShowBankerButtons() {
    // The banker's choice is the seated player's; an onlooker watching that chair never gets the buttons.
    m_view.ShowBankerButtons(1);
}

void CTableViewDealHooks::StartStakeSlide(int /*startX*/) {
    // The panel works out the same start from the table's width itself.
    m_view.GetMainApp().GetRoundInfo().StartSlide();
}

void CTableViewDealHooks::RequestOwnCards() {
    m_view.GetMainApp().GetMainConnection().RequestOwnCards();
}

} // namespace client
