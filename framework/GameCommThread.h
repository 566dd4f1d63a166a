#pragma once
// The communication thread: a thread with a message queue between the network worker and the main
// window. It re-posts every server message to the target window once there is one and frees it
// otherwise (a push with its log line), and hands status texts on to the status window on the GUI thread.
//
// The thread keeps what it uses in a state of its own, so that a thread that does not end in time can be
// left to end by itself: it is never killed, and nothing it still uses is freed under it.

#include "platform/ui/WindowTypes.h"

#include <memory>
#include <optional>

namespace framework {

class CGameCommThread {
public:
    // Stops a thread still running, with the usual 1000 ms.
    ~CGameCommThread();
    CGameCommThread(const CGameCommThread&) = delete;
    CGameCommThread& operator=(const CGameCommThread&) = delete;

    // Starts the thread and waits until its queue takes posts. Null when the thread can't be created.
    // Status texts go to `statusWnd` (may be HWND{}: they are dropped).
    static std::unique_ptr<CGameCommThread> Start(platform::HWND statusWnd);

    platform::ThreadId GetThreadId() const;
    // Asks the thread to quit and gives it `waitMs` to end; true when it ended (it is then joined),
    // false when it was left running on its own.
    bool Stop(std::uint32_t waitMs);
    bool HasEnded() const;

    struct State;
    // Through Start only: the state is private.
    explicit CGameCommThread(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
};

} // namespace framework
