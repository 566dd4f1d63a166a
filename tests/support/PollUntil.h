#pragma once
// Waiting in a test for something another thread does: the condition ends the wait, never the time. The
// time limit is only a backstop against a hang, generous enough that no machine is too slow or too busy.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline constexpr int kEventBackstopMs = 60000;

// Looks at `done` until it holds; false when the backstop passed first.
inline bool PollUntil(const std::function<bool()>& done, int backstopMs = kEventBackstopMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(backstopMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
