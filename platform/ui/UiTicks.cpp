#include "platform/ui/UiTicks.h"

#include <chrono>

namespace platform {

std::uint64_t UiTicks() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
