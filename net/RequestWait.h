#pragma once
// How a requesting thread waits for its reply, its greeting or a pause in a send. The GUI layer puts its
// paint-only blocking wait here; everywhere else a condition variable serves.

#include "platform/core/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace net {

class IRequestWait {
public:
    virtual ~IRequestWait() = default;
    // Blocks until ready() answers true (asked before waiting and after every wake-up) or timeoutMs has
    // passed on the program's clock. True when ready.
    virtual bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) = 0;
    // Any thread: something that a ready() reads has changed. Never called with a lock held that a
    // ready() takes.
    virtual void Wake() = 0;
    // Whether, on the calling thread, WaitUntilReadable also wakes as soon as its descriptor has
    // something to read. A request can then read its reply itself there instead of through the worker.
    virtual bool WatchesDescriptors() const { return false; }
    // WaitUntil that, where WatchesDescriptors() says so, also asks ready() again once `fd` is readable.
    virtual bool WaitUntilReadable(int fd, const std::function<bool()>& ready, std::uint32_t timeoutMs) {
        static_cast<void>(fd);
        return WaitUntil(ready, timeoutMs);
    }
};

// The deadline loop of every wait: ready() first, then sleep(ms left) until the program's clock says
// the time is up. A sleep that returns false ends the wait early (false). True when ready.
template <class Ready, class Sleep>
bool WaitByDeadline(const Ready& ready, std::uint32_t timeoutMs, const Sleep& sleep) {
    const std::uint32_t start = platform::GetTickCount();
    for (;;) {
        if (ready()) {
            return true;
        }
        const std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= timeoutMs || !sleep(timeoutMs - elapsed)) {
            return false;
        }
    }
}

class CConditionWait final : public IRequestWait {
public:
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    void Wake() override;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    // A test clock only moves when told to: its moves wake the wait to look at the deadline again.
    platform::ClockWatch m_clockWatch{[this] { Wake(); }};
};

} // namespace net
