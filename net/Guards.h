#pragma once
// Scoped guards for the runtime. Locks are std::lock_guard / std::unique_lock; what remains is the count
// of operations in progress, which must drop again on every way out, exceptions included.

#include <atomic>

namespace net {

class ScopedCount {
public:
    explicit ScopedCount(std::atomic<int>& counter) : m_counter(counter) { m_counter.fetch_add(1); }
    ~ScopedCount() { m_counter.fetch_sub(1); }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    std::atomic<int>& m_counter;
};

} // namespace net
