// The game's main window: the pane layout measured on the screen, the right column's locked bar, the
// operation pane's buttons over its width, and the frame's commands and messages.

#include "support_main_app.h"
#include "tests/support/OnScreen.h"

#include "client/AdvertView2.h"
#include "client/ChatView.h"
#include "client/MainFrame.h"
#include "client/OperateView.h"
#include "client/PlayerInfoDlg.h"
#include "client/PlayerView.h"
#include "client/RoundInfo.h"
#include "client/SettingsDlg.h"
#include "framework/CommMessages.h"
#include "framework/GameTableView.h"
#include "framework/SkinCaptionButton.h"
#include "platform/ui/Messages.h"

#include "tests/support/TempDir.h"
#include "tests/support/WidgetGrab.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <mutex>

namespace {

using apptest::QuietMainApp;
using testsupport::Settle;
using testsupport::TempDir;

using Log = std::vector<std::string>;

// Shares its log with RecordingChat, so the order of the entries shows which pane was told first.
// Each message still goes on to the base class, so the pane behaves as usual while it is watched.
class RecordingTable : public framework::CGameTableView {
public:
    // The log is held by reference: whoever owns it must outlive the table, which the frame's
    // child widgets do not see to themselves.
    RecordingTable(framework::CGameApp& app, QWidget* parent, Log& log)
        : CGameTableView(app, nullptr, parent), m_log(log) {}
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override {
        if (message == platform::WM_COMMAND)
            commands.push_back(static_cast<int>(wParam));
        if (message == framework::WM_GAME_ENTERED)
            m_log.push_back("table");
        return CGameTableView::OnMessage(message, wParam, lParam, std::move(block));
    }
    // Ids taken from the WM_COMMAND messages, in the order they arrived. The settings test reads
    // the sound command from here.
    std::vector<int> commands;

private:
    Log& m_log;
};

// Stands in for the chat pane and notes the entering before the base handler runs, so the entry
// stands ahead of whatever that handler sets off.
class RecordingChat : public client::CChatView {
public:
    RecordingChat(framework::CGameApp& app, QWidget* parent, Log& log) : CChatView(app, parent), m_log(log) {}
    platform::LRESULT OnGameEntered(platform::WPARAM wParam, platform::LPARAM lParam,
                                    platform::MessageBlockPtr block) override {
        m_log.push_back("chat");
        return CChatView::OnGameEntered(wParam, lParam, std::move(block));
    }

private:
    Log& m_log;
};

// Keeps the addresses the application would open and starts no browser. The lock lets the launcher
// run on another thread while a test polls Opened().
class BrowsingApp : public QuietMainApp {
public:
    using QuietMainApp::QuietMainApp;
    // The launcher captures this, so it must not be called after the application is gone. The
    // method is const, which is why the mutex and the list it fills are mutable.
    BrowserLauncher GetBrowserLauncher() const override {
        return [this](const std::string& address) {
            std::lock_guard lock(m_mutex);
            m_opened.push_back(address);
            return true;
        };
    }
    // Returns a copy made under the lock, so the caller can compare it while the launcher may
    // still add to the list.
    std::vector<std::string> Opened() const {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::vector<std::string> m_opened;
};

// Steers the main frame through its virtual hooks: the screen width is a plain number, the panes
// are the recording ones, and the settings dialog is answered by a callback. The fields have to be
// set before LoadFrame where they concern the building of the panes.
class TestFrame : public client::CMainFrame {
public:
    TestFrame(client::CMainApp& app, Log& log) : CMainFrame(app), m_log(log) {}

    int screenWidth = 1280;
    bool chatFails = false;
    // Called with the initialised dialog; its return value is taken as the dialog's result. Left
    // empty, the settings count as cancelled.
    std::function<int(client::CSettingsDlg&)> settings;
    // Null until the frame asks for its table view. The widget parent owns the table, so this
    // pointer must not be used once the frame is gone.
    RecordingTable* table = nullptr;

protected:
    int GetScreenWidth() const override { return screenWidth; }
    framework::CGameTableView* CreateTableView(QWidget* parent) override {
        table = new RecordingTable(GetApp(), parent, m_log);
        return table;
    }
    client::CChatView* CreateChatView(QWidget* parent) override {
        // A null result plays a chat pane that could not be created; the frame then has to fill
        // the row by other means.
        return chatFails ? nullptr : new RecordingChat(GetApp(), parent, m_log);
    }
    int RunSettingsDialog(client::CSettingsDlg& dialog) override {
        // InitDialog is called here because a callback that merely edits the settings never runs
        // the dialog modally. Without a callback the answer is IDCANCEL, so a stray click on the
        // settings button changes nothing and does not block.
        dialog.InitDialog();
        return settings ? settings(dialog) : platform::IDCANCEL;
    }
    // Left empty so that destroying a frame inside one test does not end a message loop the
    // following tests need.
    void EndMessageLoop() override {}

private:
    Log& m_log;
};

// Builds an application and a shown main frame in a fixed order. Members are destroyed in reverse
// order of declaration, so the frame goes before the application, the log its panes write to, and
// the directory.
struct FrameFixture {
    explicit FrameFixture(const std::function<void(TestFrame&, QuietMainApp&)>& configure = {}) {
        // The ini file has to exist before the application is built on the directory. Its
        // WebAddress is the front part of the address the rules test expects.
        dir.Write("kmqt.ini", "[PLATFORM]\nWebAddress=http://games.example.com\n");
        app = std::make_unique<BrowsingApp>(dir.Path());
        frame = std::make_unique<TestFrame>(*app, log);
        // Runs between construction and LoadFrame, since the screen width, the failing chat and
        // the skin bitmaps must be in place when the panes are built.
        if (configure)
            configure(*frame, *app);
        // On failure the constructor stops here and leaves created false. A constructor cannot use
        // a fatal assertion to end the test, so each test asserts the flag itself.
        created = frame->LoadFrame();
        if (!created)
            return;
        frame->InitialUpdateFrame();
        app->NotifyMainWindow(frame->GetSafeHwnd());
        // A fixed window size keeps the pane sizes independent of the machine. 1200 pixels leave
        // room for the widest table column tested, 924, and a right column beside it.
        frame->resize(1200, 800);
        frame->show();
        Settle();
    }
    ~FrameFixture() {
        // The frame is dropped first and the pending events are run afterwards, while the
        // application and the log are still alive to receive what they cause.
        frame.reset();
        Settle();
    }

    TempDir dir;
    Log log;
    std::unique_ptr<BrowsingApp> app;
    std::unique_ptr<TestFrame> frame;
    bool created = false;
};

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // A release reports no button as held; moves and presses report the left one. The hover move
    // that opens Drag therefore also carries a held left button.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses on the point, moves the mouse by dy and lets go.
void Drag(QWidget* widget, QPoint at, int dy) {
    // The move ahead of the press puts the pointer on the bar first, as a real mouse would, so the
    // splitter has judged the place before the button goes down.
    SendMouse(widget, QEvent::MouseMove, at);
    SendMouse(widget, QEvent::MouseButtonPress, at);
    SendMouse(widget, QEvent::MouseMove, at + QPoint(0, dy));
    SendMouse(widget, QEvent::MouseButtonRelease, at + QPoint(0, dy));
}

} // namespace

TEST(MainFrame, TheTableTakesThirteenEighteenthsOfTheScreenAndTheRightColumnItsFourPanes) {
    struct Case {
        int screenWidth;
        int smallScreen;
        int tableWidth;
        int playerListHeight;
    };
    // The widths round down: 1024 * 13 / 18 = 739.6 gives 739, and 1280 * 13 / 18 = 924.4 gives
    // 924. The small screen setting is given to the wider screen, so the shorter player list of
    // 104 cannot come from a narrow screen.
    for (const Case c : {Case{1024, 0, 739, 168}, Case{1280, 1, 924, 104}}) {
        SCOPED_TRACE(c.screenWidth);
        FrameFixture f([&](TestFrame& frame, QuietMainApp& app) {
            frame.screenWidth = c.screenWidth;
            app.SetSmallScreen(c.smallScreen);
        });
        ASSERT_TRUE(f.created);
        client::CMainFrame& frame = *f.frame;
        controls::CStyledSplitter* outer = frame.GetOuterSplitter();
        client::CMainSplitter* right = frame.GetRightSplitter();
        EXPECT_EQ(outer->ColumnWidth(0), c.tableWidth);
        EXPECT_EQ(outer->GetPane(0, 0), frame.GetTableView());
        EXPECT_EQ(outer->GetPane(0, 1), right);
        EXPECT_EQ(right->RowHeight(0), client::kOperatePaneHeight);
        EXPECT_EQ(right->RowHeight(1), client::kAdvertPaneHeight);
        EXPECT_EQ(right->RowHeight(2), c.playerListHeight);
        EXPECT_GT(right->RowHeight(3), 100) << "the chat takes what is left";
        EXPECT_EQ(right->GetPane(0, 0), frame.GetOperateView());
        EXPECT_EQ(right->GetPane(1, 0), frame.GetAdvertView());
        EXPECT_EQ(right->GetPane(2, 0), frame.GetPlayerPane());
        EXPECT_EQ(right->GetPane(3, 0), frame.GetChatPane());
        // With all panes created, the typed getter and the getter of the pane standing in the
        // column must lead to the same widget. The chat's pair parts when its creation fails.
        EXPECT_EQ(frame.GetPlayerView(), frame.GetPlayerPane());
        EXPECT_EQ(frame.GetChatView(), frame.GetChatPane());
        EXPECT_NE(frame.GetDialogBar(), nullptr);
        EXPECT_EQ(frame.minimumHeight(), client::kMinFrameHeight);
        EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "until the application shows it";
    }
}

TEST(MainFrame, WithoutAChatPaneABlankPaneStandsInAndEnteringStillReachesTheOthers) {
    FrameFixture f([](TestFrame& frame, QuietMainApp&) { frame.chatFails = true; });
    ASSERT_TRUE(f.created);
    EXPECT_EQ(f.frame->GetChatView(), nullptr);
    // The typed getter gives null, yet the row is not empty: the pane in the column is of the
    // substitute class.
    EXPECT_NE(dynamic_cast<client::CChatView2*>(f.frame->GetChatColumnPane()), nullptr);
    platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    // The missing chat leaves no entry, and the table's entry proves that the null chat did not
    // stop the handling halfway.
    EXPECT_EQ(f.log, (Log{"table"}));
}

TEST(MainFrame, EnteringTellsTheChatBeforeTheTableAndRaisesTheStakePanelOfARunningHand) {
    for (std::int32_t state : {0, 1}) {
        SCOPED_TRACE(state);
        FrameFixture f;
        ASSERT_TRUE(f.created);
        // Set after the frame is up and before the message, so the panel's state must be derived
        // from the bits at the moment of entering. With 0 the panel stays hidden, with 1 it is
        // raised.
        f.app->GetRoundInfo().GameData().stateBits = state;
        platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_GAME_ENTERED);
        EXPECT_EQ(f.log, (Log{"chat", "table"}));
        EXPECT_EQ(f.app->GetRoundInfo().IsPanelVisible(), state);
    }
}

TEST(MainFrame, TheBarUnderTheOperationPaneCannotBeDraggedTheOthersCan) {
    FrameFixture f;
    ASSERT_TRUE(f.created);
    client::CMainSplitter* right = f.frame->GetRightSplitter();
    ASSERT_EQ(right->LockedPosition(), client::kOperatePaneHeight);
    // Four rows have three bars between them. The rectangles stay valid for the later drag because
    // the refused drag in between moves nothing.
    const std::vector<QRect> bars = right->BarRects();
    ASSERT_EQ(bars.size(), 3u);

    // DragAllowed answers for the last place the mouse moved to, so a move comes before each
    // reading. Here y 52 lies within the locked bar's reach.
    SendMouse(right, QEvent::MouseMove, QPoint(20, 52));
    EXPECT_FALSE(right->DragAllowed());
    EXPECT_NE(right->cursor().shape(), Qt::SplitVCursor);
    Drag(right, QPoint(20, 52), 40);
    EXPECT_EQ(right->RowHeight(0), client::kOperatePaneHeight);

    // Close by on both sides the refusal ends: 44 and 56 are already free, so the lock covers a
    // narrow band and not the whole upper part of the column.
    for (int y : {44, 56}) {
        SendMouse(right, QEvent::MouseMove, QPoint(20, y));
        EXPECT_TRUE(right->DragAllowed()) << y;
    }

    // Read before the drag, because the expected height is relative: 40 pixels down must add
    // exactly 40 to the row above the bar.
    const int advertHeight = right->RowHeight(1);
    Drag(right, bars[1].center(), 40);
    EXPECT_EQ(right->RowHeight(1), advertHeight + 40) << "the bar under the advert moves";
}

TEST(MainFrame, SettingsConfirmedGoBackToTheApplicationAndTellTheTableTheSound) {
    struct Case {
        const char* name;
        int answer;
        std::int32_t silence;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"silence set", platform::IDOK, 1, {client::ID_TABLE_SOUND_OFF}},
        {"silence clear", platform::IDOK, 0, {client::ID_TABLE_SOUND_ON}},
        {"cancelled", platform::IDCANCEL, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameFixture f;
        ASSERT_TRUE(f.created);
        // The application starts with the opposite value, so both outcomes can be told apart. With
        // silence 1 it starts at 0 and a confirmed dialog makes it 1; in the cancelled case it has
        // to stay at 0.
        f.app->GetSettings().silence = 1 - c.silence;
        f.frame->settings = [&](client::CSettingsDlg& dialog) {
            client::GameSettings changed = dialog.GetSettings();
            changed.silence = c.silence;
            // A second changed field shows that the whole settings record is taken over on OK, not
            // just the sound switch, and that a cancel drops it entirely.
            changed.bankerColor = 255;
            dialog.SetSettings(changed);
            return c.answer;
        };
        f.frame->GetOperateView()->Button(client::ID_SETTINGS)->click();
        Settle();
        // The table gets one command after OK, even though the dialog changed two fields, and none
        // after a cancel.
        EXPECT_EQ(f.frame->table->commands, c.commands);
        const bool taken = c.answer == platform::IDOK;
        EXPECT_EQ(f.app->GetSettings().silence, taken ? c.silence : 1 - c.silence);
        EXPECT_EQ(f.app->GetSettings().bankerColor, taken ? 255 : client::GameSettings{}.bankerColor);
    }
}

TEST(MainFrame, TheSettingsDialogComesUpOnTheScreenUnderItsOwnCaption) {
    FrameFixture f;
    ASSERT_TRUE(f.created);
    ::testing::AssertionResult onScreen = ::testing::AssertionFailure() << "never shown";
    QString title;
    // DoModal blocks in its own event loop, so the checks are queued beforehand and run inside
    // that loop. onScreen starts as a failure, which means a timer that never fired is reported
    // and not passed over.
    f.frame->settings = [&](client::CSettingsDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            onScreen = testsupport::IsOnScreen(&dialog);
            title = dialog.windowTitle();
            // Ends the modal loop. Without it DoModal, and with it the click below, would not
            // return. The captured locals are still alive because the click waits for the dialog.
            dialog.done(QDialog::Rejected);
        });
        return dialog.DoModal();
    };
    f.frame->GetOperateView()->Button(client::ID_SETTINGS)->click();
    Settle();
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(title, QStringLiteral("设置"));
}

TEST(MainFrame, TheSkinButtonOpensTheSkinMenuOnTheScreenUnderIt) {
    FrameFixture f;
    ASSERT_TRUE(f.created);
    framework::CSkinCaptionButton* button = f.frame->GetOperateView()->SkinButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ::testing::AssertionResult onScreen = ::testing::AssertionFailure() << "no menu";
    QRect menu;
    // The click returns after the menu has closed, so the look at the popup must be queued before
    // the click. If no popup is up, onScreen keeps its failure text.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return;
        onScreen = testsupport::IsOnScreen(popup);
        menu = popup->frameGeometry();
        // Escape closes the menu without choosing an entry, which lets the click return and leaves
        // the skin as it was.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(popup, &escape);
    });
    button->click();
    EXPECT_TRUE(onScreen);
    // QRect::bottom() and right() name the last pixel inside, so 1 is added to get the first one
    // outside. A button with top 100 and height 20 has bottom 119, and the menu starts at 120.
    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_EQ(menu.top(), at.bottom() + 1) << "opened under the button";
    const int screenRight = f.frame->screen()->geometry().right() + 1;
    // The smaller edge wins, so a frame hanging over the right of the screen does not push the
    // menu out of sight. With a frame ending at 1300 on a screen 1280 wide, the menu ends at 1280.
    EXPECT_EQ(menu.right() + 1, std::min(screenRight, f.frame->frameGeometry().right() + 1))
        << "right-aligned on the frame's edge, or the screen's";
}

TEST(MainFrame, TheRulesButtonOpensTheGamesRulesPageOnThePlatformSite) {
    FrameFixture f;
    ASSERT_TRUE(f.created);
    f.frame->GetOperateView()->Button(client::ID_RULES)->click();
    QElapsedTimer waited;
    waited.start();
    // The address may arrive some time after the click, so events are run until it does. Five
    // seconds bound the wait, after which the comparison below fails on the empty list.
    while (f.app->Opened().empty() && waited.elapsed() < 5000)
        Settle();
    EXPECT_EQ(f.app->Opened(), (std::vector<std::string>{"http://games.example.com/rules/kmqt.html"}));
}

TEST(MainFrame, PlayerDetailsStandLeftOfThePlayerListOneDialogForEveryRecord) {
    FrameFixture f;
    ASSERT_TRUE(f.created);
    // The player on chair 1 must be seated first, since the onlooker's record names the chair and
    // the frame looks the watched name up there.
    framework::PlayerInfo* east = f.app->GetTables().Chair(1);
    east->userId = 501;
    east->SetUserName("东家");

    framework::PlayerInfo onlooker{};
    onlooker.userId = 601;
    onlooker.chair = 1;
    onlooker.lookOn = 1;
    onlooker.SetUserName("看客");
    // A false name in the incoming record shows that the frame replaces it for an onlooker and
    // does not trust what was sent.
    onlooker.SetWatching("wrong");
    platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_GAME_SHOW_PLAYER_INFO, 0, 0,
                          platform::MakeBlock<framework::PlayerInfo>(onlooker));
    client::CPlayerInfoDlg* dialog = f.frame->GetPlayerInfoDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(testsupport::IsOnScreen(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("详细信息")) << "the template's, not the program's";
    EXPECT_EQ(dialog->GetPlayer().Watching(), "东家") << "the name of whoever sits in the chair watched";
    const int playerListLeft = f.frame->GetPlayerPane()->mapToGlobal(QPoint(0, 0)).x();
    // The dialog ends five pixels short of the player list. right() is the last pixel inside the
    // dialog, hence the 1 added before comparing.
    EXPECT_EQ(dialog->frameGeometry().right() + 1, playerListLeft - 5);
    EXPECT_EQ(dialog->frameGeometry().top(), f.frame->GetTableView()->mapToGlobal(QPoint(0, 0)).y());

    // Hidden so that the second message has to bring the dialog up again; otherwise being on the
    // screen would prove nothing.
    dialog->hide();
    framework::PlayerInfo player{};
    // lookOn stays 0 here, so this is a player and the watched name must not be looked up or
    // replaced.
    player.userId = 502;
    player.SetUserName("西家");
    player.SetWatching("kept");
    platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_GAME_SHOW_PLAYER_INFO, 0, 0,
                          platform::MakeBlock<framework::PlayerInfo>(player));
    // The same pointer as before: the frame refills its one dialog and does not build another per
    // record.
    EXPECT_EQ(f.frame->GetPlayerInfoDlg(), dialog);
    EXPECT_TRUE(testsupport::IsOnScreen(dialog));
    EXPECT_EQ(dialog->GetPlayer().UserName(), "西家");
    EXPECT_EQ(dialog->GetPlayer().Watching(), "kept") << "a player's record is shown as it came";
}

TEST(MainFrame, TheServersOrderAndTheCloseButtonBothEndTheFrameWithoutAQuestion) {
    for (platform::UINT message : {framework::WM_GAME_QUIT_TABLE, framework::WM_GAME_CLOSE_TABLE, platform::WM_CLOSE}) {
        SCOPED_TRACE(message);
        FrameFixture f;
        ASSERT_TRUE(f.created);
        // The close case goes through the exit button, which covers the button's own route; the
        // two server messages are sent straight to the frame.
        if (message == platform::WM_CLOSE)
            f.frame->GetOperateView()->Button(client::ID_EXIT)->click();
        else
            platform::SendMessage(f.frame->GetSafeHwnd(), message);
        // The window is destroyed but the C++ object still belongs to the fixture, so asking it is
        // valid. Each message needs a fresh fixture for the same reason: a destroyed frame cannot
        // be ended twice.
        EXPECT_TRUE(f.frame->IsDestroyed());
        EXPECT_TRUE(f.app->messageBoxes.empty());
    }
}

TEST(MainFrame, TheOperationPaneShowsItsSkinOrTheTableColour) {
    const QColor skinColour(10, 120, 200);
    const QColor tableColour(22, 96, 58);
    for (bool withBitmap : {true, false}) {
        SCOPED_TRACE(withBitmap);
        FrameFixture f([&](TestFrame&, QuietMainApp& app) {
            if (withBitmap) {
                QPixmap tile(8, 8);
                tile.fill(skinColour);
                // The bitmaps go in through the configure callback, ahead of LoadFrame, so the
                // panes find them when they are built.
                app.SkinLibrary().bitmaps.insert("OperateBK", tile);
                app.SkinLibrary().bitmaps.insert("SplitterVerBK", tile);
            }
        });
        ASSERT_TRUE(f.created);
        // The table colour is set in both cases. With a bitmap the skin must win over it; without
        // one the pane has to follow the colour, though it is set after loading.
        f.frame->GetTableView()->SetBackgroundColor(controls::RGB(22, 96, 58));
        EXPECT_EQ(f.frame->GetOuterSplitter()->BarStyle(), controls::SPLIT_STYLE_TILED);
        EXPECT_EQ(f.frame->GetRightSplitter()->BarStyle(), controls::SPLIT_STYLE_TILED);
        const QImage picture = f.frame->GetOperateView()->grab().toImage();
        EXPECT_EQ(picture.pixelColor(3, 3), withBitmap ? skinColour : tableColour);
        // Each shown button has a face of its own over the background: the gold badge, not text alone.
        for (int id : {client::ID_RULES, client::ID_SETTINGS, client::ID_EXIT}) {
            const QRect button = f.frame->GetOperateView()->Button(id)->geometry();
            // Taken six pixels below the button's top edge, away from the caption in the middle.
            // Neither background could pass the checks: their red parts are 10 and 22, far below
            // 200.
            const QColor face = picture.pixelColor(button.center().x(), button.top() + 6);
            EXPECT_GT(face.red(), 200) << id;
            EXPECT_LT(face.blue(), 160) << id;
        }
        if (withBitmap)
            testsupport::KeepGrab(*f.frame, "main_frame");
    }
}

// A button is 55 wide, so the steps fall at 110 and 165. The rules button goes first, then the
// settings button. The close button stays even at 54, where it no longer fits, and 220 would hold
// four but the spare one stays away.
TEST(OperateView, ButtonsSpreadOverTheWidthCloseLastToGo) {
    struct Case {
        int width;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {54, {1004}},
        {55, {1004}},
        {109, {1004}},
        {110, {1002, 1004}},
        {164, {1002, 1004}},
        {165, {1001, 1002, 1004}},
        {219, {1001, 1002, 1004}},
        {220, {1001, 1002, 1004}},
    };
    TempDir dir;
    QuietMainApp app(dir.Path());
    client::COperateView pane(app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // One pane is used for all widths, so each layout must also bring back buttons that a
        // narrower one had parked.
        pane.LayoutButtons(c.width, 50);
        std::vector<int> shown;
        for (int id : {1001, 1002, 1003, 1004}) {
            const QRect at = pane.Button(id)->geometry();
            EXPECT_EQ(at.size(), QSize(55, 36));
            EXPECT_EQ(at.y(), 7);
            // A button without room is not hidden but parked ten pixels beyond the right edge, so
            // its position tells whether it is shown. Its size and height in the pane stay the
            // same: (50 - 36) / 2 = 7.
            if (at.x() < c.width)
                shown.push_back(id);
            else
                EXPECT_EQ(at.x(), c.width + 10);
        }
        EXPECT_EQ(shown, c.shown);
    }

    // The spare button never shows: three buttons and four equal gaps, none where it would stand.
    pane.LayoutButtons(300, 30);
    std::vector<int> lefts;
    for (int id : {1001, 1002, 1004})
        lefts.push_back(pane.Button(id)->x());
    // Three buttons take 165 of 300, and the remaining 135 make four gaps of 33, rounded down. The
    // lefts are 33, 33 + 55 + 33 = 121 and 121 + 88 = 209.
    EXPECT_EQ(lefts, (std::vector<int>{33, 121, 209}));
    EXPECT_EQ(pane.Button(1003)->x(), 310);
    const QRect skin = pane.SkinButton()->geometry();
    EXPECT_GE(skin.left(), pane.Button(1004)->geometry().right() + 2) << "in the gap right of the close button";
    EXPECT_LE(skin.right(), 297);
    // Centring gives (30 - 36) / 2 = -3, and the negative value is kept, not raised to 0.
    EXPECT_EQ(pane.Button(1004)->y(), -3) << "a pane lower than a button cuts it at the top";
    pane.LayoutButtons(54, 50);
    EXPECT_EQ(pane.Button(1004)->x(), 0);
}
