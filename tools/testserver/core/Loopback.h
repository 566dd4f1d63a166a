#pragma once
// Plain sockets on 127.0.0.1, for the server and for the tests and benchmarks that stand beside it.

#include <cstdint>

namespace tools {

// A listening socket on 127.0.0.1:port (0: a free port); `bound` receives the port. -1 on failure.
int ListenOnLoopback(std::uint16_t port, int backlog, std::uint16_t* bound);
// A blocking socket connected to 127.0.0.1:port, or -1.
int ConnectToLoopback(std::uint16_t port);

} // namespace tools
