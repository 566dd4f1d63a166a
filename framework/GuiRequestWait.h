#pragma once
// Requests of the connection wait in the GUI thread's paint-only wait, which also serves them on any
// other thread.

#include "net/RequestWait.h"

#include <atomic>

namespace framework {

class CGuiRequestWait final : public net::IRequestWait {
public:
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    void Wake() override;
    bool WatchesDescriptors() const override;
    bool WaitUntilReadable(int fd, const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    // The program is ending: the wait in progress, and every later one, gives up at once (as a time-out).
    void Cancel();

private:
    std::atomic<bool> m_cancelled = false;
};

} // namespace framework
