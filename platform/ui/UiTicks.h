#pragma once
// The millisecond clock that timers, waits and sounds count on.

#include <cstdint>

namespace platform {

// Milliseconds on the program's clock, widened so that timer arithmetic never wraps.
std::uint64_t UiTicks();

} // namespace platform
