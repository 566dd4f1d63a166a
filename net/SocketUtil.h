#pragma once
// Address resolution and the connected-socket test, and the registration that once gave every
// connection its hidden socket window.

#include <cstdint>
#include <netinet/in.h>
#include <string_view>

namespace net {

inline constexpr int kInvalidSocket = -1;
inline constexpr std::size_t kMaxHostLength = 127;

// Each connection's worker thread polls its own socket here, so there is no window class to register:
// these stay as the start-up and exit steps the framework calls, and they always succeed.
int RegisterSocketWindowClass();
void UnregisterSocketWindowClass();

// Fills an IPv4 address: an empty host is 0.0.0.0; otherwise a dotted address, or the first IPv4 address
// the name resolves to. Returns 0 with errno EINVAL when the host can't be resolved or is longer than
// 127 bytes.
int ResolveAddress(std::string_view host, std::uint16_t port, sockaddr_in& address);

// -1 when the descriptor is -1, not a socket, or not connected. Otherwise the seconds since connecting
// as far as the system knows them; this system keeps no connect time, so a connected socket reports 0.
// Descriptor 0 is an ordinary descriptor here.
int GetSocketConnectTime(int socket);
bool IsSocketConnected(int socket);

} // namespace net
