// A proxy is a peer that answers first: whatever bytes it sends back for the SOCKS4, SOCKS4a, SOCKS5 and
// HTTP CONNECT handshakes (and the SOCKS bind's two replies), the negotiation must end ready or failed,
// reading within its buffers and never past the reply.
//
// The first input byte picks the proxy type, the operation and whether credentials are set; the rest is
// what the proxy sends, all at once, before it stops writing.
#include "net/ProxySocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxPolls = 64;

class FuzzedProxySocket final : public net::CProxySocket {
public:
    bool failed = false;
    bool ready = false;
    bool bound = false;

protected:
    void OnNegotiationFailed(net::ProxyOperation) override { failed = true; }
    void OnBindReady(std::uint32_t, std::uint16_t) override { bound = true; }
    void OnTunnelReady() override { ready = true; }
    void OnAccept(int) override { ready = true; }
};

// One listener for the whole run: every input's proxy connection comes to it.
struct Listener {
    int socket = -1;
    int port = 0;
    Listener() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(socket, 16) != 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port = ntohs(address.sin_port);
    }
};

void SendAll(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Listener listener;
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const auto type = static_cast<net::ProxyType>(1 + choice % 4);
    const bool bind = (choice & 0x10) != 0 && type != net::ProxyType::Http;
    const bool credentials = (choice & 0x20) != 0;

    FuzzedProxySocket proxy;
    if (credentials)
        proxy.SetProxyAuth(type, "127.0.0.1", listener.port, "user", "secret");
    else
        proxy.SetProxy(type, "127.0.0.1", listener.port);
    if (!proxy.Create())
        std::abort();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(8080);
    target.sin_addr.s_addr = htonl(0x0A010203);
    if (!(bind ? proxy.ListenViaProxy(target) : proxy.ConnectAddr(target)))
        return 0;

    const int peer = ::accept(listener.socket, nullptr, nullptr);
    if (peer < 0)
        std::abort();
    SendAll(peer, data + 1, size - 1);
    ::shutdown(peer, SHUT_WR);
    for (int i = 0; i < kMaxPolls && proxy.GetSocket() != -1 && !proxy.ready; ++i)
        proxy.PollOnce(100);
    // Read by the proxy only now, so its side never resets the connection while replies are unread.
    ::close(peer);
    if (proxy.ready && proxy.failed)
        std::abort();
    return 0;
}
