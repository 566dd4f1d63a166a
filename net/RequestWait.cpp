#include "net/RequestWait.h"

#include "platform/core/Clock.h"

#include <chrono>

namespace net {

bool WaitByDeadline(const std::function<bool()>& ready, std::uint32_t timeoutMs,
                    const std::function<bool(std::uint32_t)>& sleep) {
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

bool CConditionWait::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    std::unique_lock lock(m_lock);
    // Woken by Wake(), which a test clock's move also calls.
    return WaitByDeadline(ready, timeoutMs, [&](std::uint32_t remaining) {
        m_changed.wait_for(lock, std::chrono::milliseconds(remaining));
        return true;
    });
}

void CConditionWait::Wake() {
    // Taking the lock orders this wake-up after a waiter's look at ready(), so none is lost.
    { std::lock_guard lock(m_lock); }
    m_changed.notify_all();
}

} // namespace net
