// The game's start against the test server: the framework connects and checks the version, then the game
// makes its main window, tells the lobby of it and shows it maximised with the lobby's title; closing it
// reports to the lobby, and the end writes the settings.

#include "support_main_app.h"

#include "framework/GameFrameWnd.h"
#include "framework/core/LobbyRecords.h"
#include "net/PacketKey.h"
#include "platform/core/Ini.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "tests/support/OnScreen.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// One message as the lobby got it. copyKind and bytes are filled for a message that brings a
// CopyData block and stay 0 and empty for the others.
struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uintptr_t copyKind = 0;
    std::vector<std::uint8_t> bytes;
};

// The lobby's window under the handle the record names.
class LobbyWindow final : public MessageReceiver {
public:
    // The lobby has to take this handle before InitInstance runs, because the game tells it of the
    // main window during the start.
    LobbyWindow() : MessageReceiver(AdoptHandle{static_cast<HWND>(apptest::kLobbyWnd)}) {}
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block) override {
        Received entry{message, wParam, lParam, 0, {}};
        // The bytes are copied into the entry so that the test can look at them after the message
        // has been dealt with.
        if (const auto* data = BlockAs<CopyData>(block)) {
            entry.copyKind = data->dwData;
            entry.bytes = data->bytes;
        }
        received.push_back(std::move(entry));
        return 1;
    }
    std::vector<Received> received;
};

using testsupport::PumpUntil;

// Key, key size and cipher have to be the same on both sides, or neither could read the other's
// packets.
net::CodecSettings ServerCodec() {
    return net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
}

} // namespace

TEST(MainAppStartup, ConnectsShowsTheMainWindowToldToTheLobbyAndReportsWhenItCloses) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "skins");
    // The built skin is linked into the test's folder, since the game looks for skins/skin1 below
    // its own application folder.
    std::filesystem::create_directory_symlink(std::string(KMQT_BINARY_DIR) + "/skins/skin1",
                                              dir.Path() + "skins/skin1");
    // 1 differs from the default 0, so finding it after the start proves that the file was read.
    dir.Write("kmqt.ini", "[GAMESET]\nSortFlag=1\n");
    tools::CTestServer server(ServerCodec());
    // The server has to be listening before the seat record is made, because the record carries
    // its port.
    ASSERT_TRUE(server.Start());
    server.AddScript(tools::script::StartupScript({}));
    LobbyWindow lobby;

    apptest::QuietMainApp app(dir.Path());
    app.SetCommandLine(apptest::SeatRecord(server.GetPort()));
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.messageBoxes.empty());
    EXPECT_TRUE(app.GetConnection()->IsConnected());
    EXPECT_EQ(app.GetSettings().sortFlag, 1) << "read before the start";
    EXPECT_EQ(app.GetSkin()->GetSkinPath(), dir.Path() + "skins/skin1/skin.ini");

    framework::CGameFrameWnd* frame = app.GetMainFrame();
    // The checks that follow use the frame directly, so a start without a window has to stop here.
    ASSERT_NE(frame, nullptr);
    const HWND frameWnd = HandleOf(frame);
    ASSERT_NE(frameWnd, HWND{});
    EXPECT_EQ(app.GetMainWnd(), frameWnd);
    EXPECT_TRUE(testsupport::IsOnScreen(frame));
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->frameGeometry(), frame->screen()->availableGeometry()) << "the screen's working area";
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint) << "topmost only while it was made";
    EXPECT_EQ(frame->windowTitle(), QString("Table five"));
    ASSERT_FALSE(lobby.received.empty());
    EXPECT_EQ(lobby.received.front().message, framework::kWmGameLobbyAttach);
    EXPECT_EQ(lobby.received.front().wParam, ToWParam(frameWnd));
    EXPECT_EQ(lobby.received.front().lParam, 5) << "the table";

    // What has arrived so far belongs to the start, so the search for the exit report begins
    // behind it. The count is taken before the close is posted.
    const std::size_t attached = lobby.received.size();
    // The message is posted and not sent, so it is handled when PumpUntil runs the event loop.
    PostMessage(frameWnd, WM_CLOSE);
    const auto reported = [&] {
        for (std::size_t i = attached; i < lobby.received.size(); ++i) {
            if (lobby.received[i].message == WM_COPYDATA)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(PumpUntil(reported));
    const Received& report = lobby.received.back();
    EXPECT_EQ(report.copyKind, framework::LOBBY_REPORT_EXIT);
    // The size is checked before the bytes are read as a record, so that a report of another
    // length fails here with its size.
    ASSERT_EQ(report.bytes.size(), sizeof(framework::LobbyReport));
    const auto record = framework::ReadRecord<framework::LobbyReport>(report.bytes);
    ASSERT_TRUE(record);
    // The record holds the handle in 32 bits, so the handle is narrowed to the same width for the
    // comparison.
    EXPECT_EQ(record->mainWnd, static_cast<std::uint32_t>(frameWnd));
    EXPECT_EQ(record->userId, 1234);
    EXPECT_EQ(record->chair, 2);

    // The setting is changed after the window has closed and before ExitInstance, so the file must
    // get the values as they stand at the very end.
    app.GetSettings().silence = 1;
    app.ExitInstance();
    EXPECT_FALSE(app.HasCommThread());
    // The fallback is 0, so a 1 can have come from the file alone.
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "Silence", 0, dir.File("kmqt.ini")), 1);
    const auto requests = server.Requests();
    // The start makes other requests too, so the version check is looked for anywhere among them.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const tools::ClientRequest& r) { return r.code == tools::startup::kCheckVersion; }));
    server.Stop();
    // The failures are read after the server has stopped, so those of its last requests count as
    // well.
    EXPECT_TRUE(server.Failures().empty());
}
