/*
 * Runs each wait through one blocking wait that ends on readiness, time-out or a lasting
 * cancellation.
 */
#include "framework/GuiRequestWait.h"

#include "platform/ui/BlockingWait.h"

namespace framework {

bool CGuiRequestWait::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    // The descriptor -1 means that none is watched.
    return WaitUntilReadable(-1, ready, timeoutMs);
}

bool CGuiRequestWait::WatchesDescriptors() const {
    return platform::WaitWatchesDescriptors();
}

bool CGuiRequestWait::WaitUntilReadable(int fd, const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    if (m_cancelled)
        return false;
    const auto result = platform::BlockingWait([&] { return m_cancelled || ready(); }, timeoutMs, fd);
    // Cancelling also satisfies the predicate, so Ready alone does not prove that ready() held.
    return result == platform::WaitResult::Ready && !m_cancelled;
}

void CGuiRequestWait::Cancel() {
    // Set before the wake, or a woken wait could test the old value and sleep on.
    m_cancelled = true;
    platform::WakeBlockingWaits();
}

void CGuiRequestWait::Wake() {
    platform::WakeBlockingWaits();
}

} // namespace framework
