#pragma once
// The message loop of a thread other than the GUI thread (the communication thread): it gives the
// thread a queue that PostThreadMessage reaches, delivers its windows' messages and timers, and hands
// thread messages to the handler.

#include "platform/ui/Messages.h"

namespace platform {

// Runs until the thread posts itself WM_QUIT (PostQuitMessage) and returns its exit code. Call
// GetMessageThreadId() first to learn the id other threads post to; the queue exists from then on.
int RunMessageLoop(ThreadMessageHandler handler);

} // namespace platform
