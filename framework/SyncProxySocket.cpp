#include "framework/SyncProxySocket.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cstdint>

namespace framework {

bool CSyncProxySocket::ConnectWait(const std::string& targetHost, int targetPort, int proxyType,
                                   const std::string& proxyHost, int proxyPort,
                                   const std::optional<std::string>& user, const std::string& password,
                                   int seconds)
{
    switch (proxyType) {
    case static_cast<int>(ProxyType::None):
        SetProxyType(ProxyType::None);
        break;
    case static_cast<int>(ProxyType::Socks4):
    case static_cast<int>(ProxyType::Socks4a):
        SetProxy(static_cast<ProxyType>(proxyType), proxyHost, proxyPort);
        break;
    case static_cast<int>(ProxyType::Socks5):
    case static_cast<int>(ProxyType::Http):
        if (user) {
            SetProxyAuth(static_cast<ProxyType>(proxyType), proxyHost, proxyPort, *user, password);
        } else {
            SetProxy(static_cast<ProxyType>(proxyType), proxyHost, proxyPort);
        }
        break;
    default:
        return false;
    }
    if (!Create()) {
        return false;
    }
    m_ready = false;
    const std::uint32_t start = platform::GetTickCount();
    const std::uint32_t limit = static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000u;
    if (!Connect(targetHost, targetPort)) {
        Close();
        return false;
    }
    for (;;) {
        if (m_ready) {
            return true;
        }
        // A failed negotiation has closed the socket and a refused connect left nothing pending: neither
        // can still become a tunnel, so there is no point in waiting out the time.
        if (GetSocket() == -1 || (GetPendingOperation() == ProxyOperation::None && !IsConnectInProgress())) {
            Close();
            return false;
        }
        const std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= limit) {
            Close();
            return false;
        }
        // Short slices keep the deadline honest under a clock that tests move by hand.
        const int slice = static_cast<int>(std::min<std::uint32_t>(limit - elapsed, 50));
        if (!PollOnce(slice)) {
            Close();
            return false;
        }
    }
}

} // namespace framework
