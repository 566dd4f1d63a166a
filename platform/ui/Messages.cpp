#include "platform/ui/Messages.h"

#include "platform/ui/MessageReceiver.h"
#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

namespace platform {

namespace {

bool PostTo(detail::ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr& block) {
    detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), nullptr};
    if (queue.Post(msg))
        return true;
    block = std::move(msg.block);
    return false;
}

std::optional<LRESULT> Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block,
                            std::optional<std::uint32_t> timeoutMs) {
    const auto entry = detail::FindWindow(hwnd);
    if (!entry)
        return 0;
    if (entry->queue == detail::CurrentQueue()) {
        detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), nullptr};
        auto reply = std::make_shared<detail::SendState>();
        msg.reply = reply;
        detail::Deliver(std::move(msg));
        LRESULT result = 0;
        reply->WaitFor(0, result);
        return result;
    }
    auto reply = std::make_shared<detail::SendState>();
    detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), reply};
    if (!entry->queue->Post(msg))
        return 0;
    LRESULT result = 0;
    if (!reply->WaitFor(timeoutMs, result))
        return std::nullopt;
    return result;
}

} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageBlockPtr none;
    return PostMessage(hwnd, message, wParam, lParam, std::move(none));
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr&& block) {
    if (hwnd == HWND{})
        return PostTo(*detail::CurrentQueue(), HWND{}, message, wParam, lParam, block);
    const auto entry = detail::FindWindow(hwnd);
    return entry && PostTo(*entry->queue, hwnd, message, wParam, lParam, block);
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageBlockPtr none;
    return PostThreadMessage(thread, message, wParam, lParam, std::move(none));
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr&& block) {
    const auto queue = detail::QueueOfThread(thread);
    return queue && PostTo(*queue, HWND{}, message, wParam, lParam, block);
}

void PostQuitMessage(int exitCode) {
    PostMessage(HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block) {
    return Send(hwnd, message, wParam, lParam, std::move(block), std::nullopt).value_or(0);
}

bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block,
                        UINT timeoutMs, LRESULT* result) {
    if (!IsWindow(hwnd))
        return false;
    const auto answer = Send(hwnd, message, wParam, lParam, std::move(block), timeoutMs);
    if (result)
        *result = answer.value_or(0);
    return answer.has_value();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    const auto entry = detail::FindWindow(hwnd);
    if (!entry || !entry->queue->SetTimer(hwnd, id, elapseMs, UiTicks()))
        return 0;
    // Windows answers 1 for a window timer whose id is 0; callers test the result for nonzero.
    return id == 0 ? 1 : id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
    const auto entry = detail::FindWindow(hwnd);
    return entry && entry->queue->KillTimer(hwnd, id);
}

void SetThreadMessageHandler(ThreadMessageHandler handler) {
    detail::CurrentQueue();
    detail::CurrentThreadHandler() = std::move(handler);
}

int ProcessPendingMessages() {
    const auto queue = detail::CurrentQueue();
    int delivered = 0;
    while (auto msg = queue->TakeNext(UiTicks())) {
        detail::Deliver(std::move(*msg));
        ++delivered;
    }
    return delivered;
}

} // namespace platform
