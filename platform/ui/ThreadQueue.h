#pragma once
// One thread's message queue: the messages sent to it from other threads, the posted messages, and its
// windows' timers. Any thread may add to it; only the owning thread takes from it. Not for direct use by
// the program's classes: they go through Messages.h, MessageLoop.h and BlockingWait.h.

#include "platform/core/Clock.h"
#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace platform::detail {

class ThreadQueue;

// The sender's side of a message sent across threads: it waits until the receiver answers.
class SendState {
public:
    SendState() = default;
    // The sender's own queue, woken by the answer: the sender handles what is sent to it meanwhile.
    explicit SendState(std::weak_ptr<ThreadQueue> waiter) : m_waiter(std::move(waiter)) {}

    void Finish(LRESULT result);
    // False when the time ran out first; the message may still be handled later.
    bool WaitFor(std::optional<std::uint32_t> timeoutMs, LRESULT& result);
    // True, with the result, once answered.
    bool Finished(LRESULT& result);

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    LRESULT m_result = 0;
    std::weak_ptr<ThreadQueue> m_waiter;
};

struct QueuedMessage {
    HWND hwnd{}; // HWND{} for a thread message
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    MessageBlockPtr block;
    std::shared_ptr<SendState> reply; // set when another thread waits for the result
};

class ThreadQueue {
public:
    // A bound on what waits in one thread's queue, as Windows has one: a post beyond it fails and the
    // sender keeps its block, so a peer that floods a thread that is busy (or waiting) cannot fill memory
    // through it. Ten times Windows' own: our relays (connection worker, communication thread, frame)
    // queue a server's burst twice over where Windows kept much of it in the socket.
    static constexpr std::size_t kMaxPosted = 100000;

    explicit ThreadQueue(ThreadId id) : m_id(id) {}
    ~ThreadQueue();

    ThreadId Id() const { return m_id; }

    // Any thread. Fails once the queue is closed; the message (and its block) is then left untouched.
    bool Post(QueuedMessage& msg);

    // Called with no lock held whenever there may be new work; the GUI thread's pump sets it.
    void SetWaker(std::function<void()> waker);

    bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, std::uint64_t now);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void SetExempt(HWND hwnd, bool exempt);
    bool IsExempt(HWND hwnd) const;

    // Owner thread. The next deliverable message in Windows order (sent, posted, then timers that came
    // due), skipping what a blocking wait holds back.
    std::optional<QueuedMessage> TakeNext(std::uint64_t now);
    std::optional<std::uint64_t> NextTimerDue() const;
    bool HasDeliverable(std::uint64_t now);

    void Hold();
    void Release();
    bool Holding() const;

    // Drops a destroyed window's messages and timers; the caller destroys what is returned, outside
    // the lock, so that block destructors may post again.
    std::vector<QueuedMessage> Forget(HWND hwnd);

    // Ends the queue: later posts fail; everything still queued is returned to be dropped.
    std::vector<QueuedMessage> Close();

    // Counts what may end a wait without a message to take: timers set, test clock moves.
    std::uint64_t Changes() const;
    // Sleeps until something is posted, the queue closes or Changes() has moved on from `since` (read
    // before the caller last looked at the queue, so that nothing in between is missed), or at most
    // maxWaitMs (none: no limit).
    void WaitForWork(std::optional<std::uint32_t> maxWaitMs, std::uint64_t since);

    // Owner thread, while it waits for another thread's answer: the next message sent to it (posted
    // messages and timers wait), skipping what a blocking wait holds back.
    std::optional<QueuedMessage> TakeSent();
    // Sleeps until a message is sent to this thread, answered() turns true (its SendState wakes us), or
    // the deadline passes.
    void WaitForSent(const std::function<bool()>& answered,
                     std::optional<std::chrono::steady_clock::time_point> deadline);
    // Any thread: wakes WaitForSent to look at its condition again.
    void NotifyWaiters();

private:
    struct Timer {
        HWND hwnd{};
        UINT_PTR id = 0;
        UINT elapse = 0;
        std::uint64_t due = 0;
        bool signalled = false;
        std::uint64_t signalOrder = 0;
    };

    bool HeldLocked(HWND hwnd) const;
    void SignalDueTimersLocked(std::uint64_t now);
    std::optional<QueuedMessage> TakeFromLocked(std::deque<QueuedMessage>& queue);
    void Wake();
    void OnClockMoved();

    const ThreadId m_id;
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<QueuedMessage> m_sent;
    std::deque<QueuedMessage> m_postedQueue;
    std::vector<Timer> m_timers;
    std::set<HWND> m_exempt;
    std::uint64_t m_signalCounter = 0;
    std::uint64_t m_changes = 0;
    int m_holdDepth = 0;
    bool m_closed = false;
    std::function<void()> m_waker;
    // Last, so that it goes first: no clock move reaches a queue being destroyed.
    ClockWatch m_clockWatch{[this] { OnClockMoved(); }};
};

} // namespace platform::detail
