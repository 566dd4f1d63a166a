#include "framework/GuiRequestWait.h"

#include "platform/ui/BlockingWait.h"

namespace framework {

bool CGuiRequestWait::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    if (m_cancelled)
        return false;
    const auto result = platform::BlockingWait([&] { return m_cancelled || ready(); }, timeoutMs);
    return result == platform::WaitResult::Ready && !m_cancelled;
}

void CGuiRequestWait::Cancel() {
    m_cancelled = true;
    platform::WakeBlockingWaits();
}

void CGuiRequestWait::Wake() {
    platform::WakeBlockingWaits();
}

} // namespace framework
