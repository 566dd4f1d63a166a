#include "net/RequestWait.h"

#include "platform/core/Clock.h"

#include <chrono>

namespace net {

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
