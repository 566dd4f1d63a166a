// The application's start against the test server: directly and through a real SOCKS5 proxy, with the
// status dialog showing the connection step while the GUI thread waits, and every failure with its text
// and its report to the lobby.

#include "support_app.h"
#include "support_proxy.h"

#include "framework/CommWaitDlg.h"
#include "framework/GameSkin.h"
#include "platform/core/Clock.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordingSkinLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using apptest::StatusEvent;
using apptest::TestApp;
using namespace platform;
namespace script = tools::script;

namespace {

const char* const kDante = "/usr/sbin/danted";

// A program folder with a lobby folder beside it, as the platform INI names it.
struct Install {
    testsupport::TempDir dir;
    Install() {
        dir.Write("kmqt.ini", "[PLATFORM]\nSystemDir=" + dir.Path() + "\n");
        dir.Write("hwmc.ini", "[SYSTEM]\nExePath=" + dir.Path() + "lobby/lobby.bin\nUniqueID=feedface\n");
        std::filesystem::create_directories(dir.Path() + "lobby");
    }
    // Must run before the app starts, since it writes the lobby's settings file that the app takes
    // its proxy from. The default type is the one the SOCKS5 test uses.
    void Proxy(int port, int type = 3) const {
        dir.Write("lobby/VudaRize.ini", "[PROXY]\nNeed=1\nHost=127.0.0.1\nPort=" + std::to_string(port) +
                                            "\nSock=" + std::to_string(type) + "\n");
    }
};

struct Report {
    std::uintptr_t kind = 0;
    std::vector<std::int32_t> words;
};

// The lobby's closing reports, as words.
std::vector<Report> Reports(const apptest::LobbyWindow& lobby) {
    std::vector<Report> reports;
    for (const apptest::LobbyMessage& m : lobby.received) {
        // Other messages, such as the attach notice, are passed over. The size check also keeps
        // the copy below within bounds: 188 bytes are exactly 47 words of 4 bytes.
        if (m.message != WM_COPYDATA || m.bytes.size() != 188)
            continue;
        Report report{m.copyKind, std::vector<std::int32_t>(47)};
        std::memcpy(report.words.data(), m.bytes.data(), 188);
        reports.push_back(report);
    }
    return reports;
}

// Grabs the status dialog from inside the GUI thread's wait: an exempt window's timer still fires there.
class StatusGrabber final : public MessageReceiver {
public:
    // The timer repeats every 150 ms, because at the first tick the dialog may not be on the
    // screen yet; OnMessage stops it at the one successful grab.
    explicit StatusGrabber(const TestApp& app) : m_app(app) {
        SetWaitExempt(GetSafeHwnd(), true);
        SetTimer(GetSafeHwnd(), 1, 150);
    }
    LRESULT OnMessage(UINT message, WPARAM, LPARAM, MessageBlockPtr) override {
        if (message != WM_TIMER || grabbed)
            return 0;
        auto* dialog = dynamic_cast<framework::CCommWaitDlg*>(WidgetFromHandle(m_app.GetStatusWnd()));
        // Seen only once it is on the screen, not merely flagged visible.
        if (dialog == nullptr || dialog->windowHandle() == nullptr || !dialog->windowHandle()->isExposed())
            return 0;
        KillTimer(GetSafeHwnd(), 1);
        grabbed = true;
        duringWait = IsInBlockingWait();
        text = dialog->Text().toStdString();
        picture = dialog->grab().toImage();
        return 0;
    }
    bool grabbed = false;
    bool duringWait = false;
    std::string text;
    QImage picture;

private:
    const TestApp& m_app;
};

std::vector<std::string> DanteArgs(const proxytest::TempFolder& folder, int port) {
    std::string config = "logoutput: " + folder.Path() + "/danted.log\n" +
                         "internal: 127.0.0.1 port = " + std::to_string(port) +
                         "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n";
    // Only root can switch to other users, so the two user lines are added just in that case.
    if (::geteuid() == 0)
        config += "user.privileged: root\nuser.unprivileged: nobody\n";
    // Dante refuses what no rule allows, and checks twice: the client rule admits the TCP
    // connection, the socks rule the request made over it. Without either, nothing would get
    // through.
    config += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
              "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
    // Without -D the daemon stays in the foreground, so the process that ProxyProcess started is
    // the one it later stops.
    return {kDante, "-f", folder.Write("danted.conf", config), "-p", folder.Path() + "/danted.pid"};
}

// The version reply comes late, so the dialog is seen while the GUI thread waits for it.
tools::ServerScript SlowStartup() {
    // The 700 ms leave room for about four ticks of the 150 ms grabber (150, 300, 450 and 600)
    // before the reply ends the wait. The steps run in order, so the delay begins only after the
    // version request has come in.
    return {script::ExpectGreeting(), script::ExpectRequest(201001), script::Delay(700),
            script::Reply(10, tools::VersionReplyBytes(1, 1)), script::ServeStartup({})};
}

// A failed ASSERT leaves only this helper, so the callers still go on to stop the server and check
// its failures.
void ExpectStartsShowingTheStatus(TestApp& app, tools::CTestServer& server, const std::string& name) {
    // Must exist before InitInstance, which doesn't return until the start is over; only the timer
    // can look at the dialog meanwhile.
    StatusGrabber grabber(app);
    ASSERT_TRUE(app.InitInstance()) << name;
    EXPECT_TRUE(grabber.grabbed) << name;
    EXPECT_TRUE(grabber.duringWait) << name;
    EXPECT_EQ(grabber.text, framework::kConnectingText) << name;
    EXPECT_FALSE(grabber.picture.isNull());
    const std::string png = std::string(KMQT_BINARY_DIR) + "/startup_status_" + name + ".png";
    EXPECT_TRUE(grabber.picture.save(QString::fromStdString(png)));
    // The hide goes through the communication thread.
    auto* dialog = dynamic_cast<framework::CCommWaitDlg*>(WidgetFromHandle(app.GetStatusWnd()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(testsupport::PumpUntil([dialog] { return !dialog->isVisible(); })) << name;
    EXPECT_TRUE(app.HasCommThread());
    EXPECT_EQ(app.GetConnection()->GetServerPort(), server.GetPort());
    EXPECT_TRUE(app.GetConnection()->IsConnected());
    app.ExitInstance();
    EXPECT_FALSE(app.HasCommThread());
}

TEST(AppStartup, ConnectsAndChecksTheVersionDirectly) {
    Install install;
    tools::CTestServer server(apptest::ServerCodec());
    ASSERT_TRUE(server.Start());
    server.AddScript(SlowStartup());
    apptest::LobbyWindow lobby(static_cast<HWND>(apptest::kLobbyWnd));
    TestApp app;
    app.realStatusDialog = true;
    app.SetAppDir(install.dir.Path());
    // The record is put in quotes here and left bare in the SOCKS5 test, so both forms must parse.
    app.SetCommandLine("\"" + apptest::SeatRecord(server.GetPort()) + "\"");
    app.MakeConnection();
    ExpectStartsShowingTheStatus(app, server, "direct");
    EXPECT_TRUE(Reports(lobby).empty()) << "a good start reports nothing";
    server.Stop();
    EXPECT_TRUE(server.Failures().empty());
}

TEST(AppStartup, ConnectsThroughASocks5Proxy) {
    if (!proxytest::ProgramExists(kDante))
        GTEST_SKIP() << kDante << " is not installed";
    proxytest::TempFolder folder;
    const int proxyPort = proxytest::FreeLoopbackPort();
    // Declared after folder, so it is destroyed first: the daemon stops before its files are
    // removed.
    proxytest::ProxyProcess dante;
    ASSERT_TRUE(dante.Start(DanteArgs(folder, proxyPort), proxyPort));

    Install install;
    install.Proxy(proxyPort);
    tools::CTestServer server(apptest::ServerCodec());
    ASSERT_TRUE(server.Start());
    server.AddScript(SlowStartup());
    TestApp app;
    app.realStatusDialog = true;
    app.SetAppDir(install.dir.Path());
    app.SetCommandLine(apptest::SeatRecord(server.GetPort()));
    app.MakeConnection();
    ExpectStartsShowingTheStatus(app, server, "socks5");
    EXPECT_EQ(app.GetConnection()->GetProxyConfig().need, 1);
    server.Stop();
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_EQ(server.GetConnectionCount(), 1);
}

// One failing start. With serverUp false the app is sent to a refused port; with badProxy the
// proxy is the refused one while the game server runs. The last two are the version numbers the
// lobby report must carry, zero where no version was at fault.
struct FailureCase {
    const char* name;
    tools::VersionAnswer version;
    bool serverUp;
    bool badProxy;
    std::string text;
    int requiredMajor;
    int requiredMinor;
};

TEST(AppStartup, FailuresShowTheirTextReportToTheLobbyAndEnd) {
    // A newer minor reports 0 and 2, a newer major 2 and 0, so a mix-up of the two numbers in the
    // report would show. Busy and silence end in the same text, the first by an answer and the
    // second by running out of time.
    const std::vector<FailureCase> cases = {
        {"newer minor", tools::VersionAnswer::NewerMinor, true, false, "您的游戏程序需要更新。", 0, 2},
        {"newer major", tools::VersionAnswer::NewerMajor, true, false,
         "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 2, 0},
        {"busy", tools::VersionAnswer::Busy, true, false, "服务器繁忙，请稍候再试。", 0, 0},
        {"silence", tools::VersionAnswer::Silence, true, false, "服务器繁忙，请稍候再试。", 0, 0},
        {"no server", tools::VersionAnswer::Current, false, false, "无法连接游戏服务器，请稍后再试。", 0, 0},
        {"no proxy", tools::VersionAnswer::Current, true, true, "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。",
         0, 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        tools::CTestServer server(apptest::ServerCodec());
        ASSERT_TRUE(server.Start());
        const testsupport::RefusedPort refused;
        const std::uint16_t port = c.serverUp ? server.GetPort() : refused.Port();
        tools::StartupConfig config;
        config.version = c.version;
        server.AddScript(script::StartupScript(config));
        if (c.badProxy)
            install.Proxy(refused.Port());
        apptest::LobbyWindow lobby(static_cast<HWND>(apptest::kLobbyWnd));
        TestApp app;
        app.SetAppDir(install.dir.Path());
        app.SetCommandLine(apptest::SeatRecord(port));
        app.MakeConnection();
        {
            // Where the server answers, its answer must end the wait, however slowly it arrives: time only
            // moves once the text that answer brings is up.
            const bool answered = c.serverUp && !c.badProxy && c.version != tools::VersionAnswer::Silence;
            // A copy of the shared pointer keeps the counter alive inside the clock's condition.
            // The 2 it waits for are the connecting text and the failure text.
            const std::shared_ptr<std::atomic<int>> shown = app.statusCount;
            apptest::FastClock fast(answered ? std::function<bool()>([shown] { return *shown >= 2; })
                                             : std::function<bool()>());
            EXPECT_FALSE(app.InitInstance());
        }
        // The result isn't checked here: if the second text never comes, the comparison below
        // fails and shows what did.
        testsupport::PumpUntil([&] { return app.statusLog->size() >= 2; });
        EXPECT_EQ(*app.statusLog, (std::vector<StatusEvent>{{framework::kConnectingText, 0}, {c.text, 0}}));
        const auto reports = Reports(lobby);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, framework::LOBBY_REPORT_EXIT);
        EXPECT_EQ(reports[0].words[0], 0) << "no main window yet";
        EXPECT_EQ(reports[0].words[1], apptest::kUserId);
        // Word 4 holds the major and word 8 the minor number, bytes 16 and 32 of the block; they
        // don't lie side by side.
        EXPECT_EQ(reports[0].words[4], c.requiredMajor);
        EXPECT_EQ(reports[0].words[8], c.requiredMinor);
        EXPECT_TRUE(app.messageBoxes.empty()) << "the status dialog carries the text, no box waits for an answer";
        app.ExitInstance();
        server.Stop();
        if (c.serverUp && !c.badProxy) {
            const auto requests = server.Requests();
            ASSERT_EQ(requests.size(), 1u) << "the version check went out and was all";
            EXPECT_EQ(requests[0].code, 201001u);
        } else {
            // In the proxy case the game server is up and reachable, so a count of 0 also shows
            // that the app doesn't fall back to a direct connection.
            EXPECT_EQ(server.GetConnectionCount(), 0) << "nothing reached the game server";
        }
    }
}

TEST(AppStartup, ARecordOfTooFewFieldsEndsBeforeConnecting) {
    Install install;
    TestApp app;
    app.SetAppDir(install.dir.Path());
    // An empty command line fails in the parse, before the communication thread is started, and
    // brings up a single box.
    app.SetCommandLine("");
    app.MakeConnection();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.messageBoxes.size(), 1u);
    EXPECT_FALSE(app.HasCommThread());
    EXPECT_FALSE(app.GetConnection()->IsConnected());
}

// The log's folder and bound are settings; a start that fails says why in it.
TEST(AppStartup, TheLogGoesWhereItsSettingsSayWithinItsBoundAndTellsWhyTheStartFailed) {
    const testsupport::LogCapture resetAtTheEnd;
    for (const std::uint64_t bound : {4096u, 100u}) {
        SCOPED_TRACE(bound);
        Install install;
        install.dir.Write("kmqt.ini", "[PLATFORM]\nSystemDir=" + install.dir.Path() +
                                          "\n[LOG]\nFolder=logs\nMaxFileBytes=" + std::to_string(bound) + "\n");
        TestApp app;
        app.SetAppDir(install.dir.Path());
        app.SetCommandLine("");
        app.MakeConnection();
        EXPECT_FALSE(app.InitInstance());
        // The relative folder name logs is resolved against the app's folder, so the text is read
        // back from there.
        const std::string text = testsupport::LogCapture::ReadLogText(install.dir.Path() + "logs/");
        EXPECT_LE(text.size(), bound);
        // A bound too small for the line keeps only the mark that lines were dropped.
        EXPECT_EQ(testsupport::LogCapture::LogLines(text),
                  std::vector<std::string>{bound > 100 ? "start-up failed: the command line is no lobby record"
                                                       : net::kLogFullLine});
    }
}

class SkinnedApp final : public TestApp {
public:
    // Members are built in the order they are declared, so library must stay above m_skin, which
    // is given it here; at the end m_skin goes first for the same reason.
    explicit SkinnedApp(const std::string& dir) : m_skin(library, dir, dir + "kmqt.ini") {}
    framework::CGameSkin* GetSkin() override { return &m_skin; }
    platform::RecordingSkinLibrary library;

private:
    framework::CGameSkin m_skin;
};

TEST(AppStartup, TheSkinLoadsFirstAndUnloadsAtTheEnd) {
    Install install;
    std::filesystem::create_directories(install.dir.Path() + "skins/skin1");
    install.dir.Write("skins/skin1/skin.ini", "[SKIN]\nName=one\n");
    SkinnedApp app(install.dir.Path());
    app.SetAppDir(install.dir.Path());
    // Two fields fail the parse and end the start there, so LoadSkin can only be seen if it ran
    // earlier.
    app.SetCommandLine("too|few");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.library.FunctionNames(), QStringList{"LoadSkin"}) << "loaded before the record is read";
    // Called even though InitInstance failed: the skin loaded by then is still unloaded here.
    app.ExitInstance();
    EXPECT_EQ(app.library.FunctionNames(), (QStringList{"LoadSkin", "UnloadSkin"}));
}

// Without a test's answers the question is a timed box: nobody answering means No, and the start ends.
TEST(AppStartup, TheLobbyQuestionAnswersNoByItselfInTime) {
    Install install;
    // The app class itself, not TestApp, whose messageBoxAnswer would reply in place of the timed
    // box.
    framework::CGameApp app("kmqt", 21430, 1, 1);
    app.SetAppDir(install.dir.Path());
    app.SetCommandLine("7|h|301");
    // Lets the box's countdown run out quickly; in real time the parse would block until it ended.
    apptest::FastClock fast;
    EXPECT_FALSE(app.ParseCommandLine());
}

} // namespace
