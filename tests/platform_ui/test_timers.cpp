// Window timers under the Windows rules: same id replaces, a due timer is queued once, killed is silent.

#include "support_windows.h"

#include "platform/core/Clock.h"
#include "tests/support/PumpUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace platform;
using testing_ui::MessageLog;
using testing_ui::Received;
using testing_ui::RecordingReceiver;

namespace {

// Checks SetTimer and KillTimer on windows that log what they receive. The first four tests let
// real time pass with BusyFor, which sleeps without reading the queue, and then deliver what is
// due with ProcessPendingMessages. The last two leave delivery to the Qt loop, one on real time
// and one on a manual clock. TimerIds reduces a log to the ids of its timer messages.
void BusyFor(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// WM_TIMER carries the timer's id in wParam. Delivery order and repeats are kept, so the length of
// the result is the number of ticks.
std::vector<WPARAM> TimerIds(const std::vector<Received>& entries) {
    std::vector<WPARAM> ids;
    for (const auto& r : entries)
        if (r.message == WM_TIMER)
            ids.push_back(r.wParam);
    return ids;
}

TEST(Timers, DueTimerIsQueuedOnceHoweverLongTheThreadWasBusy) {
    MessageLog log;
    RecordingReceiver window(log);
    ASSERT_EQ(SetTimer(window.GetSafeHwnd(), 5, 10), 5u);
    BusyFor(120); // a dozen periods pass without the queue being read
    EXPECT_EQ(ProcessPendingMessages(), 1);
    // Has to follow the first call within 10 ms, before another tick falls due.
    EXPECT_EQ(ProcessPendingMessages(), 0) << "the next one is a full period away";
    EXPECT_EQ(TimerIds(log.All()), (std::vector<WPARAM>{5}));
    EXPECT_TRUE(KillTimer(window.GetSafeHwnd(), 5));
}

TEST(Timers, SameIdReplacesAndKilledTimersStaySilent) {
    MessageLog log;
    RecordingReceiver window(log);
    const HWND hwnd = window.GetSafeHwnd();
    SetTimer(hwnd, 1, 10);
    SetTimer(hwnd, 1, 60000); // replaces the 10 ms timer, not a second timer
    SetTimer(hwnd, 2, 10);
    SetTimer(hwnd, 3, 10);
    BusyFor(40);
    // Timer 3 is already due here but not yet delivered, so killing it must also withdraw that
    // tick.
    EXPECT_TRUE(KillTimer(hwnd, 3));
    ProcessPendingMessages();
    EXPECT_EQ(TimerIds(log.All()), (std::vector<WPARAM>{2}));

    EXPECT_FALSE(KillTimer(hwnd, 3)) << "already gone";
    EXPECT_FALSE(KillTimer(hwnd, 99));
    EXPECT_TRUE(KillTimer(hwnd, 1));
    // Still there after its tick, because a timer repeats until it is killed.
    EXPECT_TRUE(KillTimer(hwnd, 2));
}

TEST(Timers, RestartingWithdrawsTheTickItHadDue) {
    MessageLog log;
    RecordingReceiver window(log);
    SetTimer(window.GetSafeHwnd(), 1, 10);
    BusyFor(30);
    // The old period has run out; setting the id again starts the count afresh.
    SetTimer(window.GetSafeHwnd(), 1, 60000);
    EXPECT_EQ(ProcessPendingMessages(), 0);
    KillTimer(window.GetSafeHwnd(), 1);
}

TEST(Timers, PostedMessagesGoBeforeDueTimersAndTimersEndWithTheirWindow) {
    MessageLog log;
    // Declared outside the block so the handle can still be tried after its window is destroyed.
    HWND gone{};
    {
        RecordingReceiver window(log);
        gone = window.GetSafeHwnd();
        SetTimer(gone, 1, 10);
        BusyFor(20);
        // Posted when the timer is already due, yet it must be delivered first.
        PostMessage(gone, WM_USER);
        ProcessPendingMessages();
        const auto entries = log.All();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].message, WM_USER);
        EXPECT_EQ(entries[1].message, WM_TIMER);
    }
    EXPECT_EQ(SetTimer(gone, 1, 10), 0u);
    EXPECT_FALSE(KillTimer(gone, 1));
    // Twice the old period: a timer that had survived its window would be due by now.
    BusyFor(20);
    EXPECT_EQ(ProcessPendingMessages(), 0);
}

TEST(Timers, RunFromQtLoopOnTheGuiThread) {
    MessageLog log;
    RecordingReceiver window(log);
    QElapsedTimer elapsed;
    elapsed.start();
    SetTimer(window.GetSafeHwnd(), 8, 10);
    // Waiting for two ticks shows that the timer repeats.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TimerIds(log.All()).size() >= 2; }));
    KillTimer(window.GetSafeHwnd(), 8);
    // However slowly the loop came round, never more often than every 10 ms.
    const auto ticks = TimerIds(log.All()).size();
    // After 25 ms at most 25 / 10 + 1 = 3 ticks are allowed. The stopwatch starts before the timer
    // and is read after the count, so the limit errs on the high side.
    EXPECT_LE(ticks, static_cast<std::size_t>(elapsed.elapsed() / 10 + 1));
}

TEST(Timers, FollowATestClockFromTheQtLoop) {
    ManualClock clock;
    // Installed before SetTimer so that the period is counted on the manual clock.
    ScopedClock scoped(clock);
    MessageLog log;
    RecordingReceiver frame(log);
    SetTimer(frame.GetSafeHwnd(), 3, 60000); // the heartbeat
    // Real time passes while the manual clock stands still, so nothing may fall due.
    testing_ui::PumpFor(30);
    EXPECT_TRUE(log.All().empty());
    clock.Advance(60000);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !log.All().empty(); }));
    EXPECT_EQ(TimerIds(log.All()), (std::vector<WPARAM>{3}));
    KillTimer(frame.GetSafeHwnd(), 3);
}

} // namespace
