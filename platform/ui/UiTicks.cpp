#include "platform/ui/UiTicks.h"

#include "platform/core/Clock.h"

#include <mutex>

namespace platform {

std::uint64_t UiTicks() {
    // Widens the 32-bit tick count by adding up the steps between readings, so that a wrap (or a test
    // swapping clocks) moves the count forward instead of back. The reading is taken under the lock so
    // that the steps of concurrent callers are added in the order they were read.
    static std::mutex mutex;
    static bool started = false;
    static std::uint32_t last = 0;
    static std::uint64_t total = 0;
    std::lock_guard lock(mutex);
    const std::uint32_t now = GetTickCount();
    if (started)
        total += static_cast<std::uint32_t>(now - last);
    started = true;
    last = now;
    return total;
}

bool UiClockIsReal() {
    return dynamic_cast<SystemClock*>(&CurrentClock()) != nullptr;
}

} // namespace platform
