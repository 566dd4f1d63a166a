#pragma once
// Requests of the connection wait in the GUI thread's paint-only wait, which also serves them on any
// other thread.

#include "net/RequestWait.h"

namespace framework {

class CGuiRequestWait final : public net::IRequestWait {
public:
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override;
    void Wake() override;
};

} // namespace framework
