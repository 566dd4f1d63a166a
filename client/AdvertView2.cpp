/*
 * Swaps an HTML page and a score list under a tab strip by polling the strip's selection. Mouse
 * moves and the return timer change that selection, and the 50 ms timer turns it into visibility
 * through ShowPage. The list is never updated in place: new scores, a changed number of seated
 * players or a resize lead to DestroyScoreboard followed by BuildScoreboard, which reads the
 * stored scores and the names in the app's player tables. A fresh list starts hidden, so the tabs
 * timer must be running for it to appear. m_rows links the steps, because it tells
 * RefreshScoreboard whether the list still matches the table.
 */
#include "client/AdvertView2.h"

#include "framework/CommMessages.h"
#include "framework/GameApp.h"

#include "resources/AdvertDialog.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include "controls/QtColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace client {

namespace {

// COLORREF keeps blue in the high byte and red in the low one, so the list text 0xFF0000 is blue,
// not red.
constexpr controls::COLORREF kPaneColor = 0xE3E5E5;
constexpr controls::COLORREF kListBackground = 0xFFF7F7;
constexpr controls::COLORREF kListText = 0xFF0000;
constexpr int kNameWidth = 130;
constexpr int kSmallNameWidth = 65;
constexpr int kRowHeight = 20;
constexpr int kSmallRowHeight = 18;
// The chairs whose names are counted against the rows; only the first three have a row.
constexpr int kCountedChairs = 6;
// Horizontal span of the second tab in pane pixels; the right edge is exclusive, so x from 63 to
// 123 counts.
constexpr int kHotLeft = 63;
constexpr int kHotRight = 124;

// Only the tab strip is made here; null is the answer for every other dialog item.
QWidget* MakeControl(const platform::DialogItem& item, QWidget* parent) {
    return item.id == resources::IDC_ADVERT_TABS ? new CTabStrip(parent) : nullptr;
}

// A score as the board shows it: a blank where a minus sign would stand.
QString ScoreText(std::int32_t score) {
    // The blank keeps digits aligned with negative scores: 5 becomes " 5", 0 becomes " 0" and -5
    // stays "-5".
    return score >= 0 ? QStringLiteral(" %1").arg(score) : QString::number(score);
}

} // namespace

// MakeControl goes to the base constructor, and the strip is looked up only after that has run.
// The cast leaves m_tabs null when the control is missing or of another type, which is why the
// other methods test it.
CAdvertView2::CAdvertView2(framework::CGameApp& app, QWidget* parent)
    : framework::CAdvertView(app, parent, MakeControl) {
    m_tabs = qobject_cast<CTabStrip*>(platform::GetDlgItem(this, resources::IDC_ADVERT_TABS));
    // The mouse over the second tab is watched here, so moves must reach the pane.
    setMouseTracking(true);
}

void CAdvertView2::OnInitialUpdate() {
    framework::CAdvertView::OnInitialUpdate();
    // A strip that already has items is left alone, so a repeated call adds no second pair of
    // tabs.
    if (!m_tabs || m_tabs->GetItemCount() != 0)
        return;
    m_tabs->InsertItem(kAdvertPageTab, QStringLiteral("Zelvaro"));
    m_tabs->InsertItem(kAdvertScoreTab, QStringLiteral("战绩榜"));
    m_tabs->SetCurSel(kAdvertPageTab);
    m_tabs->ModifyStyle(0, CTabStrip::kStyleTop | CTabStrip::kStyleAutoScroll);
    m_tabs->raise();
}

int CAdvertView2::TabHeight() const {
    return m_tabs ? m_tabs->height() : 0;
}

// Without a strip the height is 0, which makes the rectangle empty, so no point can hit it.
QRect CAdvertView2::ScoreTabHotRect() const {
    return QRect(kHotLeft, 0, kHotRight - kHotLeft, TabHeight());
}

// Page and list are always set to opposite states; either may be missing, as the list is between
// its destruction and rebuilding.
void CAdvertView2::ShowPage(bool page) {
    if (framework::CAdvertHtmlCtrl* html = GetHtmlCtrl())
        html->setVisible(page);
    if (m_list)
        m_list->setVisible(!page);
}

void CAdvertView2::DestroyScoreboard() {
    // Gone at once: the rebuilding that follows looks for it.
    std::unique_ptr<CHoverListCtrl> gone{m_list.data()};
    m_list = nullptr;
}

void CAdvertView2::BuildScoreboard() {
    const int h = TabHeight();
    const bool small = GetApp().IsSmallScreen() != 0;
    auto* list = new CHoverListCtrl(this);
    // The list stays hidden until the next tabs tick finds the score tab selected; showing it here
    // would lay it over the page.
    list->hide();
    list->setFocusPolicy(Qt::TabFocus);
    platform::SetDlgCtrlID(list, 0);
    list->setGeometry(0, h, width(), height() - h);
    m_rows = 0;
    list->AddExtendedStyle(controls::LVS_EX_GRIDLINES | controls::LVS_EX_FULLROWSELECT);
    list->SetRowHeight(small ? kSmallRowHeight : kRowHeight);
    list->SetColors(kListBackground, kListText);

    const int nameWidth = small ? kSmallNameWidth : kNameWidth;
    // The two score columns share what the name leaves: a 330 px list with a 130 px name column
    // gives 100 px each. An odd remainder loses one pixel to the integer division.
    const int numberWidth = (list->width() - nameWidth) / 2;
    list->InsertColumn(0, QStringLiteral("用户名"), controls::LVCFMT_LEFT, nameWidth);
    list->InsertColumn(1, QStringLiteral("上一局"), controls::LVCFMT_CENTER, numberWidth);
    list->InsertColumn(2, QStringLiteral("总输赢"), controls::LVCFMT_CENTER, numberWidth);

    const framework::CPlayerTables& tables = GetApp().GetTables();
    for (int chair = 0; chair < rules::kRecordChairs; ++chair) {
        const std::string name = tables.GetChairPlayerName(chair);
        if (name.empty())
            continue;
        const auto c = static_cast<std::size_t>(chair);
        // Rows are packed while scores stay indexed by chair. With names at chairs 0 and 2 only,
        // the rows are 0 and 1, and row 1 shows the scores at index 2.
        const int row = list->InsertItem(m_rows, QString::fromStdString(name));
        list->SetItemText(row, 1, ScoreText(m_lastHand[c]));
        list->SetItemText(row, 2, ScoreText(m_totals[c]));
        ++m_rows;
    }
    m_list = list;
}

// Restarts the pane's whole cycle: page and list are both hidden at first, and the tabs timer
// shows the selected one on its next tick.
platform::LRESULT CAdvertView2::OnGameEntered(platform::WPARAM wParam, platform::LPARAM lParam,
                                              platform::MessageBlockPtr block) {
    framework::CAdvertView::OnGameEntered(wParam, lParam, std::move(block));
    const platform::HWND self = GetSafeHwnd();
    platform::SetTimer(self, TIMER_ADVERT_TABS, kAdvertTabsMs);
    DestroyScoreboard();
    const int h = TabHeight();
    if (framework::CAdvertHtmlCtrl* html = GetHtmlCtrl()) {
        html->setGeometry(0, h, width(), height());
        html->hide();
    }
    if (!m_list) {
        BuildScoreboard();
        // While chairs are still empty the seats timer polls for new players; a full board needs
        // no polling.
        if (m_rows < rules::kRecordChairs)
            platform::SetTimer(self, TIMER_ADVERT_SEATS, kAdvertSeatsMs);
        else
            platform::KillTimer(self, TIMER_ADVERT_SEATS);
    }
    platform::SetTimer(self, TIMER_ADVERT_RETURN, kAdvertReturnMs);
    return 0;
}

void CAdvertView2::RefreshScoreboard() {
    const framework::CPlayerTables& tables = GetApp().GetTables();
    int seated = 0;
    for (int chair = 0; chair < kCountedChairs; ++chair)
        if (!tables.GetChairPlayerName(chair).empty())
            ++seated;
    // Only the number of names is compared, so one player replacing another between two calls does
    // not cause a rebuild by itself.
    if (seated == m_rows)
        return;
    const platform::HWND self = GetSafeHwnd();
    platform::SetTimer(self, TIMER_ADVERT_TABS, kAdvertTabsMs);
    DestroyScoreboard();
    if (!m_list) {
        BuildScoreboard();
        if (m_rows == rules::kRecordChairs)
            platform::KillTimer(self, TIMER_ADVERT_SEATS);
    }
}

void CAdvertView2::SetScores(const ChairScores& lastHand, const ChairScores& totals) {
    m_lastHand = lastHand;
    m_totals = totals;
    // Forgetting the row count makes RefreshScoreboard see a difference as soon as one chair is
    // named, so new scores are shown even though the same players are seated.
    m_rows = 0;
    RefreshScoreboard();
}

void CAdvertView2::SetScores(const rules::GameResult& result) {
    ChairScores last{}, totals{};
    // std::copy does not check its destination, so the record's score arrays must hold no more
    // than kRecordChairs entries.
    std::copy(std::begin(result.boutScores), std::end(result.boutScores), last.begin());
    std::copy(std::begin(result.runningTotals), std::end(result.runningTotals), totals.begin());
    SetScores(last, totals);
}

void CAdvertView2::SetScores(const rules::GameData& data) {
    ChairScores last{}, totals{};
    std::copy(std::begin(data.boutScores), std::end(data.boutScores), last.begin());
    std::copy(std::begin(data.runningTotals), std::end(data.runningTotals), totals.begin());
    SetScores(last, totals);
}

void CAdvertView2::OnTimer(platform::UINT_PTR id) {
    const platform::HWND self = GetSafeHwnd();
    // A missing strip counts as the page tab, so the branches for the score tab below can use
    // m_tabs without a test.
    const int selected = m_tabs ? m_tabs->GetCurSel() : kAdvertPageTab;
    switch (id) {
    case TIMER_ADVERT_TABS:
        if (selected == kAdvertPageTab) {
            ShowPage(true);
            m_returnPending = false;
        } else if (selected == kAdvertScoreTab) {
            ShowPage(false);
            // This runs every 50 ms while the score tab is selected. The flag lets only the first
            // tick start the five-second timer; restarting it on each tick would keep it from ever
            // running out.
            if (!m_returnPending) {
                m_returnPending = true;
                platform::SetTimer(self, TIMER_ADVERT_RETURN, kAdvertReturnMs);
            }
        }
        break;
    case TIMER_ADVERT_RETURN:
        // Someone reading the board keeps it; the pane looks again five seconds later.
        if (m_list && m_list->IsHovering())
            break;
        platform::KillTimer(self, TIMER_ADVERT_RETURN);
        if (selected == kAdvertScoreTab) {
            ShowPage(true);
            // The selection must go back together with the page, or the next tabs tick would show
            // the scoreboard again.
            m_tabs->SetCurSel(kAdvertPageTab);
            m_returnPending = false;
        }
        break;
    case TIMER_ADVERT_SEATS:
        RefreshScoreboard();
        break;
    default:
        break;
    }
}

int CAdvertView2::OnSize(int type, int cx, int cy) {
    framework::CAdvertView::OnSize(type, cx, cy);
    const int h = TabHeight();
    if (m_tabs)
        m_tabs->setGeometry(0, 0, cx, h);
    if (framework::CAdvertHtmlCtrl* html = GetHtmlCtrl())
        html->setGeometry(0, h, cx, cy);
    if (m_list)
        m_list->setGeometry(0, h, cx, cy - h);
    // The board's columns follow the width: it is made again, and the pane's timers start afresh.
    platform::PostMessage(GetSafeHwnd(), framework::WM_GAME_ENTERED, 0, 0);
    return 0;
}

void CAdvertView2::OnDraw(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, controls::ToQColor(kPaneColor));
}

void CAdvertView2::OnMouseMove(const QPoint& point) {
    // Only the selection changes here; the next tabs tick does the switching and starts the return
    // delay.
    if (m_tabs && ScoreTabHotRect().contains(point))
        m_tabs->SetCurSel(kAdvertScoreTab);
}

void CAdvertView2::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
    framework::CAdvertView::mouseMoveEvent(event);
}

} // namespace client
