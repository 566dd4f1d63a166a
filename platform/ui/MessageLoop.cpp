#include "platform/ui/MessageLoop.h"

#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform {

int RunMessageLoop(ThreadMessageHandler handler) {
    const auto queue = detail::CurrentQueue();
    for (;;) {
        const std::uint64_t changes = queue->Changes();
        while (auto msg = queue->TakeNext(UiTicks())) {
            if (msg->hwnd == HWND{}) {
                if (msg->message == WM_QUIT)
                    return static_cast<int>(msg->wParam);
                if (handler) {
                    try {
                        handler(msg->message, msg->wParam, msg->lParam, std::move(msg->block));
                    } catch (...) {
                        // As for window handlers: a throwing handler must not end the thread's loop.
                    }
                    continue;
                }
            }
            detail::Deliver(std::move(*msg));
        }
        // Sleep until a post or the next timer's time; a test clock that moves, or a timer set from
        // another thread, wakes the wait early.
        std::optional<std::uint32_t> wait;
        if (const auto due = queue->NextTimerDue()) {
            const auto now = UiTicks();
            wait = static_cast<std::uint32_t>(std::min<std::uint64_t>(*due > now ? *due - now : 0, INT32_MAX));
        }
        if (!wait || *wait > 0)
            queue->WaitForWork(wait, changes);
    }
}

} // namespace platform
