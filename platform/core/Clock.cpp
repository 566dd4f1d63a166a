/*
 * Supplies the process's current clock and tells registered watches when it changes. Calls go
 * through one atomic pointer, with a lazily built system clock behind it when the pointer is null.
 * A manual clock derives both its ticks and its local time from one elapsed-millisecond counter,
 * and its moves, like a change of clock, run the watch callbacks under a shared lock.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::atomic<Clock*>& Installed() {
    // Process-wide registry: one clock for every thread, null meaning the system clock.
    static std::atomic<Clock*> installed{nullptr};
    return installed;
}

// Process-wide like the clock itself. Callbacks run under the lock, so that a watch that is ended
// never runs afterwards.
struct Watches {
    std::mutex lock;
    std::vector<ClockWatch*> all;
};

Watches& AllWatches() {
    static Watches watches;
    return watches;
}

SystemClock& DefaultClock() {
    static SystemClock clock;
    return clock;
}

std::tm ToLocal(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::tm DefaultStart() {
    std::tm start{};
    // Years count from 1900 and months from 0, so month 8 is September.
    start.tm_year = 2012 - 1900;
    start.tm_mon = 8;
    start.tm_mday = 6;
    start.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies.
    start.tm_isdst = -1;
    return start;
}

} // namespace

std::uint32_t SystemClock::GetTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SystemClock::Sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::tm SystemClock::LocalTime() {
    return ToLocal(std::time(nullptr));
}

ManualClock::ManualClock() : ManualClock(DefaultStart()) {}

ManualClock::ManualClock(std::tm localStart, std::uint32_t startTicks)
    : m_start(std::mktime(&localStart)), m_startTicks(startTicks) {}

std::uint32_t ManualClock::GetTickCount() {
    // The sum is cut to 32 bits: a start of 0xFFFFFFFF plus 1 ms reads 0.
    return static_cast<std::uint32_t>(m_startTicks + m_elapsedMs.load());
}

void ManualClock::Sleep(std::uint32_t ms) {
    Advance(ms);
}

std::tm ManualClock::LocalTime() {
    return ToLocal(m_start + static_cast<std::time_t>(m_elapsedMs.load() / 1000));
}

void ManualClock::Advance(std::uint64_t ms) {
    // The time moves before the callbacks run, so a woken wait reads the new time.
    m_elapsedMs.fetch_add(ms);
    NotifyClockMoved();
}

ClockWatch::ClockWatch(std::function<void()> moved) : m_moved(std::move(moved)) {
    Watches& watches = AllWatches();
    std::lock_guard lock(watches.lock);
    watches.all.push_back(this);
}

ClockWatch::~ClockWatch() {
    Watches& watches = AllWatches();
    // Taking the lock waits for a callback in progress on another thread, so m_moved is not
    // destroyed while it runs.
    std::lock_guard lock(watches.lock);
    std::erase(watches.all, this);
}

void NotifyClockMoved() {
    Watches& watches = AllWatches();
    std::lock_guard lock(watches.lock);
    for (ClockWatch* watch : watches.all)
        watch->m_moved();
}

Clock& CurrentClock() {
    Clock* clock = Installed().load();
    return clock != nullptr ? *clock : DefaultClock();
}

Clock* SetClock(Clock* clock) {
    Clock* previous = Installed().exchange(clock);
    NotifyClockMoved();
    // Never null, so a caller can hand the result back to SetClock or call it directly.
    return previous != nullptr ? previous : &DefaultClock();
}

} // namespace platform
