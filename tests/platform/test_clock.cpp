/*
 * Runs the platform's tick, sleep and local time calls against a clock the test moves by hand. A
 * ScopedClock puts a ManualClock behind the free functions for as long as it lives, and its end
 * brings back the clock that was there before. The last test uses the system clock and really
 * waits.
 */
#include "platform/core/Clock.h"

#include "tests/support/LocalAt.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::ManualClock;
using platform::ScopedClock;
using testsupport::LocalAt;

TEST(Clock, ManualClockDrivesTicksSleepAndLocalTime) {
    ManualClock manual(LocalAt(2012, 9, 6, 23, 59, 59), 100);
    {
        ScopedClock installed(manual);
        EXPECT_EQ(platform::GetTickCount(), 100u);
        platform::Sleep(999); // returns at once, the time still passes
        EXPECT_EQ(platform::GetTickCount(), 1099u);
        // The 999 ms leave the clock one millisecond short of midnight, so the day is still the
        // 6th and the next Advance(1) turns it.
        EXPECT_EQ(platform::LocalTime().tm_mday, 6);
        manual.Advance(1);
        const std::tm next = platform::LocalTime();
        EXPECT_EQ(next.tm_mday, 7);
        EXPECT_EQ(next.tm_hour, 0);
        EXPECT_EQ(next.tm_sec, 0);
    }
    // Leaving the scope puts the system clock back: its ticks no longer follow the manual clock.
    manual.Advance(1'000'000'000);
    EXPECT_NE(platform::GetTickCount(), manual.GetTickCount());
}

TEST(Clock, TicksWrapAtThirtyTwoBits) {
    ManualClock manual(LocalAt(2012, 9, 6, 12, 0, 0), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    manual.Advance(0x20);
    EXPECT_EQ(manual.GetTickCount(), 0x10u);
    // Differences of wrapped ticks still measure the time between them.
    EXPECT_EQ(manual.GetTickCount() - 0xFFFFFFF0u, 0x20u);
}

TEST(Clock, ScopedClocksNest) {
    ManualClock outer(LocalAt(2012, 1, 1, 0, 0, 0), 1);
    ManualClock inner(LocalAt(2012, 1, 1, 0, 0, 0), 2);
    ScopedClock first(outer);
    {
        ScopedClock second(inner);
        EXPECT_EQ(platform::GetTickCount(), 2u);
    }
    EXPECT_EQ(platform::GetTickCount(), 1u);
}

TEST(Clock, ManualClockCountsSleepsOfEveryThread) {
    ManualClock manual;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&manual] {
            for (int i = 0; i < 1000; ++i)
                manual.Sleep(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads add 1000 sleeps of 1 ms each; an update lost between threads would leave less
    // than 4000.
    EXPECT_EQ(manual.GetTickCount(), 4000u);
}

TEST(Clock, SystemClockSleepTakesRealTime) {
    platform::SystemClock system;
    const std::uint32_t before = system.GetTickCount();
    system.Sleep(20);
    EXPECT_GE(system.GetTickCount() - before, 20u);
}
