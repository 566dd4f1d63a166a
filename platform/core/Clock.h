#pragma once
// The one clock of the program. Ticks, pauses and the log's local time all come from here, so a test can
// install a manual clock and run minutes of time-outs, or cross midnight, in no time.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some start, 32 bits wide: it wraps after about 49.7 days, as callers expect.
    virtual std::uint32_t GetTickCount() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    virtual std::tm LocalTime() = 0;
};

// The steady clock for ticks and pauses, the system's wall clock and time zone for local time.
class SystemClock final : public Clock {
public:
    std::uint32_t GetTickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::tm LocalTime() override;
};

// Time moves only when told to. A Sleep on it returns at once after moving the clock by its length, so
// code that pauses runs at full speed while still seeing the time pass. Safe to use from several threads.
class ManualClock final : public Clock {
public:
    // Starts at local midday of 2012-09-06 with the tick count 0.
    ManualClock();
    // `localStart` is a local date and time (as std::mktime reads it).
    explicit ManualClock(std::tm localStart, std::uint32_t startTicks = 0);

    std::uint32_t GetTickCount() override;
    void Sleep(std::uint32_t ms) override;
    std::tm LocalTime() override;

    void Advance(std::uint64_t ms);

private:
    std::time_t m_start;
    std::uint32_t m_startTicks;
    std::atomic<std::uint64_t> m_elapsedMs{0};
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs `clock` (nullptr: back to the system clock) and returns the one it replaces. The caller keeps
// the installed clock alive until it is replaced.
Clock* SetClock(Clock* clock);

// Installs a clock for the scope and puts the previous one back on leaving it.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : m_previous(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

// Waits on the program's clock sleep until their deadline or until woken. A test clock moves only when
// told to, so while one is alive its callback runs (on the thread that moved the clock) whenever a
// ManualClock moves or another clock is installed: the waits it serves then look at the time again.
// The callback must not take a lock that is held around a clock move, nor make or end a ClockWatch.
class ClockWatch {
public:
    explicit ClockWatch(std::function<void()> moved);
    ~ClockWatch();
    ClockWatch(const ClockWatch&) = delete;
    ClockWatch& operator=(const ClockWatch&) = delete;

private:
    friend void NotifyClockMoved();
    std::function<void()> m_moved;
};

// Runs every ClockWatch's callback; the clocks call it themselves.
void NotifyClockMoved();

inline std::uint32_t GetTickCount() {
    return CurrentClock().GetTickCount();
}
inline void Sleep(std::uint32_t ms) {
    CurrentClock().Sleep(ms);
}
inline std::tm LocalTime() {
    return CurrentClock().LocalTime();
}

} // namespace platform
