#pragma once
// The process-wide table of live windows and of the threads that have message queues. Internal to the
// message layer.

#include "platform/ui/Messages.h"
#include "platform/ui/ThreadQueue.h"

#include <memory>
#include <optional>

namespace platform {
class MessageReceiver;
} // namespace platform

namespace platform::detail {

struct WindowEntry {
    MessageReceiver* receiver = nullptr;
    std::shared_ptr<ThreadQueue> queue;
};

// The calling thread's queue, made on first use; on the GUI thread it is also hooked to Qt's loop.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(ThreadId thread);
bool IsGuiThread();

std::optional<WindowEntry> FindWindow(HWND hwnd);
// HWND{} when `wanted` is taken; a wanted value of HWND{} means any free handle.
HWND RegisterWindow(MessageReceiver* receiver, HWND wanted);
void UnregisterWindow(HWND hwnd, const MessageReceiver* receiver);

// The calling thread's handler of thread messages (set by SetThreadMessageHandler or a MessageLoop).
ThreadMessageHandler& CurrentThreadHandler();

// Delivers one message that the calling thread has taken from its own queue.
void Deliver(QueuedMessage&& msg);

// SendMessageTimeout that also hands back the message's answer state (null for a window of the calling
// thread): it finishes once the window has handled or dropped the message, even after the time ran out.
std::optional<LRESULT> SendKeepingState(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block,
                                        std::uint32_t timeoutMs, std::shared_ptr<SendState>& state);

// Hooks the GUI thread's queue to Qt's event loop (GuiPump.cpp).
// Returns false when there is no Qt application yet.
bool AttachGuiPump(const std::shared_ptr<ThreadQueue>& queue);
// Called by the pump when Qt tears it down, so that a later application gets a new one.
void GuiPumpGone();

} // namespace platform::detail
