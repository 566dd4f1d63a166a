/*
 * Stands in for the parts of the application that would reach a user, a browser or a lobby, and
 * records what reaches them for a test to inspect. TestApp hands out status views and a browser
 * launcher that write into shared logs, and LobbyWindow keeps the messages sent to it. The record
 * helpers build the seat data an app starts from, while the clocks and PumpFor decide how fast
 * program time and the message queues move.
 */
#include "support_app.h"

#include "framework/CommWaitView.h"
#include "net/CodecFlags.h"
#include "net/PacketKey.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>

namespace apptest {

RecordingStatusView::RecordingStatusView(std::shared_ptr<std::vector<StatusEvent>> log,
                                         std::shared_ptr<std::atomic<int>> count)
    : m_log(std::move(log)), m_count(std::move(count)) {
    m_label.resize(360, 80);
    m_label.setAlignment(Qt::AlignCenter);
}

void RecordingStatusView::ShowText(const std::string& utf8, int seconds) {
    // The entry goes in before the count rises, so a count of n means at least n entries. Hiding
    // adds an empty entry and leaves the count alone.
    m_log->push_back({utf8, seconds});
    ++*m_count;
    m_label.setText(QString::fromStdString(utf8));
    m_label.show();
}

void RecordingStatusView::HideStatus() {
    m_log->push_back({});
    m_label.hide();
}

TestApp::TestApp() : CGameApp("kmqt", 21430, 1, 1) {}

TestApp::~TestApp() {
    // Taken before the stop, so that the wait below has the id whatever stopping does to it.
    const platform::ThreadId comm = GetCommThreadId();
    StopCommThread();
    // A communication thread late to end is left to end on its own (on a fast clock its time to stop runs
    // out at once), and it still reads the program's clock, which the test takes away next: wait until it
    // has ended, which it shows by refusing posts.
    if (comm != platform::ThreadId{})
        testsupport::PollUntil([comm] { return !platform::PostThreadMessage(comm, platform::WM_NULL); });
    // Only now, with the thread ended and this object still whole, since the connection was built
    // on a reference to it.
    m_connection.reset();
}

int TestApp::ShowMessageBox(const std::string& utf8, unsigned) {
    messageBoxes.push_back(utf8);
    return messageBoxAnswer;
}

bool TestApp::LaunchProcess(const std::string& path, const std::vector<std::string>& argv) {
    launches.push_back({path, argv});
    return true;
}

framework::CGameApp::BrowserLauncher TestApp::GetBrowserLauncher() const {
    // Captures the log and its lock rather than the app, so a call from another thread touches no
    // member of it.
    return [opened = browserOpened, lock = browserLock](const std::string& address) {
        std::lock_guard guard(*lock);
        opened->push_back(address);
        return true;
    };
}

std::unique_ptr<framework::IStatusView> TestApp::CreateStatusView() {
    if (realStatusDialog) {
        const std::string skin = std::string(KMQT_BINARY_DIR) + "/skins/skin1/skin.ini";
        return std::make_unique<framework::CCommWaitView>(std::filesystem::exists(skin) ? skin : std::string());
    }
    auto view = std::make_unique<RecordingStatusView>(statusLog, statusCount);
    // A plain pointer beside the owner's: it is good only as long as the caller keeps the returned
    // view.
    m_statusView = view.get();
    return view;
}

framework::CGameConnection& TestApp::MakeConnection() {
    // A second call destroys the earlier connection, so references to that one end here.
    m_connection = std::make_unique<framework::CGameConnection>(*this);
    return *m_connection;
}

platform::LRESULT LobbyWindow::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                         platform::MessageBlockPtr block) {
    LobbyMessage entry{message, wParam, lParam, false, 0, {}};
    if (const auto* data = platform::BlockAs<platform::CopyData>(block)) {
        entry.hasCopyData = true;
        entry.copyKind = data->dwData;
        entry.bytes = data->bytes;
    }
    received.push_back(std::move(entry));
    return 1;
}

net::CodecSettings ServerCodec() {
    return net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
}

std::string SeatRecord(std::uint16_t port, int optionsB, int lookOn) {
    return Record({"7", "127.0.0.1", "301", std::to_string(kLobbyWnd), "99", std::to_string(kUserId), "5",
                   std::to_string(kChair), std::to_string(lookOn), "0", "Table five", std::to_string(port), "4",
                   std::to_string(optionsB), "8"});
}

void SeatOwnPlayer(TestApp& app) {
    framework::PlayerInfo& own = *app.GetTables().Chair(kChair);
    own = framework::PlayerInfo{};
    own.userId = kUserId;
    own.flags = 0x21;
    own.tableNo = 5;
    own.chair = kChair;
    own.score = 1500;
    own.SetUserName("自己");
}

std::string Record(const std::vector<std::string>& fields) {
    // Nothing is escaped: "a", "" and "b" give "a||b", and a '|' inside a field would split it.
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += '|';
        record += fields[i];
    }
    return record;
}

void HeldClock::Sleep(std::uint32_t ms) {
    if (m_running) {
        m_clock.Sleep(ms);
        return;
    }
    // While held, Sleep(500) returns after about 1 ms of real time with the clock unmoved, so
    // waiting loops keep turning without spinning hard.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(ms, 1)));
}

// Without a condition the clock runs from the start and the empty function is not called.
// Otherwise the condition is tested on the ticker's thread. Each round adds 100 ms for about 2 ms
// real, so a 5000 ms wait takes roughly 100 ms.
FastClock::FastClock(std::function<bool()> startWhen)
    : m_clock(!startWhen), m_scoped(m_clock), m_ticker([this, startWhen = std::move(startWhen)] {
          while (!m_done) {
              if (!m_clock.Running() && startWhen())
                  m_clock.Run();
              if (m_clock.Running())
                  m_clock.Advance(100);
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
      }) {}

FastClock::~FastClock() {
    m_done = true;
    // The ticker uses this object's members, so it must end before they go.
    m_ticker.join();
}

void PumpFor(int ms) {
    // Measures real time, whatever the program's clock does.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        platform::ProcessPendingMessages();
    }
}

} // namespace apptest
