#pragma once
// A frame with stand-in panes over an application whose connection, boxes and sounds are recorded, for
// the tests of the frame and of the push dispatcher.

#include "support_app.h"
#include "support_chat.h"

#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameNotify.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/core/LobbyCipher.h"
#include "tests/support/TempDir.h"

#include <QPainter>

#include <optional>
#include <string>
#include <vector>

namespace frametest {

// The requests the frame makes, answered as the test says, without a server.
class RecordingConnection final : public framework::CGameConnection {
public:
    explicit RecordingConnection(framework::CGameApp& app) : CGameConnection(app) {}

    int IsGameRunning() override;
    int EnterGame(std::string& text) override;
    int LeaveTable(std::int32_t userId, std::int32_t chair) override;
    int LeaveRandomTable(std::string& text, std::int32_t userId, std::int32_t chair) override;
    int SendHeartbeat() override;
    void Close() override;

    int gameRunning = 0;
    bool enterSucceeds = true;
    std::string enterText = "进入游戏失败。";
    std::optional<std::string> randomRefusal;

    std::vector<std::string> calls; // "running", "enter", "leave 1234/2", "random 1234/2", "heartbeat", "close"
};

struct BoxRecord {
    std::string text;
    int seconds = 0;
    int type = 0;
    int extraHeight = 0;
    std::string okText;
    std::string cancelText;
    bool modal = false;
};

class FrameApp : public apptest::TestApp {
public:
    FrameApp();
    ~FrameApp() override;

    framework::CGameConnection* GetConnection() override {
        return wire ? wire.get() : static_cast<framework::CGameConnection*>(connection.get());
    }
    framework::CGameNotify* GetNotify() override { return notify; }
    framework::CGameSkin* GetSkin() override { return skin; }
    int TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) override;
    void TimedMessage(const std::string& utf8, int seconds, const TimedBoxArgs& args) override;
    void PlaySound(int soundId, int flags) override { sounds.push_back({soundId, flags}); }

    std::unique_ptr<RecordingConnection> connection;
    // A real connection to a server, used instead of the recording one when set.
    std::unique_ptr<framework::CGameConnection> wire;
    framework::CGameNotify* notify = nullptr;
    framework::CGameSkin* skin = nullptr;
    int boxAnswer = platform::IDOK;
    std::vector<BoxRecord> boxes;
    std::vector<std::pair<int, int>> sounds;
};

// The table pane: records the hooks and draws a plain cloth.
class StandInTable final : public framework::CGameTableView {
public:
    explicit StandInTable(framework::CGameApp& app, QWidget* parent) : CGameTableView(app, nullptr, parent) {}
    void ResetTable() override { calls.push_back("reset"); }
    void OnPlayerArrive(framework::PlayerInfo& p) override { calls.push_back("arrive " + std::to_string(p.userId)); }
    void OnPlayerLeave(framework::PlayerInfo& p) override { calls.push_back("leave " + std::to_string(p.userId)); }
    void RefreshSeats() override { calls.push_back("seats"); }
    void OnDraw(QPainter& painter, const QRect& rect) override;
    std::vector<std::string> calls;
};

// The game's frame in small: a table pane, the player list and the chat pane when asked for, and whatever
// the frame sends to itself.
class TestFrame : public framework::CGameFrameWnd {
public:
    explicit TestFrame(framework::CGameApp& app, bool withChat = false);

    framework::CGameTableView* GetTableView() override { return table; }
    framework::CGameChatView* GetChatView() override { return chat; }
    framework::CGamePlayerView* GetPlayerView() override { return players; }
    void OnSkinChanged() override { ++skinChanges; }
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;
    platform::LRESULT OnGameEntered() override;
    void ShowPlayerInfo(framework::PlayerInfo* player) override;
    void RecalcLayout() override { sizes.emplace_back(width(), height()); }
    // A real quit would end every later modal loop of the test run.
    void EndMessageLoop() override { ++loopEnds; }

    StandInTable* table = nullptr;
    // The panes the frame was made with, or a test puts in; none unless either does.
    chattest::RecordingChatView* chat = nullptr;
    framework::CGamePlayerView* players = nullptr;
    int loopEnds = 0;
    int entered = 0;
    int skinChanges = 0;
    int noticesReady = 0;
    std::vector<framework::PlayerInfo> shownPlayers;
    std::vector<std::pair<int, int>> sizes;
};

// The lobby's side of WM_COPYDATA: the plain payload enciphered under the built-in lobby key.
platform::MessageBlockPtr LobbyCopyData(std::uint32_t kind, framework::ConstBytes plain);
// The lobby's table data with the own record (user 1234) at `chair` and one more player at chair 0.
std::vector<std::uint8_t> TablePayload(int ownChair, int noticePeriod = 30, int lookOn = 0);
framework::PlayerInfo Player(std::int32_t userId, const char* name, int chair, int tableNo = 5);

// The own seat's application (user 1234, table 5, chair 2, lobby window 4711) with its frame made and
// announced as the main window; the lobby's window records what the client tells it.
struct FrameFixture {
    // `withPanes`: the frame has the player list and the chat pane beside the table.
    explicit FrameFixture(int optionsB = 0, int lookOn = 0, bool withPanes = false);
    // Whether the player list has a row for the user.
    bool HasRow(std::int32_t userId) const;
    ~FrameFixture();
    RecordingConnection& Connection() { return *app.connection; }
    // Hands the lobby's enciphered data to the frame, as the lobby sends it.
    void SendLobbyData(std::uint32_t kind, framework::ConstBytes plain);
    std::vector<apptest::LobbyMessage> LobbyReports() const;

    testsupport::TempDir dir;
    std::unique_ptr<apptest::LobbyWindow> lobby =
        std::make_unique<apptest::LobbyWindow>(static_cast<platform::HWND>(apptest::kLobbyWnd));
    FrameApp app;
    std::unique_ptr<TestFrame> frame;
};

// Delivers what is due on the GUI thread until `done` holds (or a backstop against a hang passes).
using testsupport::PumpUntil;

} // namespace frametest
