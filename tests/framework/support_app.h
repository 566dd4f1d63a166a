#pragma once
// An application object for the tests: what it would start, ask or show is recorded instead, and the
// answers to its questions are laid down in advance. A stand-in of the lobby's window records what the
// client tells the lobby.

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/StatusRelay.h"
#include "platform/ui/MessageReceiver.h"

#include <QLabel>

#include <memory>
#include <mutex>
#include <string>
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
    explicit RecordingStatusView(std::shared_ptr<std::vector<StatusEvent>> log);
    void ShowText(const std::string& utf8, int seconds) override;
    void HideStatus() override;
    QLabel& Label() { return m_label; }

private:
    std::shared_ptr<std::vector<StatusEvent>> m_log;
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

    int messageBoxAnswer = framework::IDNO;
    std::vector<std::string> messageBoxes;
    std::vector<Launch> launches;
    std::shared_ptr<std::vector<StatusEvent>> statusLog = std::make_shared<std::vector<StatusEvent>>();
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

// A record of the lobby's form, fields joined by '|'.
std::string Record(const std::vector<std::string>& fields);

// Lets the GUI thread deliver what is posted to it for a while.
void PumpFor(int ms);

} // namespace apptest
