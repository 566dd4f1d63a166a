// The server's pushes are the largest surface it reaches: every push code goes through the game's and the
// framework's dispatch into the real main frame and its views (offscreen), in any order and with any data,
// and must neither crash nor read past the data.
//
// An input is a run of pushes, each a selector byte (which code), a 16-bit little-endian length and that
// many bytes of data (fewer at the end of the input). The posted messages are delivered after each input;
// a push that ends the stay closes the frame and ends the input.
#include "client/MainApp.h"
#include "client/MainConnectionRecords.h"
#include "client/MainNotifyRecords.h"
#include "framework/GameNotify.h"
#include "framework/RequestRecords.h"
#include "net/Log.h"
#include "platform/core/Clock.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordingSkinLibrary.h"
#include "platform/ui/SoundChannel.h"

#include <QApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kInputsPerApp = 16;

constexpr std::array<std::uint32_t, 33> kCodes = {framework::GR_CALL_PLAYER,
                                                  framework::GR_CHAT,
                                                  framework::GR_NTF_PLAYER_LEFT,
                                                  framework::GR_NTF_LEAVE_TABLE,
                                                  framework::GR_NTF_ENTER_TABLE,
                                                  framework::GR_NTF_LOOKON_LEAVE,
                                                  framework::GR_NTF_LOBBY_FORWARD,
                                                  framework::GR_NTF_RANDOM_TABLE,
                                                  framework::GR_NTF_SCORES,
                                                  framework::GR_NTF_SILVER_OUT,
                                                  framework::GR_NTF_SCORE_OUT,
                                                  framework::GR_NTF_SCORE_OVER_LIMIT,
                                                  framework::GR_NTF_BOUTS_OVER_LIMIT,
                                                  framework::GR_NTF_TABLE_BOUTS_OVER,
                                                  framework::GR_NTF_OUT_OF_HOURS,
                                                  framework::GR_NTF_SERVER_TEXT,
                                                  framework::GR_START_GAME,
                                                  client::GR_NTF_GAME_START,
                                                  client::GR_NTF_GAME_OVER,
                                                  client::GR_NTF_IGNORED,
                                                  client::GR_LOOK_CARDS,
                                                  client::GR_NTF_LOOK_CARDS_ANSWER,
                                                  client::GR_NTF_PLAY_CARDS,
                                                  client::GR_NTF_SHOW_CARDS,
                                                  client::GR_NTF_ONLOOKER_CARDS,
                                                  client::GR_NTF_PASS,
                                                  client::GR_NTF_LEAVE_REQUEST,
                                                  client::GR_NTF_LEAVE_RESULT,
                                                  client::GR_NTF_QUIT_TABLE,
                                                  client::GR_NTF_PLAYER_OFFLINE,
                                                  client::GR_NTF_PLAYER_BACK,
                                                  client::GR_NTF_BANKER_SHOWN,
                                                  123456 /* a code nobody knows */};

// Nothing asks anybody: boxes answer at once, nothing is started.
class FuzzApp final : public client::CMainApp {
public:
    explicit FuzzApp(const std::string& dir)
        : CMainApp(Setup{dir, std::make_unique<platform::RecordingSkinLibrary>()}) {}
    int ShowMessageBox(const std::string&, unsigned) override { return framework::IDNO; }
    bool LaunchProcess(const std::string&, const std::vector<std::string>&) override { return true; }
    int TimedMessageBox(const std::string&, int& seconds, const TimedBoxArgs&) override {
        seconds = 0;
        return platform::IDCANCEL;
    }
    void TimedMessage(const std::string&, int, const TimedBoxArgs&) override {}
};

struct Environment {
    std::string dir;
    std::unique_ptr<QApplication> qt;
    platform::ManualClock clock;
    std::unique_ptr<platform::ScopedClock> scoped;
    std::unique_ptr<FuzzApp> app;

    Environment() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_game_pushes";
        static char* argv[] = {name, nullptr};
        qt = std::make_unique<QApplication>(argc, argv);
        // The deal's and the plays' pauses pass on this clock at once.
        scoped = std::make_unique<platform::ScopedClock>(clock);
        platform::SoundChannel::Instance().SetSink(std::make_unique<platform::SilentSink>());
        net::InitLog(nullptr, net::kLogCrLf); // formatted and dropped
        std::string pattern = (std::filesystem::temp_directory_path() / "kmqt-fuzz-pushes-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern + "/";
    }
};

std::unique_ptr<FuzzApp> MakeApp(const std::string& dir) {
    auto app = std::make_unique<FuzzApp>(dir);
    // Seated as user 1234 at table 5, chair 2, so that pushes about the own chair find it.
    app->SetCommandLine("7|127.0.0.1|301|4711|99|1234|5|2|0|0|Fuzz table|21430|4|0|8");
    if (!app->ParseCommandLine() || !app->CreateMainWindow())
        std::abort();
    return app;
}

void Deliver() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        platform::ProcessPendingMessages();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: at exit Qt's own statics are gone before any of ours could go.
    alignas(Environment) static unsigned char storage[sizeof(Environment)];
    static Environment& environment = *std::construct_at(reinterpret_cast<Environment*>(storage));
    std::unique_ptr<FuzzApp>& app = environment.app;
    // A fresh application every few inputs, and after one closed the frame: fresh for every input would
    // cost most of the time in building the frame, and a crash found replays from a short run of inputs.
    static int runs = 0;
    if (!app || !platform::IsWindow(app->GetMainWnd()) || ++runs % kInputsPerApp == 0) {
        app.reset();
        Deliver();
        app = MakeApp(environment.dir);
    }
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint32_t code = kCodes[data[at] % kCodes.size()];
        const std::size_t announced = data[at + 1] | (std::size_t{data[at + 2]} << 8);
        at += 3;
        const std::size_t length = std::min(announced, size - at);
        // Copied, so that a read past the push's own bytes is one the address sanitizer sees.
        const std::vector<std::uint8_t> push(data + at, data + at + length);
        at += length;
        app->GetNotify()->OnNotify(code, framework::ConstBytes(push.data(), push.size()));
        if (!platform::IsWindow(app->GetMainWnd()))
            break;
    }
    Deliver();
    return 0;
}
