#include "framework/GuiRequestWait.h"

#include "platform/ui/BlockingWait.h"

namespace framework {

bool CGuiRequestWait::WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    return platform::BlockingWait(ready, timeoutMs) == platform::WaitResult::Ready;
}

void CGuiRequestWait::Wake() {
    platform::WakeBlockingWaits();
}

} // namespace framework
