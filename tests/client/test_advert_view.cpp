// The advert pane with its scoreboard: rows per seated chair, the scores each chair keeps, the switching
// between page and board by the mouse and by the pane's own timers, and the layout at every size.

#include "support_dialog_fixture.h"

#include "client/AdvertView2.h"

#include "framework/CommMessages.h"
#include "platform/ui/Messages.h"
#include "resources/AdvertDialog.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace client;
using clienttest::SendMouse;

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 200;

// Seats chairs 0 and 2 and leaves chair 1 free, so tests can watch an arrival in the gap. Tick
// takes milliseconds, and the tests depend on its steps adding up exactly.
class AdvertPane : public ::testing::Test, public clienttest::DialogFixture {
protected:
    void SetUp() override {
        app.SetSmallScreen(0);
        Seat(0, 11, "东家");
        Seat(2, 13, "西家");
    }

    // A pane as the frame makes it: sized, initialised, and told that the game was entered.
    std::unique_ptr<CAdvertView2> MakePane(int cx = kWidth, int cy = kHeight) {
        auto pane = std::make_unique<CAdvertView2>(app);
        // The helpers below use isVisible, which is true for a child only while its parents are
        // shown too.
        pane->show();
        pane->OnInitialUpdate();
        pane->resize(cx, cy);
        Settle();
        platform::SendMessage(pane->GetSafeHwnd(), framework::WM_GAME_ENTERED, 0, 0,
                              platform::MakeBlock<std::string>("http://ad.example.com/window/rn.htm"));
        return pane;
    }

    static std::vector<std::vector<QString>> Rows(const CAdvertView2& pane) {
        std::vector<std::vector<QString>> rows;
        // Null when there is no board; the loop then ends at once and the result is empty.
        const CHoverListCtrl* list = pane.Scoreboard();
        for (int r = 0; list && r < list->GetItemCount(); ++r)
            rows.push_back({list->GetItemText(r, 0), list->GetItemText(r, 1), list->GetItemText(r, 2)});
        return rows;
    }

    static bool BoardShown(const CAdvertView2& pane) {
        // Both sides are checked, so a pane showing page and board together, or neither, passes
        // neither BoardShown nor PageShown.
        return pane.Scoreboard() && pane.Scoreboard()->isVisible() && !pane.GetHtmlCtrl()->isVisible();
    }
    static bool PageShown(const CAdvertView2& pane) {
        return pane.GetHtmlCtrl()->isVisible() && (!pane.Scoreboard() || !pane.Scoreboard()->isVisible());
    }
};

TEST_F(AdvertPane, TwoTabsOverThePageWhichShowsWithinATick) {
    auto pane = MakePane();
    CTabStrip* tabs = pane->Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(pane->GetHtmlCtrl(), nullptr);
    EXPECT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetItemText(0), QStringLiteral("Zelvaro"));
    EXPECT_EQ(tabs->GetItemText(1), QStringLiteral("战绩榜"));
    EXPECT_EQ(tabs->GetCurSel(), kAdvertPageTab);
    EXPECT_EQ(tabs->GetStyle(), CTabStrip::kStyleTop | CTabStrip::kStyleAutoScroll);
    EXPECT_TRUE(pane->GetHtmlCtrl()->IsRestricted()) << "the advert page keeps to the allow-list";
    EXPECT_EQ(platform::GetDlgItem(pane.get(), resources::IDC_ADVERT_PAGE), pane->GetHtmlCtrl());

    // Entering hides the page while the board is made; the tab timer brings back whichever tab is picked.
    EXPECT_FALSE(pane->GetHtmlCtrl()->isVisible());
    Tick(50);
    EXPECT_TRUE(PageShown(*pane));
    const int h = tabs->height();
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, kWidth, h));
    // The page keeps the pane's full height of 200 and so runs h px past the bottom edge, while
    // the board is cut to the 200 - h left under the strip.
    EXPECT_EQ(pane->GetHtmlCtrl()->geometry(), QRect(0, h, kWidth, kHeight));
    EXPECT_EQ(pane->Scoreboard()->geometry(), QRect(0, h, kWidth, kHeight - h));
    // The second tab lies under the stretch of the strip that the mouse picks it by.
    EXPECT_TRUE(pane->ScoreTabHotRect().contains(tabs->GetItemRect(1).center()));
    clienttest::Grab(*pane, "advert_page");
}

TEST_F(AdvertPane, OneRowPerSeatedChairAndArrivalsJoinWithinASecond) {
    auto pane = MakePane();
    EXPECT_EQ(Rows(*pane), (std::vector<std::vector<QString>>{{"东家", " 0", " 0"}, {"西家", " 0", " 0"}}));
    EXPECT_EQ(pane->ScoreboardRows(), 2);

    Seat(1, 12, "南家");
    // 990 + 10 makes exactly one second: nothing happens early, and the new row is there on time.
    Tick(990);
    EXPECT_EQ(pane->ScoreboardRows(), 2);
    Tick(10);
    ASSERT_EQ(pane->ScoreboardRows(), 3) << "the seat timer looks every second while a chair is free";
    EXPECT_EQ(Rows(*pane)[1][0], QStringLiteral("南家")) << "rows follow the chairs";

    // With the table full the seat timer has stopped: a departure waits for the next refresh.
    Seat(1, 0, "");
    // Three seconds would be three looks if the timer still ran.
    Tick(3000);
    EXPECT_EQ(pane->ScoreboardRows(), 3);
    pane->RefreshScoreboard();
    EXPECT_EQ(pane->ScoreboardRows(), 2);
}

TEST_F(AdvertPane, ScoresReadWithABlankForTheSignAndStayWithTheChair) {
    Seat(1, 12, "南家");
    auto pane = MakePane();
    rules::GameResult result{};
    const int boutScores[] = {30, -10, -20};
    // Chair 2 lost 20 in this bout yet has a total of 0, so mixed-up columns would show, and so
    // would a zero without its blank.
    const int totals[] = {30, -10, 0};
    std::copy(std::begin(boutScores), std::end(boutScores), result.boutScores);
    std::copy(std::begin(totals), std::end(totals), result.runningTotals);
    pane->SetScores(result);
    const std::vector<std::vector<QString>> expected{
        {"东家", " 30", " 30"}, {"南家", "-10", "-10"}, {"西家", "-20", " 0"}};
    EXPECT_EQ(Rows(*pane), expected);

    // The game-table record of a joined game gives the same board.
    pane->SetScores(CAdvertView2::ChairScores{}, CAdvertView2::ChairScores{});
    rules::GameData data{};
    std::copy(std::begin(boutScores), std::end(boutScores), data.boutScores);
    std::copy(std::begin(totals), std::end(totals), data.runningTotals);
    pane->SetScores(data);
    EXPECT_EQ(Rows(*pane), expected);

    // Someone else in chair 1 inherits its scores until the next hand ends.
    Seat(1, 0, "");
    // Refreshing while the chair is empty drops its row; the newcomer's row still shows -10, so
    // the scores do not live in the row.
    pane->RefreshScoreboard();
    Seat(1, 21, "新来的");
    pane->RefreshScoreboard();
    EXPECT_EQ(Rows(*pane)[1], (std::vector<QString>{"新来的", "-10", "-10"}));
}

TEST_F(AdvertPane, TheMouseOverTheSecondTabShowsTheBoardForFiveSeconds) {
    auto pane = MakePane();
    Tick(50);
    const int h = pane->Tabs()->height();
    struct Case {
        QPoint at;
        bool picks;
    };
    // Left and top inside, right and bottom outside.
    const Case cases[] = {{{62, 0}, false},  {{63, 0}, true},  {{123, h - 1}, true},
                          {{124, 5}, false}, {{80, h}, false}, {{200, 2}, false}};
    for (const Case& c : cases) {
        // Without this a pick from the case before would carry over and hide a miss.
        pane->Tabs()->SetCurSel(kAdvertPageTab);
        pane->OnMouseMove(c.at);
        EXPECT_EQ(pane->Tabs()->GetCurSel() == kAdvertScoreTab, c.picks) << c.at.x() << "," << c.at.y();
    }
    pane->Tabs()->SetCurSel(kAdvertPageTab);
    Tick(50);

    // Passing over the tab itself: the strip lets the move through to the pane.
    SendMouse(*pane->Tabs(), QEvent::MouseMove, QPoint(90, 5));
    EXPECT_EQ(pane->Tabs()->GetCurSel(), kAdvertScoreTab);
    // The tab changes at once, but the sides swap only when the tab timer fires.
    EXPECT_FALSE(BoardShown(*pane));
    Tick(50);
    EXPECT_TRUE(BoardShown(*pane));
    EXPECT_TRUE(pane->ReturnPending());
    clienttest::Grab(*pane, "advert_board");

    // 50 + 4950 is 5000 ms after the move, and the board is still up; by 5050 the page is back.
    Tick(4950);
    EXPECT_TRUE(BoardShown(*pane));
    Tick(50);
    EXPECT_TRUE(PageShown(*pane));
    EXPECT_EQ(pane->Tabs()->GetCurSel(), kAdvertPageTab);
    EXPECT_FALSE(pane->ReturnPending());
}

TEST_F(AdvertPane, TheBoardStaysWhileTheMouseIsOverItAndIsCheckedEveryFiveSeconds) {
    auto pane = MakePane();
    pane->OnMouseMove(QPoint(70, 3));
    Tick(50);
    ASSERT_TRUE(BoardShown(*pane));
    QWidget* rows = pane->Scoreboard()->viewport();
    SendMouse(*rows, QEvent::MouseMove, QPoint(20, 10));
    ASSERT_TRUE(pane->Scoreboard()->IsHovering());
    // Two checks pass with the mouse over the rows, and each leaves the board up for another five
    // seconds.
    Tick(5000);
    EXPECT_TRUE(BoardShown(*pane));
    Tick(5000);
    EXPECT_TRUE(BoardShown(*pane));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows, &leave);
    EXPECT_FALSE(pane->Scoreboard()->IsHovering());
    // Leaving does not bring the page back by itself. The ticks add up to 50 + 5000 + 5000 + 4990
    // + 10 = 15050, so the third check ends it.
    Tick(4990);
    EXPECT_TRUE(BoardShown(*pane));
    Tick(10);
    EXPECT_TRUE(PageShown(*pane));
}

TEST_F(AdvertPane, ClickingATabShowsItsSideWithinATick) {
    auto pane = MakePane();
    Tick(50);
    CTabStrip& tabs = *pane->Tabs();
    SendMouse(tabs, QEvent::MouseButtonPress, tabs.GetItemRect(1).center(), Qt::LeftButton);
    EXPECT_EQ(tabs.GetCurSel(), kAdvertScoreTab);
    Tick(50);
    EXPECT_TRUE(BoardShown(*pane));
    SendMouse(tabs, QEvent::MouseButtonPress, tabs.GetItemRect(0).center(), Qt::LeftButton);
    Tick(50);
    EXPECT_TRUE(PageShown(*pane));
    EXPECT_FALSE(pane->ReturnPending());
}

TEST_F(AdvertPane, ColumnsAndRowsFollowTheScreenSize) {
    struct Case {
        int small, nameWidth, rowHeight;
    };
    // The number columns share what the name leaves of 280 px: (280 - 130) / 2 = 75, and on the
    // small screen (280 - 65) / 2 = 107, with the odd pixel dropped by whole division.
    for (const Case c : {Case{0, 130, 20}, Case{1, 65, 18}}) {
        // Set before MakePane, so that each case's pane is built under the screen size being
        // tried.
        app.SetSmallScreen(c.small);
        auto pane = MakePane();
        const CHoverListCtrl& list = *pane->Scoreboard();
        const int numbers = (list.width() - c.nameWidth) / 2;
        EXPECT_EQ(list.columnWidth(0), c.nameWidth) << c.small;
        EXPECT_EQ(list.columnWidth(1), numbers) << c.small;
        EXPECT_EQ(list.columnWidth(2), numbers) << c.small;
        EXPECT_EQ(list.ColumnFormat(1), controls::LVCFMT_CENTER);
        EXPECT_EQ(list.ColumnFormat(2), controls::LVCFMT_CENTER);
        EXPECT_EQ(list.rowHeight(0), c.rowHeight) << c.small;
        EXPECT_EQ(list.horizontalHeaderItem(0)->text(), QStringLiteral("用户名"));
        EXPECT_EQ(list.horizontalHeaderItem(1)->text(), QStringLiteral("上一局"));
        EXPECT_EQ(list.horizontalHeaderItem(2)->text(), QStringLiteral("总输赢"));
    }
}

TEST_F(AdvertPane, ResizingLaysOutAgainAndRebuildsTheBoardAtTheNewWidth) {
    auto pane = MakePane();
    Tick(50);
    // QPointer turns null when its widget is deleted. Comparing plain addresses would not do, as a
    // new board could get the old one's address.
    const QPointer<CHoverListCtrl> before = pane->Scoreboard();
    pane->resize(360, 300);
    Tick(10);
    EXPECT_TRUE(before.isNull()) << "the posted entry message made the board again";
    const int h = pane->Tabs()->height();
    EXPECT_EQ(pane->Tabs()->geometry(), QRect(0, 0, 360, h));
    EXPECT_EQ(pane->GetHtmlCtrl()->geometry(), QRect(0, h, 360, 300));
    ASSERT_NE(pane->Scoreboard(), nullptr);
    EXPECT_EQ(pane->Scoreboard()->geometry(), QRect(0, h, 360, 300 - h));
    // (360 - 130) / 2 = 115, against 75 at the old width.
    EXPECT_EQ(pane->Scoreboard()->columnWidth(1), (360 - 130) / 2);
    // Entering hid the page once more, so the tab timer needs its 50 ms again.
    Tick(50);
    EXPECT_TRUE(PageShown(*pane));
}

TEST_F(AdvertPane, BackgroundIsLightGrey) {
    CAdvertView2 pane(app);
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    pane.OnDraw(painter, image.rect());
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    EXPECT_EQ(clienttest::PixelAt(image, 20, 15), 0xE3E5E5u);
}

} // namespace
