#include "net/RequestWait.h"

#include "platform/core/Clock.h"

#include <chrono>

namespace net {

bool CConditionWait::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs)
{
    const std::uint32_t start = platform::GetTickCount();
    std::unique_lock lock(m_lock);
    for (;;) {
        if (ready()) {
            return true;
        }
        const std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= timeoutMs) {
            return false;
        }
        // Woken by Wake(), which a test clock's move also calls.
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs - elapsed));
    }
}

void CConditionWait::Wake()
{
    // Taking the lock orders this wake-up after a waiter's look at ready(), so none is lost.
    { std::lock_guard lock(m_lock); }
    m_changed.notify_all();
}

} // namespace net
