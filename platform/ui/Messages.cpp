/*
 * Routes each post, send and timer call to the queue of the thread that owns the window. Posts go
 * through PostTo, which queues the message and returns without waiting for its handler. Sends go
 * through Send, which delivers directly on the window's own thread; for another thread it queues
 * the message with a shared SendState and waits in AwaitReply for the result.
 */
#include "platform/ui/Messages.h"

#include "platform/ui/MessageReceiver.h"
#include "platform/ui/UiTicks.h"
#include "platform/ui/WindowRegistry.h"

#include <chrono>

namespace platform {

namespace {

// The block comes in by reference so that a refused post can hand it back: when this returns
// false, the caller owns it again.
bool PostTo(detail::ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr& block) {
    detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), nullptr};
    if (queue.Post(msg))
        return true;
    block = std::move(msg.block);
    return false;
}

// The Windows rule for a thread that waits for another's answer: messages that other threads send to it
// meanwhile are handled (posted ones and timers wait), so two threads that send to each other at once
// (the lobby's link and a window of ours, say) answer each other instead of both waiting out their time.
bool AwaitReply(detail::ThreadQueue& own, detail::SendState& reply, std::optional<std::uint32_t> timeoutMs,
                LRESULT& result) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeoutMs)
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(*timeoutMs);
    // The order matters: the reply is checked first, so an answer that is already there wins over
    // an expired deadline, and waiting sends are served before the clock is read. A timeout of 0
    // therefore still gets one such pass, and a slow handler run here can overrun the deadline.
    for (;;) {
        if (reply.Finished(result))
            return true;
        if (auto sent = own.TakeSent()) {
            detail::Deliver(std::move(*sent));
            continue;
        }
        if (deadline && std::chrono::steady_clock::now() >= *deadline)
            return false;
        // This value is dropped; the top of the loop reads it again into `result`.
        LRESULT ignored = 0;
        own.WaitForSent([&] { return reply.Finished(ignored); }, deadline);
    }
}

// Answers 0 when the window is gone or its queue refuses the message, and nullopt only when the
// wait runs out. `keep` is filled once the message is queued to another thread; on the window's
// own thread it stays untouched and the timeout plays no part.
std::optional<LRESULT> Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block,
                            std::optional<std::uint32_t> timeoutMs,
                            std::shared_ptr<detail::SendState>* keep = nullptr) {
    const auto entry = detail::FindWindow(hwnd);
    if (!entry)
        return 0;
    if (entry->queue == detail::CurrentQueue()) {
        detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), nullptr};
        auto reply = std::make_shared<detail::SendState>();
        msg.reply = reply;
        detail::Deliver(std::move(msg));
        LRESULT result = 0;
        // Deliver has already returned, so a wait of 0 is enough to collect the result.
        reply->WaitFor(0, result);
        return result;
    }
    const auto own = detail::CurrentQueue();
    auto reply = std::make_shared<detail::SendState>(own);
    detail::QueuedMessage msg{hwnd, message, wParam, lParam, std::move(block), reply};
    if (!entry->queue->Post(msg))
        return 0;
    if (keep)
        *keep = reply;
    LRESULT result = 0;
    if (!AwaitReply(*own, *reply, timeoutMs, result))
        return std::nullopt;
    return result;
}

} // namespace

// Returns nullopt both for a missing window and for a timeout; `state` tells them apart, null in
// the first case and set in the second.
std::optional<LRESULT> detail::SendKeepingState(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                MessageBlockPtr block, std::uint32_t timeoutMs,
                                                std::shared_ptr<SendState>& state) {
    state.reset();
    if (!IsWindow(hwnd))
        return std::nullopt;
    return Send(hwnd, message, wParam, lParam, std::move(block), timeoutMs, &state);
}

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

// The code travels in wParam and RunMessageLoop casts it back to int, so -1 comes out as -1.
void PostQuitMessage(int exitCode) {
    PostMessage(HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block) {
    return Send(hwnd, message, wParam, lParam, std::move(block), std::nullopt).value_or(0);
}

// When the window is already gone, `*result` is left as it was; after a timeout it is set to 0.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block, UINT timeoutMs,
                        LRESULT* result) {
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

// Messages that handlers post to this thread meanwhile can be delivered and counted too.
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
