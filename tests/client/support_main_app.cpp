/*
 * Gives tests an application that answers and stores questions by itself, and a scope that listens
 * in on the sound channel. RecordedSounds installs a sink on the shared channel; each start
 * appends the wave data to a list that sink and scope both hold, and Ids later turns that data
 * back into resource numbers.
 */
#include "support_main_app.h"

#include "platform/ui/Resources.h"

namespace apptest {

QuietMainApp::QuietMainApp(const std::string& appDir)
    : CMainApp(Setup{appDir, std::make_unique<platform::RecordingSkinLibrary>()}) {}

platform::RecordingSkinLibrary& QuietMainApp::SkinLibrary() {
    // Throws std::bad_cast if the skin's library is not the recording one given in the
    // constructor.
    return dynamic_cast<platform::RecordingSkinLibrary&>(GetMainSkin().GetLibrary());
}

int QuietMainApp::ShowMessageBox(const std::string& utf8, unsigned) {
    messageBoxes.push_back(utf8);
    return framework::IDNO;
}

bool QuietMainApp::LaunchProcess(const std::string&, const std::vector<std::string>&) {
    return true;
}

namespace {

class RecordingSink final : public platform::SoundSink {
public:
    explicit RecordingSink(std::shared_ptr<std::vector<QByteArray>> started) : m_started(std::move(started)) {}
    void Start(const QByteArray& wav, const platform::WavInfo&) override { m_started->push_back(wav); }
    void Stop() override {}

private:
    std::shared_ptr<std::vector<QByteArray>> m_started;
};

} // namespace

RecordedSounds::RecordedSounds() {
    platform::SoundChannel::Instance().SetSink(std::make_unique<RecordingSink>(m_started));
}

RecordedSounds::~RecordedSounds() {
    platform::SoundChannel::Instance().SetSink(std::make_unique<platform::SilentSink>());
}

std::vector<int> RecordedSounds::Ids() const {
    std::vector<int> ids;
    for (const QByteArray& wav : *m_started) {
        int found = -1;
        // Tries 2000 to 2021, then jumps to 29000 to 29015. The first match wins, so numbers with
        // equal data report the lowest, and data matching none gives -1.
        for (int id = 2000; id <= 29015 && found < 0; id = (id == 2021 ? 29000 : id + 1)) {
            if (platform::LoadSoundResource(id) == wav)
                found = id;
        }
        ids.push_back(found);
    }
    return ids;
}

std::string SeatRecord(int port, int lookOn) {
    return "7|127.0.0.1|301|" + std::to_string(kLobbyWnd) + "|99|1234|5|2|" + std::to_string(lookOn) +
           "|0|Table five|" + std::to_string(port) + "|4|0|8";
}

} // namespace apptest
