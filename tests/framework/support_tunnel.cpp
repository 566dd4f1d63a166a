/*
 * Sends the whole text in one call, then alternates poll and recv until that many bytes are back;
 * a failure ends the result with a bracketed marker.
 */
#include "support_tunnel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace proxytest {

std::string RoundTrip(int socket, const std::string& text) {
    if (::send(socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        return "<send failed>";
    }
    std::string back;
    while (back.size() < text.size()) {
        pollfd entry{socket, POLLIN, 0};
        // The 5 s start afresh with each wait, so a slow trickle may take longer.
        if (::poll(&entry, 1, 5000) <= 0) {
            return back + "<timed out>";
        }
        char block[256];
        const ssize_t got = ::recv(socket, block, sizeof block, 0);
        if (got <= 0 && errno != EAGAIN) {
            return back + "<closed>";
        }
        if (got > 0) {
            back.append(block, static_cast<std::size_t>(got));
        }
    }
    return back;
}

} // namespace proxytest
