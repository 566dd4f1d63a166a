#pragma once
// The millisecond clock that timers, waits and sounds count on.

#include <cstdint>

namespace platform {

// Milliseconds on the program's clock, widened so that timer arithmetic never wraps.
std::uint64_t UiTicks();

// False while a test clock is installed: loops that sleep until a due time then look again soon,
// since the test moves the time by hand.
bool UiClockIsReal();

} // namespace platform
