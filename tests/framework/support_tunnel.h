#pragma once
// Talking through a tunnel once the proxy socket has handed it over.

#include <string>

namespace proxytest {

// Sends `text` on the (non-blocking) socket and reads as many bytes back, waiting up to 5 s.
std::string RoundTrip(int socket, const std::string& text);

} // namespace proxytest
