// The panes' base: the size it keeps, the rectangle it takes, hiding through the skin library, the
// table's clock and cursor, and the messages a pane receives.

#include "support_app.h"

#include "framework/CommMessages.h"
#include "framework/GameFormView.h"
#include "framework/GameSkin.h"
#include "framework/GameTableView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordingSkinLibrary.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using namespace framework;
using platform::RecordingSkinLibrary;

namespace {

// The tests check the base of the panes and the table view on top of it, partly by calling their
// operations directly and partly through window messages and Qt events. The doubles here record
// what reaches them: the skin library logs its calls, and the table notes paints, timer ids and
// the texts of the entered message. Size, clock and cursor are states that a pane keeps between
// calls, so in the tables of cases each row builds on the one before.
class SkinnedApp : public apptest::TestApp {
public:
    CGameSkin* GetSkin() override { return &skin; }
    // The folder and the library must stay ahead of the skin, which is built from both; members
    // are initialised in the order they are declared.
    testsupport::TempDir dir;
    RecordingSkinLibrary library;
    CGameSkin skin{library, dir.Path(), dir.Path() + "kmqt.ini"};
};

// Counts what the pane is asked to paint.
class CountingTable : public CGameTableView {
public:
    using CGameTableView::CGameTableView;
    void OnDraw(QPainter& painter, const QRect& rect) override {
        ++paints;
        CGameTableView::OnDraw(painter, rect);
    }
    // Only notes the id and does not call the base, so a tick has no other effect here.
    void OnTimer(platform::UINT_PTR id) override { ticks.push_back(id); }
    platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr block) override {
        // A message without a text block gives null here and is noted as "(none)", which keeps it
        // apart from an empty text.
        const std::string* text = platform::BlockAs<std::string>(block);
        entered.push_back(text ? *text : std::string("(none)"));
        // An unusual value, so a test can tell that the handler's own result comes back to the
        // sender.
        return 7;
    }
    int paints = 0;
    std::vector<platform::UINT_PTR> ticks;
    std::vector<std::string> entered;
};

// Qt's events and the platform's messages wait in separate queues and handling one may fill the
// other, so both are emptied for several rounds.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        platform::ProcessPendingMessages();
    }
}

TEST(FormView, KeepsOnlyRealChangesOfSize) {
    apptest::TestApp app;
    CGameFormView view(app, nullptr);
    struct Case {
        int cx, cy, result, width, height;
    };
    // The rows must stay in this order. A size with a zero in it is ignored, so after both of
    // those rows the pane still holds 300 x 200, and 301 x 200 then counts as a change.
    const Case cases[] = {
        {300, 200, 1, 300, 200}, // first real size
        {300, 200, 0, 300, 200}, // the same again
        {0, 0, 0, 300, 200}, // minimised
        {0, 120, 0, 300, 200}, // one dimension zero
        {301, 200, 1, 301, 200}, // one dimension differs
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.OnSize(SIZE_RESTORED, c.cx, c.cy), c.result) << c.cx << "x" << c.cy;
        EXPECT_EQ(view.GetViewWidth(), c.width);
        EXPECT_EQ(view.GetViewHeight(), c.height);
    }
}

TEST(FormView, TableRepaintsOnlyWhenTheSizeChanged) {
    apptest::TestApp app;
    QWidget top;
    top.resize(400, 300);
    auto* table = new CountingTable(app, nullptr, &top);
    table->setGeometry(0, 0, 200, 100);
    top.show();
    Settle();
    // Taken once showing is over, so later paints can be told from those of the first display.
    const int afterShow = table->paints;
    EXPECT_GT(afterShow, 0);

    EXPECT_EQ(table->OnSize(SIZE_RESTORED, 0, 0), 0);
    EXPECT_EQ(table->OnSize(SIZE_RESTORED, table->GetViewWidth(), table->GetViewHeight()), 0);
    Settle();
    EXPECT_EQ(table->paints, afterShow);

    // The widget itself is not resized, only told of a new size, so the repaint has to come from
    // OnSize.
    EXPECT_EQ(table->OnSize(SIZE_RESTORED, 150, 90), 1);
    Settle();
    EXPECT_GT(table->paints, afterShow);
}

TEST(FormView, PaneCoversOnePixelMoreOnEverySide) {
    apptest::TestApp app;
    QWidget parent;
    auto* view = new CGameFormView(app, nullptr, &parent);
    view->setGeometry(10, 20, 100, 50);
    parent.show();
    Settle();
    // The requested 100 x 50 at (10, 20) grows by one pixel on each side: the corner moves to (9,
    // 19) and the size becomes 102 x 52. The kept view size includes the extra pixels.
    EXPECT_EQ(view->geometry(), QRect(9, 19, 102, 52));
    EXPECT_EQ(view->GetViewWidth(), 102);
    EXPECT_EQ(view->GetViewHeight(), 52);
    // Placed again (as a splitter does after a drag), it widens the new rectangle, not the old one.
    view->setGeometry(10, 20, 80, 40);
    EXPECT_EQ(view->geometry(), QRect(9, 19, 82, 42));
    EXPECT_EQ(view->GetViewWidth(), 82);
}

TEST(FormView, HidingTellsTheSkinLibraryFirstShowingDoesNot) {
    SkinnedApp app;
    QWidget parent;
    CGameFormView view(app, nullptr, &parent);
    auto* label = new QLabel("x", &parent);
    auto* other = new CGameFormView(app, nullptr, &parent);
    parent.show();

    // It acts on the window it is given, not on the pane it is called on.
    EXPECT_EQ(view.ShowView(other, platform::SW_HIDE), 1);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(view.isVisible());
    ASSERT_EQ(app.library.Calls().size(), 1u);
    EXPECT_EQ(app.library.Calls()[0].function, "BeforeHideWindow");
    // The library is told of the window being hidden, not of the pane that ShowView was called on.
    EXPECT_EQ(app.library.Calls()[0].hwnd, other->GetSafeHwnd());

    app.library.Clear();
    // The result tells whether the window was visible before the call: 0 for the pane hidden
    // above, 1 for the label that was on screen already. That is also why hiding a visible pane
    // gives 1.
    EXPECT_EQ(view.ShowView(other, platform::SW_SHOW), 0);
    EXPECT_EQ(view.ShowView(label, platform::SW_SHOW), 1);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(app.library.Calls().empty());
}

TEST(FormView, HidingWithoutASkinOnlyHides) {
    apptest::TestApp app;
    QWidget parent;
    auto* view = new CGameFormView(app, nullptr, &parent);
    parent.show();
    EXPECT_EQ(view->ShowView(view, platform::SW_HIDE), 1);
    EXPECT_FALSE(view->isVisible());
    // A null window is accepted and gives 0.
    EXPECT_EQ(view->ShowView(nullptr, platform::SW_HIDE), 0);
}

TEST(TableView, ClockRestartsAsOneTimer) {
    apptest::TestApp app;
    CountingTable table(app, nullptr);
    EXPECT_EQ(table.StartClock(), TIMER_GAME_CLOCK);
    EXPECT_EQ(table.StartClock(), TIMER_GAME_CLOCK);
    EXPECT_EQ(table.GetClockTimerId(), TIMER_GAME_CLOCK);
    table.StopClock();
    // An id of 0 means that no clock is running.
    EXPECT_EQ(table.GetClockTimerId(), 0u);
    // Both starts were one timer: once stopped, none is left.
    EXPECT_FALSE(platform::KillTimer(table.GetSafeHwnd(), TIMER_GAME_CLOCK));
    // Stopping a clock that is not running is allowed.
    table.StopClock();
}

TEST(TableView, ClockTicksReachTheGame) {
    apptest::TestApp app;
    CountingTable table(app, nullptr);
    {
        apptest::FastClock fast;
        table.StartClock();
        testsupport::PumpUntil([&] { return table.ticks.size() >= 2; });
    }
    // Pumping may end without two ticks, so the count is asserted before the first is read.
    ASSERT_GE(table.ticks.size(), 2u);
    EXPECT_EQ(table.ticks[0], TIMER_GAME_CLOCK);
}

TEST(TableView, CursorFollowsTheModeAndStrangeModesLeaveIt) {
    apptest::TestApp app;
    CGameTableView table(app, nullptr);
    // The order matters: an unknown mode has no shape of its own and is expected to show the one
    // set just before it, the arrow for 3 and the move cursor for -1.
    const std::pair<int, Qt::CursorShape> modes[] = {
        {CURSOR_HAND, Qt::PointingHandCursor}, {CURSOR_MOVE, Qt::SizeAllCursor},
        {CURSOR_ARROW, Qt::ArrowCursor},       {3, Qt::ArrowCursor}, // stays what the arrow mode set
        {CURSOR_MOVE, Qt::SizeAllCursor},      {-1, Qt::SizeAllCursor},
    };
    for (const auto& [mode, shape] : modes) {
        table.SetCursorMode(mode);
        EXPECT_TRUE(table.OnSetCursor());
        EXPECT_EQ(table.cursor().shape(), shape) << "mode " << mode;
    }
}

TEST(TableView, BackgroundTilesTheClothOrFillsTheColour) {
    apptest::TestApp app;
    CGameTableView table(app, nullptr);
    // The low byte of a COLORREF is red, so this value gives QColor(255, 0, 0).
    table.SetBackgroundColor(0x0000FF); // red as COLORREF
    QImage plain(8, 8, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the pixels of its image are read.
        QPainter painter(&plain);
        table.TileBackground(painter, plain.rect());
    }
    EXPECT_EQ(plain.pixelColor(3, 3), QColor(255, 0, 0));

    QPixmap cloth(2, 2);
    cloth.fill(QColor(0, 128, 0));
    table.SetBackgroundBitmap(cloth);
    QImage tiled(8, 8, QImage::Format_RGB32);
    {
        QPainter painter(&tiled);
        table.TileBackground(painter, tiled.rect());
    }
    // With a 2 x 2 cloth on an 8 x 8 image this pixel lies in the last of 16 tiles, so a cloth
    // drawn only once would miss it. The red set earlier is still there, but the cloth takes
    // precedence.
    EXPECT_EQ(tiled.pixelColor(7, 7), QColor(0, 128, 0));
}

TEST(FormView, GameEnteredAndTimersArriveAsTheirOperations) {
    apptest::TestApp app;
    CountingTable table(app, nullptr);
    EXPECT_EQ(platform::SendMessage(table.GetSafeHwnd(), WM_GAME_ENTERED, 0, 0,
                                    platform::MakeBlock<std::string>("http://127.0.0.1/advert")),
              7);
    // Sent by hand with an id of its own, so no timer has to run; the pane passes the id on to
    // OnTimer and answers 0.
    EXPECT_EQ(platform::SendMessage(table.GetSafeHwnd(), platform::WM_TIMER, 42), 0);
    EXPECT_EQ(table.entered, std::vector<std::string>{"http://127.0.0.1/advert"});
    EXPECT_EQ(table.ticks, std::vector<platform::UINT_PTR>{42});
}

} // namespace
