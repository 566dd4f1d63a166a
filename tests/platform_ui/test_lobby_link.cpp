#include "platform/core/LobbyLinkPeer.h"
#include "platform/ui/LobbyLink.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include "support_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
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
