// The GUI thread's blocking wait: windows repaint, the thread's own messages and timers wait for the
// end, exempt windows (the status dialog) go on receiving theirs.

#include "support_windows.h"

#include "platform/core/Clock.h"
#include "platform/ui/MessageLoop.h"

#include <QImage>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace platform;
using testing_ui::MessageLog;
using testing_ui::Received;
using testing_ui::RecordingReceiver;
using testing_ui::RecordingWidget;

namespace {

constexpr UINT kStatusText = WM_APP + 1360;

TEST(BlockingWait, HoldsMessagesAndTimersWhileWindowsRepaintThenDeliversThemInOrder) {
    MessageLog log;
    RecordingWidget table(log);
    table.resize(120, 80);
    table.SetColour(Qt::red);
    table.show();
    RecordingWidget status(log);
    status.resize(60, 40);
    status.show();
    // Only this window goes on receiving during the wait; the table, being held, gets its messages
    // afterwards.
    SetWaitExempt(status.GetSafeHwnd(), true);
    // The status dialog's text changes what the table shows, so the repaint during the wait is visible.
    status.SetHook([&](UINT message, WPARAM, LPARAM, MessageBlockPtr&) {
        if (message == kStatusText)
            table.SetColour(Qt::blue);
        return LRESULT{0};
    });
    // Lets both windows show and paint before the log is emptied, so that what follows comes from
    // the wait alone.
    testing_ui::PumpFor(30);
    log.Clear();

    const HWND hwnd = table.GetSafeHwnd();
    PostMessage(hwnd, WM_USER + 1);
    PostMessage(hwnd, WM_USER + 2);
    // The same 10 ms timer on both windows: the held one's ticks must collapse into one, the
    // exempt one's must keep coming.
    SetTimer(hwnd, 7, 10);
    SetTimer(status.GetSafeHwnd(), 9, 10);

    std::atomic<bool> replied = false;
    std::thread network([&] {
        // The posts arrive about 30 ms into the wait and the reply at about 180 ms, which leaves
        // the exempt timer room for the two ticks checked below and the table time to repaint.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessage(hwnd, WM_USER + 3);
        PostMessage(status.GetSafeHwnd(), kStatusText);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Set before the wake-up, so that the condition is already true when the wait looks at it
        // again.
        replied = true;
        WakeBlockingWaits();
    });
    EXPECT_EQ(BlockingWait([&] { return replied.load(); }, 5000), WaitResult::Ready);
    network.join();
    KillTimer(status.GetSafeHwnd(), 9);

    EXPECT_TRUE(log.For(hwnd).empty()) << "nothing reaches a held window during the wait";
    const auto statusLog = log.For(status.GetSafeHwnd());
    ASSERT_FALSE(statusLog.empty());
    // The flag is recorded on receipt, so this tells delivery inside the wait from delivery after
    // it.
    EXPECT_TRUE(std::all_of(statusLog.begin(), statusLog.end(), [](const Received& r) { return r.duringWait; }));
    EXPECT_TRUE(
        std::any_of(statusLog.begin(), statusLog.end(), [](const Received& r) { return r.message == kStatusText; }));
    EXPECT_GE(
        std::count_if(statusLog.begin(), statusLog.end(), [](const Received& r) { return r.message == WM_TIMER; }), 2);

    EXPECT_GT(table.PaintsDuringWait(), 0);
    // Checked before grab(), which paints the widget itself and would leave blue here even if the
    // wait had not repainted.
    EXPECT_EQ(table.LastPaintedColour(), QColor(Qt::blue));
    const QImage shot = table.grab().toImage();
    shot.save(QStringLiteral(KMQT_BINARY_DIR "/blocking_wait_table.png"));
    EXPECT_EQ(shot.pixelColor(60, 40), QColor(Qt::blue));

    // Afterwards: the posts in their order, then the timer once although it fell due many times.
    log.Clear();
    ProcessPendingMessages();
    KillTimer(hwnd, 7);
    const auto after = log.For(hwnd);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].message, WM_USER + 1);
    EXPECT_EQ(after[1].message, WM_USER + 2);
    EXPECT_EQ(after[2].message, WM_USER + 3);
    // About 18 periods of 10 ms passed, yet one WM_TIMER follows the three posts, and it arrives
    // with no wait running.
    EXPECT_EQ(after[3], (Received{hwnd, WM_TIMER, 7, false}));
}

TEST(BlockingWait, TimesOutAndNestsWithTheOuterWaitStillHolding) {
    MessageLog log;
    RecordingReceiver held(log);
    RecordingReceiver exempt(log, [&](UINT, WPARAM, LPARAM, MessageBlockPtr&) {
        // A handler that itself pauses, as a status text with a delay might.
        BlockingSleep(20);
        // The inner sleep has ended here, but the handler was called from the outer wait, which is
        // still running.
        EXPECT_TRUE(IsInBlockingWait());
        return LRESULT{0};
    });
    SetWaitExempt(exempt.GetSafeHwnd(), true);
    PostMessage(held.GetSafeHwnd(), WM_USER);
    PostMessage(exempt.GetSafeHwnd(), WM_USER + 1);

    EXPECT_FALSE(IsInBlockingWait());
    // With no condition to meet, the wait can only end by its 60 ms running out.
    EXPECT_EQ(BlockingWait({}, 60), WaitResult::TimedOut);
    EXPECT_FALSE(IsInBlockingWait());
    // Neither the inner wait's start nor its end let this message through.
    EXPECT_EQ(log.For(held.GetSafeHwnd()).size(), 0u);
    EXPECT_EQ(log.For(exempt.GetSafeHwnd()).size(), 1u);
    ProcessPendingMessages();
    EXPECT_EQ(log.For(held.GetSafeHwnd()).size(), 1u);

    EXPECT_EQ(BlockingWait([] { return true; }, 0), WaitResult::Ready) << "a met condition does not wait";
}

TEST(BlockingWait, RunsOnATestClockWithExemptTimersKeepingItsTime) {
    ManualClock clock;
    // Declared after the clock, so it is destroyed first, while the clock it was given still
    // exists.
    ScopedClock scoped(clock);
    MessageLog log;
    RecordingReceiver status(log);
    RecordingReceiver frame(log);
    SetWaitExempt(status.GetSafeHwnd(), true);
    SetTimer(status.GetSafeHwnd(), 1, 1000);
    SetTimer(frame.GetSafeHwnd(), 2, 1000);

    const auto before = GetTickCount();
    BlockingSleep(3500); // a long pause, while the status dialog counts on
    EXPECT_EQ(GetTickCount() - before, 3500u);
    // Ticks fall due at 1000, 2000 and 3000 of the 3500 ms; 4000 is beyond the pause. The frame's
    // timer misses the same three and gets one message afterwards.
    EXPECT_EQ(log.For(status.GetSafeHwnd()).size(), 3u);
    EXPECT_TRUE(log.For(frame.GetSafeHwnd()).empty());
    ProcessPendingMessages();
    EXPECT_EQ(log.For(frame.GetSafeHwnd()).size(), 1u);
    KillTimer(status.GetSafeHwnd(), 1);
    KillTimer(frame.GetSafeHwnd(), 2);
}

TEST(BlockingWait, WindowsOfOtherThreadsAreNotHeld) {
    // Holding belongs to the waiting thread: the communication thread's windows go on receiving.
    MessageLog log;
    std::promise<std::pair<ThreadId, HWND>> made;
    std::thread comm([&] {
        RecordingReceiver hidden(log);
        made.set_value({GetMessageThreadId(), hidden.GetSafeHwnd()});
        RunMessageLoop({});
    });
    const auto [thread, hidden] = made.get_future().get();
    PostMessage(hidden, WM_USER);
    EXPECT_EQ(BlockingWait([&, h = hidden] { return !log.For(h).empty(); }, 5000), WaitResult::Ready);
    // Ends the other thread's loop; without it join() would wait for ever.
    PostThreadMessage(thread, WM_QUIT);
    comm.join();
}

} // namespace
