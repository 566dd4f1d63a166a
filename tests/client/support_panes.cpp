/*
 * Builds a seated application and a frame with live chat and player panes. PaneApp sets up its
 * folders and parses a lobby command line; PaneFixture then makes the frame, puts the panes in it,
 * announces it and initialises them. SeatTable and Enter come after that, as a test needs them. A
 * message box fails the test.
 */
#include "support_panes.h"

#include "framework/core/PlayerTables.h"

#include "controls/ChatRichEdit.h"
#include "platform/core/Ini.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

namespace panetest {

PaneApp::PaneApp(int lookOn) : CGameApp("kmqt", 21430, 1, 1) {
    // home is a member and exists only once the base class is constructed, so the folder is set
    // here in the body.
    SetAppDir(home.Path());
    platform::WritePrivateProfileString("PLATFORM", "SystemDir", home.Path(), GetGameIniPath());
    // Without a lobby the lobby's folder is empty, and its files would be looked for relative to wherever the
    // test runs.
    platform::WritePrivateProfileString("SYSTEM", "ExePath", home.Path() + "lobby/lobby.bin", GetPlatformIniPath());
    SetCommandLine("7|127.0.0.1|301|" + std::to_string(kLobbyWnd) + "|99|" + std::to_string(kOwnId) + "|5|" +
                   std::to_string(kOwnChair) + "|" + std::to_string(lookOn) + "|0|Table five|21430|4|0|8");
    EXPECT_TRUE(ParseCommandLine());
}

int PaneApp::ShowMessageBox(const std::string& utf8, unsigned) {
    ADD_FAILURE() << "unexpected message box: " << utf8;
    return framework::IDNO;
}

framework::PlayerInfo MakePlayer(std::int32_t userId, const std::string& name, int chair) {
    framework::PlayerInfo player{};
    player.userId = userId;
    player.tableNo = 5;
    player.chair = chair;
    player.SetUserName(name);
    return player;
}

PaneFixture::PaneFixture(int lookOn) : app(lookOn) {
    frame = std::make_unique<PaneFrame>(app);
    frame->resize(600, 400);
    chat = new client::CChatView(app, frame.get());
    chat->setGeometry(0, 200, 300, 200);
    players = new RecordingPlayerView(app, nullptr, frame.get());
    players->setGeometry(0, 0, 400, 200);
    frame->chat = chat;
    frame->players = players;
    // Announced once the frame can hand out both panes and before they are initialised, so code
    // reaching them through the main window finds them.
    app.NotifyMainWindow(frame->GetSafeHwnd());
    chat->OnInitialUpdate();
    players->OnInitialUpdate();
}

PaneFixture::~PaneFixture() {
    // The application outlives the frame, so it must forget the window handle before the frame
    // goes.
    app.NotifyMainWindow(platform::HWND{});
    frame.reset();
}

void PaneFixture::SeatTable() {
    framework::CPlayerTables& tables = app.GetTables();
    *tables.Chair(0) = MakePlayer(501, "东家", 0);
    *tables.Chair(1) = MakePlayer(502, "西家", 1);
    *tables.Chair(kOwnChair) = MakePlayer(kOwnId, "自己", kOwnChair);
    // 601 watches the own chair and 602 watches chair 0; chair 1 has no onlooker.
    for (const auto& [id, name, chair] : {std::tuple{601, "看我的", kOwnChair}, std::tuple{602, "看东家", 0}}) {
        framework::PlayerInfo watcher = MakePlayer(id, name, chair);
        watcher.lookOn = 1;
        tables.AddOnlooker(watcher);
    }
}

void PaneFixture::Enter() {
    platform::SendMessage(players->GetSafeHwnd(), framework::WM_GAME_ENTERED);
}

std::string LogText(const client::CChatView& chat) {
    return chat.GetLog()->toPlainText().toStdString();
}

} // namespace panetest
