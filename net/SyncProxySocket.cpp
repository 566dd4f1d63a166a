/*
 * Carries a proxy connect through for a caller that blocks until it ends. ConnectWait picks the
 * proxy, creates the socket and starts the connect, then a helper thread drives it in short polls
 * while the caller sleeps in the wait. The helper reports through one atomic and is told to end
 * through the other.
 */
#include "net/SyncProxySocket.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace net {

namespace {

enum class Outcome : std::uint8_t { Running, Ready, Failed };

constexpr int kPollSliceMs = 20;

} // namespace

bool CSyncProxySocket::ConnectWait(const std::string& targetHost, int targetPort, int proxyType,
                                   const std::string& proxyHost, int proxyPort, const std::optional<std::string>& user,
                                   const std::string& password, int seconds) {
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
    // Cleared before each connect, or an earlier tunnel's flag would end this one as ready at
    // once.
    m_ready = false;
    if (!Connect(targetHost, targetPort)) {
        Close();
        return false;
    }
    net::IRequestWait& wait = m_wait != nullptr ? *m_wait : m_builtInWait;
    std::atomic<Outcome> outcome{Outcome::Running};
    std::atomic<bool> stop{false};
    // Only this thread touches the socket until it is joined.
    std::thread negotiation([&] {
        while (!stop) {
            // Tested before the failure checks, since a finished negotiation may also leave
            // nothing pending.
            if (m_ready) {
                outcome = Outcome::Ready;
                break;
            }
            // A failed negotiation has closed the socket and a refused connect left nothing pending:
            // neither can still become a tunnel, so there is no point in waiting out the time.
            if (GetSocket() == -1 || (GetPendingOperation() == ProxyOperation::None && !IsConnectInProgress()) ||
                !PollOnce(kPollSliceMs)) {
                outcome = Outcome::Failed;
                break;
            }
        }
        wait.Wake();
    });
    // A negative time counts as none: 30 gives 30000 ms, -5 gives 0.
    const std::uint32_t limit = static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000u;
    wait.WaitUntil([&] { return outcome.load() != Outcome::Running; }, limit);
    stop = true;
    // The helper uses this frame's locals by reference, so it must end before they go and before
    // Close.
    negotiation.join();
    // Read after the join, so a tunnel that became ready just as the time ran out still counts.
    if (outcome.load() == Outcome::Ready) {
        return true;
    }
    Close();
    return false;
}

} // namespace net
