#pragma once
// A clock that runs at the real pace and can also be moved forward at once: a whole-program test lets
// the program's pauses and replies take their real time and jumps over the long waits (a 90-second turn,
// say) instead of sitting through them.

#include "platform/core/Clock.h"

#include <atomic>
#include <cstdint>

namespace platform {

class AdjustableClock final : public Clock {
public:
    std::uint32_t GetTickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::tm LocalTime() override;

    // Every reading from now on is `ms` later; pauses already running are not cut short.
    void Advance(std::uint64_t ms);

private:
    SystemClock m_real;
    std::atomic<std::uint64_t> m_aheadMs{0};
};

} // namespace platform
