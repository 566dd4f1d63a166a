#pragma once
// The game's application object for the tests: its files live in a folder of the test's own, its skin
// library records what it is told, and it asks nobody anything (every question is answered No).

#include "client/MainApp.h"
#include "platform/ui/RecordingSkinLibrary.h"
#include "platform/ui/SoundChannel.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace apptest {

class QuietMainApp : public client::CMainApp {
public:
    explicit QuietMainApp(const std::string& appDir);

    int ShowMessageBox(const std::string& utf8, unsigned type) override;
    bool LaunchProcess(const std::string& path, const std::vector<std::string>& argv) override;

    platform::RecordingSkinLibrary& SkinLibrary();
    std::vector<std::string> messageBoxes;
};

// Keeps every sound the channel starts, in order, for the scope; the channel is silent again afterwards.
class RecordedSounds {
public:
    RecordedSounds();
    ~RecordedSounds();
    RecordedSounds(const RecordedSounds&) = delete;
    RecordedSounds& operator=(const RecordedSounds&) = delete;

    // The sound numbers, matched by their data.
    std::vector<int> Ids() const;
    void Clear() { m_started->clear(); }

private:
    std::shared_ptr<std::vector<QByteArray>> m_started = std::make_shared<std::vector<QByteArray>>();
};

// A record of the lobby's form for a server at 127.0.0.1:port: user 1234 at table 5, chair 2, with the
// lobby window 4711 and the title "Table five".
std::string SeatRecord(int port, int lookOn = 0);
inline constexpr std::uint32_t kLobbyWnd = 4711;

} // namespace apptest
