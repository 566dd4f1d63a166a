/*
 * Runs a message loop on its own std::thread and routes what arrives there, pushes to a target
 * window and status texts to the window given at start. Start returns only once the new thread has
 * published its id, which Stop later needs to post WM_COMM_QUIT. Owner and thread share one State,
 * where lock guards id, started and ended.
 */
#include "framework/GameCommThread.h"

#include "framework/CommMessages.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace framework {

struct CGameCommThread::State {
    explicit State(platform::HWND status) : statusWnd(status) {}

    const platform::HWND statusWnd;
    platform::HWND target{}; // only the thread itself reads and writes it

    mutable std::mutex lock;
    std::condition_variable changed;
    platform::ThreadId id{};
    bool started = false;
    bool ended = false;
    std::thread thread;

    void OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                   platform::MessageBlockPtr block) {
        switch (message) {
        // The target arrives as a message, so it needs no lock and takes effect in queue order:
        // pushes queued ahead of it still meet the old target.
        case WM_COMM_SET_TARGET:
            target = platform::HwndFromParam(wParam);
            break;
        case WM_COMM_QUIT:
            platform::PostQuitMessage(0);
            break;
        case WM_NET_MESSAGE:
            // A post that fails leaves the block here; it is freed on return, as when there is no target.
            if (!platform::IsWindow(target) ||
                !platform::PostMessage(target, WM_NET_MESSAGE, wParam, lParam, std::move(block)))
                LogDroppedPush(block, "no main window");
            break;
        case WM_COMM_STATUS:
            if (platform::IsWindow(statusWnd))
                platform::PostMessage(statusWnd, WM_COMM_STATUS, 0, lParam, std::move(block));
            break;
        default:
            break;
        }
    }

    static void Run(const std::shared_ptr<State>& self) {
        {
            // Id and started change under one lock, so whoever sees started also finds the id
            // filled in.
            std::lock_guard guard(self->lock);
            self->id = platform::GetMessageThreadId();
            self->started = true;
        }
        self->changed.notify_all();
        platform::RunMessageLoop(
            [&self](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                    platform::MessageBlockPtr block) { self->OnMessage(message, wParam, lParam, std::move(block)); });
        {
            std::lock_guard guard(self->lock);
            self->ended = true;
        }
        self->changed.notify_all();
        // Stop waits in BlockingWait and not on changed, so this call is what wakes it to test
        // HasEnded again.
        platform::WakeBlockingWaits();
    }
};

CGameCommThread::CGameCommThread(std::shared_ptr<State> state) : m_state(std::move(state)) {}

CGameCommThread::~CGameCommThread() {
    // Destroying a std::thread that is still joinable would terminate the program; Stop leaves it
    // joined or detached.
    if (m_state && m_state->thread.joinable())
        Stop(1000);
}

std::unique_ptr<CGameCommThread> CGameCommThread::Start(platform::HWND statusWnd) {
    auto state = std::make_shared<State>(statusWnd);
    try {
        state->thread = std::thread([state] { State::Run(state); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock guard(state->lock);
    // The predicate covers a thread that started before this wait began as well as a spurious
    // wake-up.
    state->changed.wait(guard, [&] { return state->started; });
    guard.unlock();
    return std::make_unique<CGameCommThread>(std::move(state));
}

platform::ThreadId CGameCommThread::GetThreadId() const {
    std::lock_guard guard(m_state->lock);
    return m_state->id;
}

bool CGameCommThread::HasEnded() const {
    std::lock_guard guard(m_state->lock);
    return m_state->ended;
}

bool CGameCommThread::Stop(std::uint32_t waitMs) {
    // After an earlier Stop nothing is left to join, so a repeated call gives true even if that
    // thread was detached and still runs.
    if (!m_state->thread.joinable())
        return true;
    platform::PostThreadMessage(GetThreadId(), WM_COMM_QUIT);
    const bool ended = platform::BlockingWait([this] { return HasEnded(); }, waitMs) == platform::WaitResult::Ready;
    if (ended)
        m_state->thread.join();
    else
        m_state->thread.detach(); // it holds its own share of the state
    return ended;
}

} // namespace framework
