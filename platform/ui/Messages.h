#pragma once
// Posting, sending and timers, with the Windows rules the program was written against:
// - messages posted to one thread are delivered in the order they were posted; messages sent from other
//   threads go first, timers last;
// - a post to a window that is gone fails and leaves the block with the sender; a message queued for a
//   window that then goes is dropped with its block;
// - SetTimer with an id the window already uses replaces that timer; a timer that has come due and is
//   not yet delivered is not queued again (WM_TIMER, wParam = the id).
// Every function may be called from any thread. Delivery happens on the window's thread: on the GUI
// thread from Qt's event loop, on another thread from its MessageLoop.

#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

#include <functional>

namespace platform {

// False when the window is gone (the block is then left in `block`). HWND{} posts to the calling
// thread, as a thread message.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr&& block);

// Posts to a thread's queue with no window; fails when the thread has no queue (any more).
bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr&& block);

// Ends the calling thread's MessageLoop (on the GUI thread: Qt's event loop) with the exit code.
void PostQuitMessage(int exitCode);

// Calls the window's handler and returns its result; 0 when the window is gone. On the window's own
// thread the handler runs at once; from another thread the caller waits until the window's thread has
// handled it, and meanwhile handles the messages other threads send to it (not its posted messages or
// timers), so two threads that send to each other at once both get their answers.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, MessageBlockPtr block = nullptr);
// As SendMessage, but gives up after timeoutMs (returning false); the window may still handle it later.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block, UINT timeoutMs,
                        LRESULT* result);

// Returns the id, or 0 when the window is gone. Intervals below 10 ms are raised to 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
// False when the window has no such timer. A killed timer delivers nothing more.
bool KillTimer(HWND hwnd, UINT_PTR id);

// Receives the calling thread's thread messages (those with no window); without one they are dropped
// with their blocks. On a MessageLoop thread the loop's own handler takes precedence.
using ThreadMessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block)>;
void SetThreadMessageHandler(ThreadMessageHandler handler);

// Delivers everything the calling thread could deliver now (what a blocking wait holds back stays).
// Returns how many messages were delivered. For tests and for loops of our own.
int ProcessPendingMessages();

} // namespace platform
