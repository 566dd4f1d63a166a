#pragma once
// The one way the GUI thread waits: for a reply, a pause, a connection or a sound. While it waits, Qt
// still paints and exposes windows, user input stays queued for later, and the thread's own posted
// messages and timers are held back; they are delivered in their order once the wait ends. Windows
// marked with SetWaitExempt keep receiving theirs during the wait.
//
// On a thread without Qt the same rules hold, with no painting.

#include <cstdint>
#include <functional>

namespace platform {

inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

enum class WaitResult { Ready, TimedOut };

// Waits until ready() answers true (checked before waiting and after every wake-up) or timeoutMs has
// passed on the program's clock. ready may be empty: a plain pause. Nested waits are allowed. Where
// WaitWatchesDescriptors() says so, the wait also wakes (and asks ready() again) as soon as `readable`
// (a descriptor, or -1 for none) has something to read; elsewhere it is ignored.
WaitResult BlockingWait(const std::function<bool()>& ready, std::uint32_t timeoutMs, int readable = -1);

// True on the GUI thread under the real clock: there a wait's descriptor wakes it as soon as it turns
// readable. (Elsewhere a wait looks at its condition only every few milliseconds unless woken.)
bool WaitWatchesDescriptors();

// A pause that keeps the windows painted (the GUI thread's Sleep).
void BlockingSleep(std::uint32_t ms);

// Any thread: makes waiting threads check their conditions now rather than at their next poll.
void WakeBlockingWaits();

// True while the calling thread is inside BlockingWait.
bool IsInBlockingWait();

} // namespace platform
