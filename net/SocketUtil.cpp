/*
 * Turns a host and port into an IPv4 socket address, and tells whether a descriptor has a
 * connected peer. Numeric addresses are tried before the resolver, so they cost no lookup. The
 * connected test rests on the connect-time query, where -1 alone means not connected.
 */
#include "net/SocketUtil.h"

#include "net/SystemUtil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace net {

int RegisterSocketWindowClass() {
    return 1;
}

void UnregisterSocketWindowClass() {}

int ResolveAddress(std::string_view host, std::uint16_t port, sockaddr_in& address) {
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (host.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return 1;
    }
    const std::string name(host);
    // The C calls below stop at the first null byte, so a host with one inside would resolve as
    // its shorter prefix.
    if (host.size() > kMaxHostLength || name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return 0;
    }
    // inet_aton takes the same short forms ("127.1") that the dotted-address parsers always have.
    if (::inet_aton(name.c_str(), &address.sin_addr) != 0)
        return 1;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        errno = EINVAL;
        return 0;
    }
    // Only the address is copied: getaddrinfo was given no service, so the port set above has to
    // stay.
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return 1;
}

int GetSocketConnectTime(int socket) {
    if (socket == kInvalidSocket)
        return -1;
    std::uint32_t version = 0;
    if (GetWindowsVersionFlags(version) == 0 || version < kVersionNt4)
        return 1;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return -1;
    return 0;
}

bool IsSocketConnected(int socket) {
    return GetSocketConnectTime(socket) != -1;
}

} // namespace net
