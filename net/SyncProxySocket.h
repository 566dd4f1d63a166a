#pragma once
// The proxy socket with a blocking connect: the negotiation runs on a helper thread while the caller
// waits in the program's wait primitive (the GUI's paint-only wait during start-up), until the tunnel is
// ready or the time-out passes. The framework then hands the socket to its connection (Detach).

#include "net/ProxySocket.h"
#include "net/RequestWait.h"

#include <optional>
#include <string>

namespace net {

class CSyncProxySocket : public CProxySocket {
public:
    // True once the tunnel to the target is ready. `proxyType` is the setting's number; one that names no
    // proxy type fails. With SOCKS5 and HTTP a given user (even an empty one) turns authentication on.
    // The time-out is one deadline for the whole connect, however the notifications fall.
    bool ConnectWait(const std::string& targetHost, int targetPort, int proxyType, const std::string& proxyHost,
                     int proxyPort, const std::optional<std::string>& user, const std::string& password, int seconds);
    // The wait that ConnectWait blocks in; null puts back the built-in one.
    void SetWait(net::IRequestWait* wait) { m_wait = wait; }

protected:
    void OnNegotiationFailed(ProxyOperation) override {}
    void OnBindReady(std::uint32_t, std::uint16_t) override {}
    void OnTunnelReady() override { m_ready = true; }

private:
    bool m_ready = false;
    net::CConditionWait m_builtInWait;
    net::IRequestWait* m_wait = nullptr;
};

} // namespace net
