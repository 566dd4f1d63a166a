/*
 * Opens IPv4 stream sockets bound or connected to the loopback address, each returned as a
 * descriptor the caller must close, or as -1 with nothing left open.
 */
#include "tools/testserver/core/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tools {

namespace {

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

int ListenOnLoopback(std::uint16_t port, int backlog, std::uint16_t* bound) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener == -1) {
        return -1;
    }
    // Lets a restarted server bind a fixed port while connections of the previous run still linger
    // in TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof address;
    // With port 0 the kernel picks the port during bind, so getsockname must follow to overwrite
    // `address` with the real number before it is reported.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return -1;
    }
    if (bound != nullptr) {
        *bound = ntohs(address.sin_port);
    }
    return listener;
}

int ConnectToLoopback(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (socket == -1 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (socket != -1) {
            ::close(socket);
        }
        return -1;
    }
    return socket;
}

} // namespace tools
