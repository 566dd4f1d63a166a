/*
 * Adds one atomic millisecond offset to the readings of a real system clock, while pauses pass
 * straight through to it.
 */
#include "platform/core/AdjustableClock.h"

namespace platform {

std::uint32_t AdjustableClock::GetTickCount() {
    return m_real.GetTickCount() + static_cast<std::uint32_t>(m_aheadMs.load());
}

void AdjustableClock::Sleep(std::uint32_t ms) {
    m_real.Sleep(ms);
}

std::tm AdjustableClock::LocalTime() {
    std::tm local = m_real.LocalTime();
    // Only whole seconds count: 90500 ms ahead adds 90.
    local.tm_sec += static_cast<int>(m_aheadMs.load() / 1000);
    std::mktime(&local); // brings the seconds back into their range
    return local;
}

void AdjustableClock::Advance(std::uint64_t ms) {
    m_aheadMs += ms;
}

} // namespace platform
