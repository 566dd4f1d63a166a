/*
 * Keeps a thread's messages and timers in the manner of a Windows message queue: TakeNext hands
 * out sent messages first, then posted ones, then timer messages. A sent message carries a
 * SendState, through which its sender gets the result. m_mutex guards the queue's state, and the
 * helpers ending in Locked expect it to be held. Sleepers in WaitForWork and WaitForSent are woken
 * through m_posted, an outside event loop through the waker. While a hold is on, messages for
 * windows that are not exempt stay in their places.
 */
#include "platform/ui/ThreadQueue.h"

#include <algorithm>
#include <chrono>

namespace platform::detail {

namespace {
// Windows raises shorter intervals to this minimum and caps longer ones.
constexpr UINT kMinTimerMs = 10;
constexpr UINT kMaxTimerMs = 0x7FFFFFFF;
} // namespace

// The first result stands; later calls change nothing.
void SendState::Finish(LRESULT result) {
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        m_result = result;
    }
    m_done.notify_all();
    // The sender may be asleep on its own queue in WaitForSent and not on m_done, so that queue is
    // woken too. This happens outside m_mutex: WaitForSent calls `answered` with the queue locked,
    // and if that reads this state, the two locks would be taken in opposite orders and could
    // deadlock.
    if (const auto waiter = m_waiter.lock())
        waiter->NotifyWaiters();
}

bool SendState::Finished(LRESULT& result) {
    std::lock_guard lock(m_mutex);
    if (m_finished)
        result = m_result;
    return m_finished;
}

// False means the time ran out, with `result` untouched. Without a timeout only Finish ends the
// wait, so a message that is dropped must still be finished.
bool SendState::WaitFor(std::optional<std::uint32_t> timeoutMs, LRESULT& result) {
    std::unique_lock lock(m_mutex);
    if (timeoutMs) {
        if (!m_done.wait_for(lock, std::chrono::milliseconds(*timeoutMs), [this] { return m_finished; }))
            return false;
    } else {
        m_done.wait(lock, [this] { return m_finished; });
    }
    result = m_result;
    return true;
}

ThreadQueue::~ThreadQueue() {
    // Senders of messages that will no longer be handled get 0, or they would go on waiting. Close
    // has released the lock before the first Finish.
    for (auto& msg : Close())
        if (msg.reply)
            msg.reply->Finish(0);
}

// On false `msg` has not been moved from, so the caller still owns it and its reply. The size
// limit applies to posted messages only; sent ones are not counted.
bool ThreadQueue::Post(QueuedMessage& msg) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        // Like Windows' quit flag, the request to end the loop is never refused.
        if (!msg.reply && m_postedQueue.size() >= kMaxPosted && !(msg.hwnd == HWND{} && msg.message == WM_QUIT))
            return false;
        auto& queue = msg.reply ? m_sent : m_postedQueue;
        queue.push_back(std::move(msg));
    }
    // Both kinds of waiter share this condition variable, so waking just one could pick a thread
    // whose condition is not met.
    m_posted.notify_all();
    Wake();
    return true;
}

void ThreadQueue::SetWaker(std::function<void()> waker) {
    {
        std::lock_guard lock(m_mutex);
        m_waker = std::move(waker);
    }
    // Work queued before the waker was set gets noticed this way.
    Wake();
}

void ThreadQueue::Wake() {
    std::function<void()> waker;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that it runs without the lock and may call back into the queue. A copy taken
        // just before the waker is replaced can still run afterwards.
        waker = m_waker;
    }
    if (waker)
        waker();
}

bool ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, std::uint64_t now) {
    // An interval of 3 at time 1000 becomes 10, so the timer is due at 1010.
    const UINT elapse = std::clamp(elapseMs, kMinTimerMs, kMaxTimerMs);
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        // The same id restarts the timer: a WM_TIMER it had signalled is withdrawn with the old period.
        if (it == m_timers.end())
            it = m_timers.insert(m_timers.end(), Timer{hwnd, id, 0, 0, false, 0});
        it->elapse = elapse;
        it->due = now + elapse;
        it->signalled = false;
        // Makes a sleeping WaitForWork return, as its time limit may have been worked out without
        // this timer.
        ++m_changes;
    }
    m_posted.notify_all();
    Wake();
    return true;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(m_mutex);
    // The signal is kept in the timer entry, so a WM_TIMER not yet taken disappears with it.
    const auto removed = std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return removed > 0;
}

void ThreadQueue::SetExempt(HWND hwnd, bool exempt) {
    {
        std::lock_guard lock(m_mutex);
        if (exempt)
            m_exempt.insert(hwnd);
        else
            m_exempt.erase(hwnd);
    }
    Wake();
}

bool ThreadQueue::IsExempt(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    return m_exempt.contains(hwnd);
}

// Messages without a window are held as well, unless the null handle itself is exempt.
bool ThreadQueue::HeldLocked(HWND hwnd) const {
    return m_holdDepth > 0 && !m_exempt.contains(hwnd);
}

void ThreadQueue::SignalDueTimersLocked(std::uint64_t now) {
    for (auto& timer : m_timers) {
        if (timer.due > now)
            continue;
        // A timer that is already waiting to be delivered is not queued a second time.
        if (!timer.signalled) {
            timer.signalled = true;
            // Numbers the signals so that TakeNext can serve the oldest first, whatever the
            // timers' order in the list.
            timer.signalOrder = ++m_signalCounter;
        }
        // Counted from now, so missed periods collapse into one message: with a period of 100 and
        // due at 1000, a look at 1350 signals once and sets the next due time to 1450.
        timer.due = now + timer.elapse;
    }
}

// Takes the first message that is not held. Held ones before it are passed over and keep their
// order for later.
std::optional<QueuedMessage> ThreadQueue::TakeFromLocked(std::deque<QueuedMessage>& queue) {
    const auto it =
        std::find_if(queue.begin(), queue.end(), [&](const QueuedMessage& m) { return !HeldLocked(m.hwnd); });
    if (it == queue.end())
        return std::nullopt;
    QueuedMessage msg = std::move(*it);
    queue.erase(it);
    return msg;
}

std::optional<QueuedMessage> ThreadQueue::TakeNext(std::uint64_t now) {
    std::lock_guard lock(m_mutex);
    if (auto msg = TakeFromLocked(m_sent))
        return msg;
    if (auto msg = TakeFromLocked(m_postedQueue))
        return msg;
    SignalDueTimersLocked(now);
    Timer* first = nullptr;
    for (auto& timer : m_timers)
        if (timer.signalled && !HeldLocked(timer.hwnd) && (!first || timer.signalOrder < first->signalOrder))
            first = &timer;
    if (!first)
        return std::nullopt;
    // The next due time was already set when the timer was signalled, so only the signal is
    // cleared.
    first->signalled = false;
    QueuedMessage msg;
    msg.hwnd = first->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = first->id;
    return msg;
}

bool ThreadQueue::HasDeliverable(std::uint64_t now) {
    std::lock_guard lock(m_mutex);
    const auto deliverable = [&](const QueuedMessage& m) { return !HeldLocked(m.hwnd); };
    if (std::any_of(m_sent.begin(), m_sent.end(), deliverable) ||
        std::any_of(m_postedQueue.begin(), m_postedQueue.end(), deliverable))
        return true;
    // Leaves its mark: timers signalled here stay signalled until TakeNext delivers them.
    SignalDueTimersLocked(now);
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& t) { return t.signalled && !HeldLocked(t.hwnd); });
}

// Held and already signalled timers count too, so the result says when to look again, not that a
// message will then be ready.
std::optional<std::uint64_t> ThreadQueue::NextTimerDue() const {
    std::lock_guard lock(m_mutex);
    std::optional<std::uint64_t> next;
    for (const auto& timer : m_timers)
        if (!next || timer.due < *next)
            next = timer.due;
    return next;
}

// Holds nest: after two calls, delivery resumes with the second Release. A surplus Release is
// ignored.
void ThreadQueue::Hold() {
    std::lock_guard lock(m_mutex);
    ++m_holdDepth;
}

void ThreadQueue::Release() {
    {
        std::lock_guard lock(m_mutex);
        if (m_holdDepth > 0)
            --m_holdDepth;
    }
    Wake();
}

bool ThreadQueue::Holding() const {
    std::lock_guard lock(m_mutex);
    return m_holdDepth > 0;
}

// Removes the window's messages, timers and exemption. Replies are not finished here; the messages
// are handed back so that the caller can answer waiting senders once the lock is released.
std::vector<QueuedMessage> ThreadQueue::Forget(HWND hwnd) {
    std::vector<QueuedMessage> dropped;
    std::lock_guard lock(m_mutex);
    for (auto* queue : {&m_sent, &m_postedQueue}) {
        for (auto it = queue->begin(); it != queue->end();) {
            if (it->hwnd == hwnd) {
                dropped.push_back(std::move(*it));
                it = queue->erase(it);
            } else {
                ++it;
            }
        }
    }
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    m_exempt.erase(hwnd);
    return dropped;
}

// From here on Post and SetTimer refuse. The replies are left to the caller, and a second call
// returns an empty list.
std::vector<QueuedMessage> ThreadQueue::Close() {
    std::vector<QueuedMessage> dropped;
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (auto* queue : {&m_sent, &m_postedQueue}) {
        for (auto& msg : *queue)
            dropped.push_back(std::move(msg));
        queue->clear();
    }
    m_timers.clear();
    m_waker = nullptr;
    return dropped;
}

void ThreadQueue::OnClockMoved() {
    {
        std::lock_guard lock(m_mutex);
        // Timers are compared with the caller's clock while waits run in real time, so a sleeper
        // has to return and work out its wait again.
        ++m_changes;
    }
    m_posted.notify_all();
    Wake();
}

std::uint64_t ThreadQueue::Changes() const {
    std::lock_guard lock(m_mutex);
    return m_changes;
}

// Read `since` from Changes before working out `maxWaitMs`. If it was 4 and a SetTimer in between
// made it 5, the wait ends at once and the new timer is not overslept. Due timers are not looked
// at here; the time limit has to cover them.
void ThreadQueue::WaitForWork(std::optional<std::uint32_t> maxWaitMs, std::uint64_t since) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t changes = since;
    const auto hasWork = [&] {
        const auto deliverable = [&](const QueuedMessage& m) { return !HeldLocked(m.hwnd); };
        return m_closed || m_changes != changes || std::any_of(m_sent.begin(), m_sent.end(), deliverable) ||
               std::any_of(m_postedQueue.begin(), m_postedQueue.end(), deliverable);
    };
    if (maxWaitMs)
        m_posted.wait_for(lock, std::chrono::milliseconds(*maxWaitMs), hasWork);
    else
        m_posted.wait(lock, hasWork);
}

// Lets a thread that waits for a reply serve messages sent to it meanwhile; two threads sending to
// each other would otherwise block for good.
std::optional<QueuedMessage> ThreadQueue::TakeSent() {
    std::lock_guard lock(m_mutex);
    return TakeFromLocked(m_sent);
}

// `answered` runs with m_mutex held, so it must not call into this queue. The deadline is a point
// in time, so a caller that handles a message and waits again keeps its original limit. The return
// does not tell which condition ended the wait.
void ThreadQueue::WaitForSent(const std::function<bool()>& answered,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(m_mutex);
    const auto ready = [&] {
        return answered() ||
               std::any_of(m_sent.begin(), m_sent.end(), [&](const QueuedMessage& m) { return !HeldLocked(m.hwnd); });
    };
    if (deadline)
        m_posted.wait_until(lock, *deadline, ready);
    else
        m_posted.wait(lock, ready);
}

void ThreadQueue::NotifyWaiters() {
    // Taking the lock orders this wake-up after a waiter's look at its condition, so it is never lost.
    { std::lock_guard lock(m_mutex); }
    m_posted.notify_all();
}

} // namespace platform::detail
