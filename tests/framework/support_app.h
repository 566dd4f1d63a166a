#pragma once
// An application object for the tests: what it would start, ask or show is recorded instead, and the
// answers to its questions are laid down in advance. A stand-in of the lobby's window records what the
// client tells the lobby.

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/StatusRelay.h"
#include "net/PacketCodec.h"
#include "platform/core/Clock.h"
#include "platform/ui/MessageReceiver.h"
#include "tests/support/PumpUntil.h"

#include <QLabel>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

struct Launch {
    std::string path;
    std::vector<std::string> argv;
};

struct StatusEvent {
    std::string text; // empty: hidden
    int seconds = 0;
    bool operator==(const StatusEvent&) const = default;
};

// Records every text it is given, and shows it in a plain label that a test can grab.
class RecordingStatusView final : public framework::IStatusView {
public:
    RecordingStatusView(std::shared_ptr<std::vector<StatusEvent>> log, std::shared_ptr<std::atomic<int>> count);
    void ShowText(const std::string& utf8, int seconds) override;
    void HideStatus() override;
    QLabel& Label() { return m_label; }

private:
    std::shared_ptr<std::vector<StatusEvent>> m_log;
    std::shared_ptr<std::atomic<int>> m_count;
    QLabel m_label;
};

class TestApp : public framework::CGameApp {
public:
    TestApp();
    ~TestApp() override;

    int ShowMessageBox(const std::string& utf8, unsigned type) override;
    bool LaunchProcess(const std::string& path, const std::vector<std::string>& argv) override;
    BrowserLauncher GetBrowserLauncher() const override;
    std::unique_ptr<framework::IStatusView> CreateStatusView() override;
    framework::CGameConnection* GetConnection() override { return m_connection.get(); }
    std::span<std::uint8_t> GetGameDataBuffer() override { return gameData; }

    // Makes the connection (none until then).
    framework::CGameConnection& MakeConnection();
    RecordingStatusView* StatusView() const { return m_statusView; }

    // The status texts go to the real status dialog, in the default skin, instead of the recording view.
    bool realStatusDialog = false;
    int messageBoxAnswer = framework::IDNO;
    std::vector<std::string> messageBoxes;
    std::vector<Launch> launches;
    std::shared_ptr<std::vector<StatusEvent>> statusLog = std::make_shared<std::vector<StatusEvent>>();
    // How many texts the status view has shown, for other threads to look at.
    std::shared_ptr<std::atomic<int>> statusCount = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::vector<std::string>> browserOpened = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> browserLock = std::make_shared<std::mutex>();
    std::vector<std::uint8_t> gameData = std::vector<std::uint8_t>(264, 0);

private:
    std::unique_ptr<framework::CGameConnection> m_connection;
    RecordingStatusView* m_statusView = nullptr;
};

struct LobbyMessage {
    platform::UINT message = 0;
    platform::WPARAM wParam = 0;
    platform::LPARAM lParam = 0;
    bool hasCopyData = false;
    std::uintptr_t copyKind = 0;
    std::vector<std::uint8_t> bytes;
};

// The lobby's window under the handle the record names.
class LobbyWindow final : public platform::MessageReceiver {
public:
    explicit LobbyWindow(platform::HWND wanted) : MessageReceiver(AdoptHandle{wanted}) {}
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;
    std::vector<LobbyMessage> received;
};

// The server's codec: the packet cipher under the built-in key, as a client without a key setting uses.
net::CodecSettings ServerCodec();

// The own seat of the tests: user 1234 in room 301 at table 5, chair 2, with the lobby window 4711.
inline constexpr std::int32_t kUserId = 1234;
inline constexpr std::int32_t kChair = 2;
inline constexpr std::uint32_t kLobbyWnd = 4711;
// The record for a server on 127.0.0.1:port; option word B as given.
std::string SeatRecord(std::uint16_t port, int optionsB = 0, int lookOn = 0);
// Puts the own player record at the own chair, as the lobby's table data does.
void SeatOwnPlayer(TestApp& app);

// A record of the lobby's form, fields joined by '|'.
std::string Record(const std::vector<std::string>& fields);

// A test's clock that stands still until the test lets it run. While it stands, a Sleep on it pauses for
// a moment of real time without moving it, so that a wait which polls the clock (the GUI thread's blocking
// wait does) runs out only once the test has started the time; once running, it is a manual clock whose
// Sleep moves it by its length.
class HeldClock final : public platform::Clock {
public:
    explicit HeldClock(bool running) : m_running(running) {}
    std::uint32_t GetTickCount() override { return m_clock.GetTickCount(); }
    void Sleep(std::uint32_t ms) override;
    std::tm LocalTime() override { return m_clock.LocalTime(); }

    void Run() { m_running = true; }
    bool Running() const { return m_running; }
    void Advance(std::uint64_t ms) { m_clock.Advance(ms); }
    platform::ManualClock& Manual() { return m_clock; }

private:
    platform::ManualClock m_clock;
    std::atomic<bool> m_running{false};
};

// Lets the program's clock run fast for the scope, so that pauses and time-outs pass in a moment.
class FastClock {
public:
    // `startWhen`, looked at from the ticking thread, holds the time still until it is true: a wait that
    // real input ends must not run out merely because the machine is slow to deliver that input.
    explicit FastClock(std::function<bool()> startWhen = {});
    // Held until the test calls Start.
    struct UntilStarted {};
    explicit FastClock(UntilStarted) : FastClock([] { return false; }) {}
    ~FastClock();
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;
    platform::ManualClock& Clock() { return m_clock.Manual(); }
    void Start() { m_clock.Run(); }

private:
    HeldClock m_clock;
    platform::ScopedClock m_scoped;
    std::atomic<bool> m_done{false};
    std::thread m_ticker;
};

// Lets the GUI thread deliver what is posted to it for a while.
void PumpFor(int ms);

} // namespace apptest
