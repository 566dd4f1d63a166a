#include "platform/core/LobbyLinkPeer.h"
#include "platform/ui/LobbyLink.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include "support_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

using namespace platform;

namespace {

constexpr UINT kAttach = WM_APP + 4357;

// The lobby's end, in this process: it listens under a runtime folder of the test's own and answers with
// what its handler says.
class FakeLobby {
public:
    using Handler = CLobbyLinkPeer::Handler;

    FakeLobby(std::uint32_t lobbyWnd, Handler handler) {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_previousRuntime = previous ? previous : "";
        m_runtime = std::filesystem::temp_directory_path() / ("kmqt-ui-link-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_runtime);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        std::string error;
        const std::string dir = LobbyLinkDir(&error);
        EXPECT_FALSE(dir.empty()) << error;
        m_listen = ListenLobbyLink(LobbyLinkSocketPath(dir, lobbyWnd), &error);
        EXPECT_TRUE(m_listen.Valid()) << error;
        m_accepting = std::async(std::launch::async, [this, handler = std::move(handler)] {
            std::string acceptError;
            UniqueFd fd = AcceptLobbyLink(m_listen.Get(), 5000, &acceptError);
            std::lock_guard lock(m_mutex);
            if (fd.Valid())
                m_peer = std::make_unique<CLobbyLinkPeer>(std::move(fd), handler);
        });
    }
    ~FakeLobby() {
        m_accepting.wait();
        Vanish();
        if (m_previousRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        std::filesystem::remove_all(m_runtime);
    }

    CLobbyLinkPeer& Peer() {
        m_accepting.wait();
        std::lock_guard lock(m_mutex);
        return *m_peer;
    }
    void Vanish() {
        std::lock_guard lock(m_mutex);
        m_peer.reset();
    }

private:
    std::filesystem::path m_runtime;
    std::string m_previousRuntime;
    UniqueFd m_listen;
    std::mutex m_mutex;
    std::unique_ptr<CLobbyLinkPeer> m_peer;
    std::future<void> m_accepting;
};

// Delivers the GUI thread's messages without Qt's loop: Qt's own cross-thread event posting is invisible
// to the thread sanitizer while the posting thread still runs.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        ProcessPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(LobbyLinkUi, MessagesToTheLobbyWindowTravelAndTheLobbysArriveAtOurs) {
    const std::uint32_t lobbyNumber = 3000 + static_cast<std::uint32_t>(::getpid() % 20000);
    const HWND lobbyWnd = HwndFromParam(lobbyNumber);
    std::mutex seenMutex;
    std::vector<LinkMessage> seen;
    FakeLobby lobby(lobbyNumber, [&](LinkMessage m, std::uint32_t) -> std::int64_t {
        std::lock_guard lock(seenMutex);
        seen.push_back(m);
        return 77;
    });

    EXPECT_FALSE(IsWindow(lobbyWnd));
    std::string error;
    auto link = CLobbyLink::Connect(lobbyWnd, &error);
    ASSERT_TRUE(link) << error;
    EXPECT_TRUE(IsWindow(lobbyWnd));
    EXPECT_TRUE(link->IsOpen());

    testing_ui::MessageLog log;
    std::vector<std::uint8_t> copied;
    testing_ui::RecordingReceiver main(log, [&](UINT message, WPARAM, LPARAM, MessageBlockPtr& block) -> LRESULT {
        if (message == WM_COPYDATA) {
            if (const auto* copy = BlockAs<CopyData>(block))
                copied = copy->bytes;
            return 5;
        }
        return 0;
    });

    LRESULT result = 0;
    ASSERT_TRUE(SendMessageTimeout(lobbyWnd, kAttach, ToWParam(main.GetSafeHwnd()), 12, nullptr, 5000, &result));
    EXPECT_EQ(result, 77) << "the lobby's answer comes back";
    EXPECT_TRUE(PostMessage(lobbyWnd, WM_APP + 4360, ToWParam(main.GetSafeHwnd()), 4711));
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(seenMutex);
        return seen.size() == 2;
    }));
    {
        std::lock_guard lock(seenMutex);
        EXPECT_EQ(seen[0].message, kAttach);
        EXPECT_EQ(seen[0].wParam, ToWParam(main.GetSafeHwnd()));
        EXPECT_EQ(seen[0].lParam, 12);
        EXPECT_EQ(seen[1].message, WM_APP + 4360u);
        EXPECT_EQ(seen[1].lParam, 4711);
    }

    // The lobby sends from its own thread; our GUI thread handles it and the result goes back.
    auto sent = std::async(std::launch::async, [&] {
        LinkMessage m{static_cast<std::uint32_t>(main.GetSafeHwnd()), WM_COPYDATA, lobbyNumber, 0,
                      LinkCopyData{1, {1, 2, 3, 4}}};
        return lobby.Peer().Send(m, 5000);
    });
    ASSERT_TRUE(PumpUntil([&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(sent.get(), 5);
    EXPECT_EQ(copied, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    ASSERT_EQ(log.For(main.GetSafeHwnd()).size(), 1u);
    EXPECT_EQ(log.For(main.GetSafeHwnd())[0].wParam, lobbyNumber);

    // A message naming the lobby's own stand-in is not looped back into the link.
    EXPECT_EQ(lobby.Peer().Send(LinkMessage{lobbyNumber, WM_CLOSE, 0, 0, std::nullopt}, 2000), 0);

    lobby.Vanish();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(lobbyWnd); })) << "a vanished lobby's window is gone";
    EXPECT_FALSE(link->IsOpen());
    EXPECT_FALSE(PostMessage(lobbyWnd, WM_APP + 4359));
}

TEST(LobbyLinkUi, NoLobbyListeningIsAFailureWithAReason) {
    std::string error;
    EXPECT_FALSE(CLobbyLink::Connect(HwndFromParam(1), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CLobbyLink::Connect(HWND{}, &error));
    EXPECT_FALSE(IsWindow(HwndFromParam(1)));
}

namespace {

// The process's resident memory (kB) now, or its peak since the last reset.
long MemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

// The lobby answers the attach only after the table data it sends meanwhile has been answered: the window
// that waits for the attach's answer handles the table data in between, at once.
TEST(LobbyLinkUi, TableDataSentWhileTheAttachWaitsIsAnsweredAtOnce) {
    const std::uint32_t lobbyNumber = 3000 + static_cast<std::uint32_t>(::getpid() % 20000);
    const HWND lobbyWnd = HwndFromParam(lobbyNumber);
    std::atomic<CLobbyLinkPeer*> lobbyPeer = nullptr;
    // Written by the lobby's thread; the answer that orders it before our reads travels over a socket,
    // which the thread sanitizer does not follow.
    std::mutex tableMutex;
    std::optional<std::int64_t> tableAnswer;
    std::chrono::steady_clock::duration tableTook{};
    FakeLobby lobby(lobbyNumber, [&](LinkMessage m, std::uint32_t) -> std::int64_t {
        if (m.message != kAttach)
            return 0;
        LinkMessage table{static_cast<std::uint32_t>(m.wParam), WM_COPYDATA, lobbyNumber, 0, LinkCopyData{1, {9, 9}}};
        const auto start = std::chrono::steady_clock::now();
        const auto answer = lobbyPeer.load()->Send(table, CLobbyLink::kAnswerTimeoutMs);
        std::lock_guard lock(tableMutex);
        tableAnswer = answer;
        tableTook = std::chrono::steady_clock::now() - start;
        return 1;
    });
    std::string error;
    auto link = CLobbyLink::Connect(lobbyWnd, &error);
    ASSERT_TRUE(link) << error;
    lobbyPeer = &lobby.Peer();

    testing_ui::MessageLog log;
    testing_ui::RecordingReceiver main(
        log, [](UINT message, WPARAM, LPARAM, MessageBlockPtr&) -> LRESULT { return message == WM_COPYDATA ? 5 : 0; });
    LRESULT attached = 0;
    ASSERT_TRUE(SendMessageTimeout(lobbyWnd, kAttach, ToWParam(main.GetSafeHwnd()), 3, nullptr,
                                   CLobbyLink::kAnswerTimeoutMs, &attached));
    EXPECT_EQ(attached, 1);
    std::lock_guard lock(tableMutex);
    EXPECT_EQ(tableAnswer, 5) << "the table data was handled, not timed out";
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(tableTook).count();
    std::printf("the table data was answered after %lld ms\n", static_cast<long long>(tookMs));
    EXPECT_LT(tookMs, CLobbyLink::kAnswerTimeoutMs / 2);
    ASSERT_EQ(log.For(main.GetSafeHwnd()).size(), 1u);
}

// A lobby that floods the link while our window cannot take its messages (the GUI thread waits) is dropped
// long before it can make us hold what it sends.
TEST(LobbyLinkUi, ALobbyFloodingWhileTheGuiThreadWaitsIsDroppedWithinBoundedMemory) {
    const std::uint32_t lobbyNumber = 3000 + static_cast<std::uint32_t>(::getpid() % 20000);
    const HWND lobbyWnd = HwndFromParam(lobbyNumber);
    FakeLobby lobby(lobbyNumber, [](LinkMessage, std::uint32_t) -> std::int64_t { return 0; });
    std::string error;
    auto link = CLobbyLink::Connect(lobbyWnd, &error);
    ASSERT_TRUE(link) << error;
    CLobbyLinkPeer& peer = lobby.Peer();
    testing_ui::MessageLog log;
    testing_ui::RecordingReceiver main(log);

    ResetPeakMemory();
    const long before = MemoryKb("VmRSS:");
    // Sent without waiting for answers, as fast as the link takes them; the GUI thread only waits.
    auto flood = std::async(std::launch::async, [&] {
        int sent = 0;
        for (; sent < 1500 && peer.IsOpen(); ++sent) {
            LinkMessage m{static_cast<std::uint32_t>(main.GetSafeHwnd()), WM_COPYDATA, lobbyNumber, 0,
                          LinkCopyData{7, std::vector<std::uint8_t>(1u << 20, 0x5A)}};
            peer.Send(m, 1);
        }
        return sent;
    });
    ASSERT_EQ(flood.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    const int sent = flood.get();
    const long grewKb = MemoryKb("VmHWM:") - before;
    std::printf("the flood stopped after %d messages; memory grew by %ld kB at most\n", sent, grewKb);
    EXPECT_LT(sent, 1500);
    EXPECT_LT(grewKb, 100 * 1024);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(lobbyWnd); })) << "the broken lobby's window is gone";
    EXPECT_FALSE(link->IsOpen());
}
