#pragma once
// The game's chat and player panes in a small frame: an application seated as user 1234 at table 5,
// chair 2, whose main window is a frame that hands out the two panes; the player list's permission
// requests are recorded and answered as the test says.

#include "client/ChatView.h"
#include "client/PlayerView.h"
#include "framework/GameApp.h"
#include "framework/GameFrameWnd.h"

#include "tests/support/TempDir.h"
#include "tests/support/WidgetGrab.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace panetest {

inline constexpr std::int32_t kOwnId = 1234;
inline constexpr int kOwnChair = 2;
inline constexpr std::uint32_t kLobbyWnd = 4711;

// Its folder, and the platform INI's and the lobby's folders with it, are a fresh one of its own, so that
// nothing it writes (temporary files, portraits) lands where the test runs, where tests side by side meet.
class PaneApp : public framework::CGameApp {
public:
    explicit PaneApp(int lookOn = 0);
    std::span<std::uint8_t> GetGameDataBuffer() override { return gameData; }
    int ShowMessageBox(const std::string& utf8, unsigned type) override;

    std::vector<std::uint8_t> gameData = std::vector<std::uint8_t>(264, 0);

private:
    testsupport::TempDir home;
};

class PaneFrame : public framework::CGameFrameWnd {
public:
    using CGameFrameWnd::CGameFrameWnd;
    framework::CGameChatView* GetChatView() override { return chat; }
    framework::CGamePlayerView* GetPlayerView() override { return players; }
    framework::CGameChatView* chat = nullptr;
    framework::CGamePlayerView* players = nullptr;
};

struct Permit {
    std::int32_t onlooker;
    int allow;
    bool operator==(const Permit&) const = default;
};

class RecordingPlayerView : public client::CPlayerView {
public:
    using CPlayerView::CPlayerView;
    std::vector<Permit> permits;
    int sendResult = 1;

protected:
    int SendLookPermit(std::int32_t onlooker, int allow) override {
        permits.push_back({onlooker, allow});
        return sendResult;
    }
};

// A record with the fields the panes show.
framework::PlayerInfo MakePlayer(std::int32_t userId, const std::string& name, int chair = 0);

// The frame made and announced as the main window, with both panes in it, initialised.
struct PaneFixture {
    explicit PaneFixture(int lookOn = 0);
    ~PaneFixture();
    // Seats players at chairs 0, 1 and the own chair, and an onlooker of each seated chair.
    void SeatTable();
    void Enter();

    PaneApp app;
    std::unique_ptr<PaneFrame> frame;
    client::CChatView* chat = nullptr;
    RecordingPlayerView* players = nullptr;
};

// The plain text of the chat log.
std::string LogText(const client::CChatView& chat);

using testsupport::KeepGrab;
using testsupport::Settle;

} // namespace panetest
