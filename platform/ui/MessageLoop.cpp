#include "platform/ui/MessageLoop.h"

#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>

namespace platform {

int RunMessageLoop(ThreadMessageHandler handler) {
    const auto queue = detail::CurrentQueue();
    for (;;) {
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
        // Sleep until a post, or until the next timer is due; short slices keep a test clock honest.
        constexpr std::uint64_t kSliceMs = 50;
        std::uint64_t wait = kSliceMs;
        if (const auto due = queue->NextTimerDue()) {
            const auto now = UiTicks();
            wait = std::min(kSliceMs, *due > now ? *due - now : 0);
        }
        if (wait > 0)
            queue->WaitForWork(static_cast<std::uint32_t>(wait));
    }
}

} // namespace platform
