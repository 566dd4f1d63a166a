// The application object's paths, its messages to the lobby, the lobby offer, and opening addresses.

#include "support_app.h"

#include "framework/CommMessages.h"
#include "framework/ProcessLauncher.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Messages.h"
#include "tests/support/CloseCountingWindow.h"
#include "tests/support/TempDir.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

using apptest::LobbyWindow;
using apptest::TestApp;
using platform::HWND;

namespace {

// Must equal the fourth field of kRecord: a LobbyWindow created with this handle is then the one
// the app's messages reach.
constexpr std::uint32_t kLobbyWnd = 4711;
// The tests below expect these fields at fixed places: 7 goes into the advert address, 1234 names
// the user file, 5 is the table number, and the tenth field, 0 here, turns to 1 in a relaunch.
const std::string kRecord = "7|game.example|301|4711|99|1234|5|2|0|0|Table five|21500|4|66|8";

// A folder laid out as beside the executable, with a platform INI naming a lobby in lobby/.
struct Install {
    testsupport::TempDir dir;
    Install() {
        // SystemDir points back at this same folder, which is where the app then looks for
        // hwmc.ini; that file in turn fixes the lobby's folder through ExePath.
        dir.Write("kmqt.ini", "[PLATFORM]\nSystemDir=" + dir.Path() + "\n[ADVERT]\nWWW3=   \n");
        dir.Write("hwmc.ini", "[SYSTEM]\nExePath=" + dir.Path() + "lobby/lobby.bin\n");
    }
    void Into(TestApp& app) const { app.SetAppDir(dir.Path()); }
};

TEST(App, PathsFollowTheExecutableAndTheLobbyFolders) {
    Install install;
    TestApp app;
    install.Into(app);
    app.SetCommandLine(kRecord);
    ASSERT_TRUE(app.ParseCommandLine());
    const std::string root = install.dir.Path();
    EXPECT_EQ(app.GetGameIniPath(), root + "kmqt.ini");
    EXPECT_EQ(app.GetLobbyIniPath(), root + "lobby/VudaRize.ini");
    EXPECT_EQ(app.GetUserDatPath(), root + "lobby/users/1234.dat");
    EXPECT_EQ(app.GetPortraitDir(), root + "lobby/Share/Image/portrait/");
    EXPECT_EQ(app.GetTempDir(), root + "temp/");
    // Nothing in this test creates temp/, so finding it shows that the app itself made the folder.
    EXPECT_TRUE(std::filesystem::is_directory(root + "temp"));
    EXPECT_EQ(app.GetSkinUrl(), "http://www.kmqt-games.invalid/skin/kmqt/");

    // WWW3 of blanks only counts as unset: the address is built from the game block.
    framework::SetFieldText(app.GetTables().Game().advertBase, "http://ads.example");
    EXPECT_EQ(app.GetAdvertUrl(), "http://ads.example/advert/window/7/rn.htm");
    // Replaces the whole file while the app lives, so the changed result shows that the address is
    // read anew and not kept from the call before; blanks around the value are cut off.
    install.dir.Write("kmqt.ini", "[ADVERT]\nWWW3=  http://mine.example/a.htm \n");
    EXPECT_EQ(app.GetAdvertUrl(), "http://mine.example/a.htm");
}

TEST(App, TheLobbyOfferStartsTheLobbyFromThePlatformIni) {
    Install install;
    TestApp app;
    install.Into(app);
    app.messageBoxAnswer = framework::IDYES;
    // Three fields are too few for a record, so parsing fails and the offer box comes up; the Yes
    // set above makes it start the lobby, yet the parse still returns false.
    app.SetCommandLine("7|h|301");
    EXPECT_FALSE(app.ParseCommandLine());
    ASSERT_EQ(app.launches.size(), 1u);
    EXPECT_EQ(app.launches[0].path, install.dir.Path() + "lobby/lobby.bin");
    EXPECT_EQ(app.launches[0].argv, std::vector<std::string>{app.launches[0].path});
}

TEST(App, ListsTheSoundFoldersByTheirFirstDigit) {
    Install install;
    TestApp app;
    install.Into(app);
    // 0women is made before 0girl to show that the lists come back sorted, with the digit kept.
    // 2other has another digit, .x has none and 0file below is a plain file, so these stay out.
    for (const char* name : {"Sound/1men", "Sound/0women", "Sound/0girl", "Sound/2other", "Sound/.x"})
        std::filesystem::create_directories(install.dir.Path() + name);
    install.dir.Write("Sound/0file", "not a folder");
    std::vector<std::string> list0, list1;
    app.ListSoundFolders(list0, list1);
    EXPECT_EQ(list0, (std::vector<std::string>{"0girl", "0women"}));
    EXPECT_EQ(list1, std::vector<std::string>{"1men"});
}

TEST(App, TellsTheLobbyTheMainWindowAndReportsAtTheEnd) {
    LobbyWindow lobby(static_cast<HWND>(kLobbyWnd));
    ASSERT_EQ(lobby.GetSafeHwnd(), static_cast<HWND>(kLobbyWnd));
    TestApp app;
    app.SetCommandLine(kRecord);
    ASSERT_TRUE(app.ParseCommandLine());
    app.SetRequiredVersion(2, 0);
    app.SetInGameAtDisconnection(1);

    const HWND mainWnd = static_cast<HWND>(77);
    app.NotifyMainWindow(mainWnd);
    app.NotifyLobby(mainWnd);
    ASSERT_EQ(lobby.received.size(), 2u);
    EXPECT_EQ(lobby.received[0].message, framework::kWmGameLobbyAttach);
    EXPECT_EQ(lobby.received[0].wParam, 77u);
    EXPECT_EQ(lobby.received[0].lParam, 5) << "the table number";

    const apptest::LobbyMessage& report = lobby.received[1];
    EXPECT_EQ(report.message, platform::WM_COPYDATA);
    EXPECT_EQ(report.wParam, 77u);
    ASSERT_TRUE(report.hasCopyData);
    EXPECT_EQ(report.copyKind, framework::LOBBY_REPORT_EXIT_INGAME);
    ASSERT_EQ(report.bytes.size(), 188u);
    // Reads the report as 32-bit words at byte offsets; the copy avoids reading an integer through
    // a byte pointer. The required version 2.0 set above lands in two places: 2 at offset 16 and 0
    // at offset 32.
    const auto word = [&](std::size_t offset) {
        std::int32_t value = 0;
        std::memcpy(&value, report.bytes.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(word(0), 77);
    EXPECT_EQ(word(4), 1234);
    EXPECT_EQ(word(8), 5);
    EXPECT_EQ(word(12), 2);
    EXPECT_EQ(word(16), 2);
    EXPECT_EQ(word(20), 0);
    EXPECT_EQ(word(24), 1);
    EXPECT_EQ(word(28), 7);
    EXPECT_EQ(word(32), 0);
    for (std::size_t offset = 36; offset < 188; offset += 4)
        ASSERT_EQ(word(offset), 0) << offset;
}

TEST(App, RelaunchingSendsNoReportAndHandsOnTheSeat) {
    LobbyWindow lobby(static_cast<HWND>(kLobbyWnd));
    std::vector<apptest::Launch> launches;
    {
        TestApp app;
        app.SetCommandLine(kRecord);
        ASSERT_TRUE(app.ParseCommandLine());
        app.SetRelaunch(1);
        // With the relaunch flag set the closing report is held back; the same call in the test
        // above sends one.
        app.NotifyLobby(HWND{});
        EXPECT_TRUE(lobby.received.empty());
        // The destructor would relaunch through the real launcher (the recording one has gone by
        // then), so the test relaunches itself and clears the flag.
        const testsupport::LogCapture log;
        ASSERT_TRUE(app.Relaunch());
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"relaunching the client to enter the table again"});
        launches = app.launches;
        app.SetRelaunch(0);
    }
    ASSERT_EQ(launches.size(), 1u);
    // kRecord has |2|0|0|Table five| here: only the last 0 before the name has become 1, while
    // user, table and seat are handed on.
    EXPECT_NE(launches[0].argv[1].find("|1234|5|2|0|1|Table five|"), std::string::npos);
}

TEST(App, NoLobbyWindowNoMessages) {
    TestApp app;
    // No window here has handle 4712. Nine fields are enough for the parse, where the three of the
    // lobby offer test are not.
    app.SetCommandLine("7|h|301|4712|99|1234|5|2|0");
    ASSERT_TRUE(app.ParseCommandLine());
    app.NotifyMainWindow(static_cast<HWND>(77)); // returns at once: nobody to wait for
    app.NotifyLobby(HWND{});
    EXPECT_EQ(app.GetMainWnd(), static_cast<HWND>(77));
}

TEST(App, OnlyWebAddressesOpenAndNeverThroughAShell) {
    struct UrlCase {
        const char* address;
        std::string opened; // empty: refused
    };
    const std::vector<UrlCase> cases = {
        {"www.example.com/skin", "http://www.example.com/skin"},
        {"HTTPS://secure.example/a?b=1", "https://secure.example/a?b=1"},
        {"localhost:8080/page", "http://localhost:8080/page"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://files.example/", ""},
        {"http://", ""},
        {"   ", ""},
        {"http://a.example/$(reboot)", "http://a.example/$(reboot)"},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(framework::CheckedWebAddress(c.address), c.opened) << c.address;
}

// Plays the main window: the app hands its open requests back here, so the test can count the
// finished ones, refused addresses included.
class UrlTarget final : public platform::MessageReceiver {
public:
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM, platform::LPARAM,
                                platform::MessageBlockPtr block) override {
        if (message == framework::WM_GAME_URL_OPENED)
            if (const auto* request = platform::BlockAs<framework::UrlOpenRequest>(block))
                returned.push_back(request->address);
        return 0;
    }
    std::vector<std::string> returned;
};

TEST(App, OpenUrlShowsTheAddressOpensItAndHandsTheRequestBack) {
    TestApp app;
    ASSERT_TRUE(app.StartCommThread());
    UrlTarget frame;
    app.NotifyMainWindow(frame.GetSafeHwnd());
    const std::string address = "www.example.com/a/rather/long/path/to/the/skins";
    app.OpenUrl(address);
    app.OpenUrl("file:///etc/passwd");
    // The status text comes through the communication thread, on its own way to the GUI thread.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return frame.returned.size() >= 2 && !app.statusLog->empty(); }));
    // The refused file address comes back too, though only the first one reaches the browser.
    ASSERT_EQ(frame.returned.size(), 2u);
    {
        std::lock_guard guard(*app.browserLock);
        EXPECT_EQ(*app.browserOpened, std::vector<std::string>{"http://" + address});
    }
    ASSERT_GE(app.statusLog->size(), 1u);
    EXPECT_EQ(app.statusLog->at(0), (apptest::StatusEvent{"正在打开" + address.substr(0, 32) + "...", 20}));
}

} // namespace

namespace {

TEST(App, ProgramsStartFromAnArgumentVectorAndInheritNoDescriptors) {
    // Through a shell, "a;b" would split into two commands and the comparison would fail.
    EXPECT_TRUE(framework::RunProgram("test", {"test", "a;b $(x)", "=", "a;b $(x)"}));
    // The program test exits with a nonzero code when the strings differ, and RunProgram reports
    // that as false, just like a program that can't be found.
    EXPECT_FALSE(framework::RunProgram("test", {"test", "a", "=", "b"}));
    EXPECT_FALSE(framework::RunProgram("no-such-program-here", {"no-such-program-here"}));
    EXPECT_FALSE(framework::SpawnProcess("/no/such/program", {"/no/such/program"}));

    const int open = ::dup(1); // without close-on-exec
    ASSERT_GE(open, 3);
    // Run in the child, where /proc/self is the shell itself, so it succeeds only if that number
    // isn't open there.
    const std::string check = "test ! -e /proc/self/fd/" + std::to_string(open);
    EXPECT_TRUE(framework::RunProgram("sh", {"sh", "-c", check}));
    ::close(open);
    EXPECT_FALSE(framework::RunningExecutablePath().empty());
}

} // namespace

namespace {

using MainWindow = testsupport::CloseCountingWindow;

// The boxes answer by their own countdown, so no test waits for a hand on the keyboard.
TEST(App, TimedBoxesAnswerByTheirCountdown) {
    TestApp app;
    MainWindow frame;
    app.NotifyMainWindow(frame.GetSafeHwnd());
    const TestApp::TimedBoxArgs question{"确定", "取消", 33};
    int seconds = 2;
    {
        // Only the first box runs on the fast clock; the one-second box below counts in real time
        // and is waited for by pumping.
        apptest::FastClock fast;
        EXPECT_EQ(
            app.TimedMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", seconds, question),
            platform::IDCANCEL);
    }
    EXPECT_EQ(seconds, 0) << "the seconds left come back";

    app.TimedMessage("与服务器连接断开。", 1, {"确定", "取消", 65});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return frame.closes > 0; }));
    EXPECT_EQ(frame.closes, 1) << "the modeless box closes the main window when it ends";
}

} // namespace
