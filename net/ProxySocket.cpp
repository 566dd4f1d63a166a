/*
 * Runs a non-blocking TCP socket that can reach its target directly or through a proxy. Starting a
 * connect or a bind only records the target and the pending operation, and begins connecting to
 * the proxy. PollOnce drives everything after that: it reports the finished connect, which sends
 * the first request, and then passes each readable event to the negotiation. While an operation is
 * pending, Send and Receive refuse to work, so payload can't mix with the handshake. Create must
 * come before any connect, and settings must be in place before it starts.
 */
#include "net/ProxySocket.h"

#include "net/SocketUtil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace net {

namespace {

// The proxy's own address and a target the client resolves itself go through the connection's resolver; an
// empty name (which that resolver takes for "any address") is no address here.
bool ResolveIpv4(const std::string& host, in_addr& out) {
    sockaddr_in address{};
    if (host.empty() || ResolveAddress(host, 0, address) == 0)
        return false;
    out = address.sin_addr;
    return true;
}

} // namespace

// The name is written into an HTTP request line, a zero-terminated SOCKS4a field and a SOCKS5
// field with a one-byte length. Spaces, control characters and more than 255 bytes would break one
// of these.
bool IsAcceptableTargetHost(const std::string& host) {
    if (host.empty() || host.size() > 255) {
        return false;
    }
    for (const char c : host) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned values they pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

CProxySocket::~CProxySocket() {
    if (m_socket != -1) {
        ::close(m_socket);
    }
}

// Changes the type alone and keeps the host, port and login, unlike the two setters below, which
// replace all settings.
void CProxySocket::SetProxyType(ProxyType type) {
    m_settings.type = type;
}

void CProxySocket::SetProxy(ProxyType type, const std::string& host, int port) {
    m_settings = ProxySettings{type, host, port, {}, {}, false};
}

void CProxySocket::SetProxyAuth(ProxyType type, const std::string& host, int port, const std::string& user,
                                const std::string& password) {
    m_settings = ProxySettings{type, host, port, user, password, true};
}

// Closes a socket still held and drops any negotiation in progress before opening the new one.
bool CProxySocket::Create() {
    Close();
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket == -1) {
        m_socketError = errno;
        return false;
    }
    return true;
}

// True means that the connect has started, not that it has succeeded; PollOnce delivers the
// outcome later through OnConnect.
bool CProxySocket::ConnectSocketTo(const sockaddr_in& address) {
    if (m_socket == -1) {
        m_socketError = EBADF;
        return false;
    }
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS) {
        // Even a connect that went through at once is announced by a writable socket, as it would be
        // when it completes later.
        m_connectInProgress = true;
        m_socketError = 0;
        return true;
    }
    m_socketError = errno;
    return false;
}

bool CProxySocket::ConnectToProxy() {
    sockaddr_in proxy{};
    proxy.sin_family = AF_INET;
    proxy.sin_port = htons(static_cast<std::uint16_t>(m_settings.port));
    // The range is tested before the name is looked up, so a port that the cast above cut short is
    // never used.
    if (m_settings.port <= 0 || m_settings.port > 0xFFFF || !ResolveIpv4(m_settings.host, proxy.sin_addr)) {
        m_socketError = EINVAL;
        m_lastError = kProxyErrorConnect;
        return false;
    }
    if (!ConnectSocketTo(proxy)) {
        m_lastError = kProxyErrorConnect;
        return false;
    }
    return true;
}

// Resolves the name itself where it can. Where it can't, a direct connection and SOCKS4 fail,
// while the other proxy types receive the name and resolve it themselves.
bool CProxySocket::Connect(const std::string& host, int port) {
    m_lastError = kProxyErrorNone;
    if (!IsAcceptableTargetHost(host) || port <= 0 || port > 0xFFFF) {
        m_socketError = EINVAL;
        m_lastError = kProxyErrorNegotiation;
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool resolved = ResolveIpv4(host, target.sin_addr);
    if (m_settings.type == ProxyType::None) {
        if (!resolved) {
            m_socketError = EINVAL;
            return false;
        }
        return ConnectSocketTo(target);
    }
    if (resolved) {
        const bool ok = ConnectAddr(target);
        if (ok) {
            // ConnectAddr has cleared the name, so it is put back only afterwards. An HTTP request
            // then carries the name, while SOCKS uses the address.
            m_targetHost = host;
        }
        return ok;
    }
    if (m_settings.type == ProxyType::Socks4) {
        m_lastError = kProxyErrorSocks4Resolve;
        m_socketError = EINVAL;
        return false;
    }
    // The proxy resolves the name.
    if (!ConnectToProxy()) {
        return false;
    }
    m_targetHost = host;
    m_targetAddress = 0;
    m_targetPort = static_cast<std::uint16_t>(port);
    m_pending = ProxyOperation::Connect;
    m_step = 0;
    return true;
}

bool CProxySocket::ConnectAddr(const sockaddr_in& address) {
    m_lastError = kProxyErrorNone;
    if (m_settings.type == ProxyType::None) {
        return ConnectSocketTo(address);
    }
    const bool ok = ConnectToProxy();
    m_targetAddress = address.sin_addr.s_addr;
    // Kept in host order, as AppendPort and the HTTP text need it.
    m_targetPort = ntohs(address.sin_port);
    m_targetHost.clear();
    m_pending = ProxyOperation::Connect;
    m_step = 0;
    return ok;
}

// Asks a SOCKS proxy to wait for a connection on our behalf. HTTP's CONNECT has no such operation.
// OnBindReady later tells where the proxy listens, and OnAccept tells that the peer has come.
bool CProxySocket::ListenViaProxy(const sockaddr_in& address) {
    m_lastError = kProxyErrorNone;
    if (m_settings.type == ProxyType::None || m_settings.type == ProxyType::Http) {
        m_socketError = EINVAL;
        return false;
    }
    if (!ConnectToProxy()) {
        return false;
    }
    m_targetAddress = address.sin_addr.s_addr;
    m_targetPort = 0;
    m_targetHost.clear();
    m_pending = ProxyOperation::Bind;
    m_step = 0;
    return true;
}

bool CProxySocket::Listen() {
    if (::listen(m_socket, 5) != 0) {
        m_socketError = errno;
        return false;
    }
    return true;
}

// Behind a proxy there is no second socket: the negotiated connection itself carries the peer's
// data, so it moves to `other` and this object is left without one.
bool CProxySocket::Accept(CProxySocket& other) {
    if (m_settings.type != ProxyType::None) {
        other.Close();
        other.m_socket = Detach();
        return other.m_socket != -1;
    }
    const int accepted = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted == -1) {
        m_socketError = errno;
        return false;
    }
    // Closed only after accept4 has succeeded, so a failed direct accept leaves `other` as it was.
    other.Close();
    other.m_socket = accepted;
    return true;
}

long CProxySocket::Send(const void* bytes, std::size_t count, int flags) {
    // EWOULDBLOCK tells the caller to try again later, as for a full send buffer.
    if (m_pending != ProxyOperation::None) {
        m_socketError = EWOULDBLOCK;
        return -1;
    }
    m_lastError = kProxyErrorNone;
    const ssize_t sent = ::send(m_socket, bytes, count, flags | MSG_NOSIGNAL);
    if (sent < 0) {
        m_socketError = errno;
    }
    return sent;
}

long CProxySocket::Receive(void* bytes, std::size_t count, int flags) {
    if (m_pending != ProxyOperation::None) {
        m_socketError = EWOULDBLOCK;
        return -1;
    }
    m_lastError = kProxyErrorNone;
    // A result of 0 for a non-zero count means that the peer has closed its side; it sets no
    // error.
    const ssize_t got = ::recv(m_socket, bytes, count, flags);
    if (got < 0) {
        m_socketError = errno;
    }
    return got;
}

void CProxySocket::Close() {
    ResetBuffers();
    ClearState();
    m_connectInProgress = false;
    if (m_socket != -1) {
        ::close(m_socket);
        m_socket = -1;
    }
}

// Hands the descriptor to the caller, who must close it from now on. The result is -1 if there was
// none.
int CProxySocket::Detach() {
    const int socket = m_socket;
    m_socket = -1;
    ResetBuffers();
    ClearState();
    m_connectInProgress = false;
    return socket;
}

// The buffer and its count must be reset together, because ReadUpTo continues at m_received.
void CProxySocket::ResetBuffers() {
    m_httpReply.clear();
    m_receiveBuffer.clear();
    m_received = 0;
}

void CProxySocket::ClearState() {
    m_step = 0;
    m_pending = ProxyOperation::None;
}

// Waits for one event and handles it. A timeout or an interrupted wait still returns true; false
// means that there is no socket or that poll failed.
bool CProxySocket::PollOnce(int timeoutMs) {
    if (m_socket == -1) {
        return false;
    }
    // A finished connect shows as writable; after that only incoming data is of interest.
    pollfd entry{m_socket, static_cast<short>(m_connectInProgress ? POLLOUT : POLLIN), 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0) {
        return errno == EINTR;
    }
    if (ready == 0) {
        return true;
    }
    if (m_connectInProgress) {
        m_connectInProgress = false;
        int error = 0;
        socklen_t length = sizeof error;
        // Writability alone doesn't tell success from failure; SO_ERROR holds the connect's
        // result.
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        OnConnect(error);
        // OnConnect may have closed the socket, for instance when the first request could not be
        // sent.
        if (error == 0 && m_socket != -1) {
            OnSend(0);
        }
        return true;
    }
    OnReceive(0);
    return true;
}

void CProxySocket::OnConnect(int error) {
    m_lastError = kProxyErrorNone;
    if (error != 0) {
        m_socketError = error;
        // Without this, Send and Receive would go on refusing because of an operation that can no
        // longer finish.
        ClearState();
        return;
    }
    // A direct connection has nothing pending and can carry data at once.
    if (m_pending == ProxyOperation::None || m_step != 0) {
        return;
    }
    ResetBuffers();
    SendFirstRequest();
}

void CProxySocket::OnSend(int) {}

void CProxySocket::OnAccept(int) {}

} // namespace net
