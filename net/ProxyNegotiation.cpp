// The proxy negotiation of CProxySocket: the first request on connect, then each reply step by step.

#include "net/Base64.h"
#include "net/ProxySocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net {

namespace {

constexpr std::uint8_t kSocks4Version = 4;
// A SOCKS4 reply begins with a 0 byte, not with the version, and carries this code in its second
// byte when the request is granted.
constexpr std::uint8_t kSocks4Granted = 90;
constexpr std::uint8_t kSocks5Version = 5;
constexpr std::uint8_t kMethodNone = 0;
constexpr std::uint8_t kMethodUserPassword = 2;
// The proxy's answer when it accepts none of the methods it was offered.
constexpr std::uint8_t kMethodRefused = 0xFF;
constexpr std::uint8_t kAddressIpv4 = 1;
constexpr std::uint8_t kAddressName = 3;
constexpr std::uint8_t kAddressIpv6 = 4;
// A proxy that never ends its header block must not make us hold an unbounded text.
constexpr std::size_t kLongestHttpReply = 8192;

// Takes the port in host order and writes the high byte first, as SOCKS expects: 8080 is 0x1F90
// and becomes 1F 90.
void AppendPort(std::vector<std::uint8_t>& bytes, std::uint16_t port) {
    bytes.push_back(static_cast<std::uint8_t>(port >> 8));
    bytes.push_back(static_cast<std::uint8_t>(port));
}

// The value is already in network order, so its bytes are copied as they lie in memory. Shifting
// them as AppendPort does would reverse them on a little-endian machine.
void AppendAddress(std::vector<std::uint8_t>& bytes, std::uint32_t networkOrder) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&networkOrder);
    bytes.insert(bytes.end(), p, p + 4);
}

// Compares only as many characters as both strings have, so that a reply can be checked while it
// is still arriving: "HT" passes for "HTTP/", "HX" does not. An empty text passes too.
bool StartsLike(const std::string& text, const char* prefix) {
    const std::size_t n = std::min(text.size(), std::strlen(prefix));
    return text.compare(0, n, prefix, n) == 0;
}

} // namespace

// Sends a handshake message in a single call. A partial send counts as failure, because no
// remainder is kept for later; the callers then give up the negotiation. m_socketError is set only
// when send itself reports an error. MSG_NOSIGNAL turns a write to a closed connection into EPIPE
// instead of a SIGPIPE that would end the process.
bool CProxySocket::SendWhole(const std::vector<std::uint8_t>& bytes) {
    const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
        m_socketError = errno;
    }
    return sent == static_cast<ssize_t>(bytes.size());
}

// Builds the opening message for the proxy type and moves to step 1 once it is sent whole. SOCKS4
// and HTTP name the target right here, whereas SOCKS5 first agrees on a login method and names it
// later in SendSocks5Request. After a Fail the function must return at once, since Fail has closed
// the socket and reset the step.
void CProxySocket::SendFirstRequest() {
    // Both SOCKS versions number the commands alike: 1 connects, 2 binds.
    const std::uint8_t command = m_pending == ProxyOperation::Bind ? 2 : 1;
    std::vector<std::uint8_t> request;
    switch (m_settings.type) {
    case ProxyType::Socks4:
    case ProxyType::Socks4a:
        request = {kSocks4Version, command};
        AppendPort(request, m_targetPort);
        // Connect leaves the address 0 when the proxy is to resolve the name.
        if (m_targetAddress == 0) {
            // 0.0.0.1: the name follows the empty user id.
            request.insert(request.end(), {0, 0, 0, 1, 0});
            request.insert(request.end(), m_targetHost.begin(), m_targetHost.end());
            request.push_back(0);
        } else {
            AppendAddress(request, m_targetAddress);
            // The zero byte ends an empty user id.
            request.push_back(0);
        }
        break;
    case ProxyType::Socks5:
        if (m_settings.useAuthentication) {
            // The second byte counts the methods that follow. With a login set, the proxy may
            // still choose to do without it, and OnSocks5MethodReply handles either answer.
            request = {kSocks5Version, 2, kMethodUserPassword, kMethodNone};
        } else {
            request = {kSocks5Version, 1, kMethodNone};
        }
        break;
    case ProxyType::Http: {
        // Connect keeps the name even when it could resolve it, so the proxy is asked for the
        // name. ConnectAddr leaves it empty, and the address is written in dotted form instead.
        std::string host = m_targetHost;
        if (host.empty()) {
            char dotted[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &m_targetAddress, dotted, sizeof dotted);
            host = dotted;
        }
        const std::string hostPort = host + ":" + std::to_string(m_targetPort);
        std::string text = "CONNECT " + hostPort + " HTTP/1.1\r\nHost: " + hostPort + "\r\n";
        if (m_settings.useAuthentication) {
            const std::string credentials = m_settings.user + ":" + m_settings.password;
            std::string encoded;
            if (!CBase64().EncodeBytes(credentials.data(), credentials.size(), encoded)) {
                Fail(kProxyErrorNegotiation);
                return;
            }
            text += "Authorization: Basic " + encoded + "\r\n";
            text += "Proxy-Authorization: Basic " + encoded + "\r\n";
        }
        text += "\r\n";
        request.assign(text.begin(), text.end());
        break;
    }
    case ProxyType::None:
        return;
    }
    if (!SendWhole(request)) {
        Fail(kProxyErrorNegotiation);
        return;
    }
    m_step = 1;
}

// Fills m_receiveBuffer up to `total` bytes counted from the start of the reply, not `total` more.
// Progress stays in m_received, so after Pending the caller simply asks again with the same total
// on the next readable event. With 3 of 8 bytes present, recv is asked for 5. It never reads
// beyond `total`, which leaves later bytes, such as the first tunnel data, in the socket.
CProxySocket::ReadResult CProxySocket::ReadUpTo(std::size_t total) {
    if (m_receiveBuffer.size() < total) {
        m_receiveBuffer.resize(total);
    }
    while (m_received < total) {
        const ssize_t got = ::recv(m_socket, m_receiveBuffer.data() + m_received, total - m_received, 0);
        if (got > 0) {
            m_received += static_cast<std::size_t>(got);
            continue;
        }
        // Nothing is lost here: what has arrived is kept, and the next poll reports the socket
        // again if data is waiting.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return ReadResult::Pending;
        }
        // 0: the proxy closed before its reply was complete.
        m_socketError = got == 0 ? ECONNRESET : errno;
        return ReadResult::Failed;
    }
    return ReadResult::Complete;
}

// Ends the negotiation: it closes the socket, records the error and reports which operation
// failed. m_socketError keeps the cause set earlier.
void CProxySocket::Fail(int error) {
    // Close resets m_pending, so the operation must be saved before it.
    const ProxyOperation operation = m_pending;
    Close();
    m_lastError = error;
    OnNegotiationFailed(operation);
}

// Ends the negotiation successfully and leaves the socket open as the tunnel. The state is cleared
// before the hook runs, because Send and Receive refuse to work while an operation is pending. For
// a bind, the peer's connection arrives over this same socket, hence OnAccept.
void CProxySocket::Ready() {
    const bool bind = m_pending == ProxyOperation::Bind;
    ResetBuffers();
    ClearState();
    if (bind) {
        OnAccept(0);
    } else {
        OnTunnelReady();
    }
}

// Sends each readable event to the handler for the current step. In SOCKS4, step 1 awaits the
// reply and step 2 a bind's second reply. In SOCKS5, step 1 awaits the method, 2 the login result,
// 3 the reply to the request and 4 a bind's second reply. HTTP stays at step 1.
void CProxySocket::OnReceive(int) {
    if (m_pending == ProxyOperation::None) {
        return;
    }
    // At step 0 no request has gone out yet, so nothing that arrives can be a reply.
    if (m_step == 0) {
        Fail(kProxyErrorNegotiation);
        return;
    }
    switch (m_settings.type) {
    case ProxyType::Socks4:
    case ProxyType::Socks4a:
        OnSocks4Reply();
        break;
    case ProxyType::Socks5:
        if (m_step == 1) {
            OnSocks5MethodReply();
        } else if (m_step == 2) {
            OnSocks5AuthReply();
        } else {
            OnSocks5Reply();
        }
        break;
    case ProxyType::Http:
        OnHttpReply();
        break;
    case ProxyType::None:
        break;
    }
}

void CProxySocket::OnSocks4Reply() {
    // SOCKS4 replies are 8 bytes long: a zero, the result, two bytes of port and four of address.
    const ReadResult read = ReadUpTo(8);
    if (read == ReadResult::Pending) {
        return;
    }
    if (read == ReadResult::Failed || m_receiveBuffer[0] != 0 || m_receiveBuffer[1] != kSocks4Granted) {
        Fail(kProxyErrorNegotiation);
        return;
    }
    // A connect is done after one reply; a bind needs a second one, which tells that the peer has
    // connected.
    if (m_pending == ProxyOperation::Connect || m_step == 2) {
        Ready();
        return;
    }
    // The first reply of a bind: where the proxy waits for the connection.
    std::uint16_t port = 0;
    // Both values stay in network order as they are handed to OnBindReady, unlike m_targetPort,
    // which is in host order.
    std::uint32_t address = 0;
    std::memcpy(&port, &m_receiveBuffer[2], 2);
    std::memcpy(&address, &m_receiveBuffer[4], 4);
    // A zero address means that the proxy listens on its own address, which is the one this socket
    // is connected to.
    if (address == 0) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
            Fail(kProxyErrorNegotiation);
            return;
        }
        address = peer.sin_addr.s_addr;
    }
    // The step and the buffers are set before the hook, so that the second reply is read from its
    // first byte.
    m_step = 2;
    ResetBuffers();
    OnBindReady(address, port);
}

void CProxySocket::OnSocks5MethodReply() {
    const ReadResult read = ReadUpTo(2);
    if (read == ReadResult::Pending) {
        return;
    }
    if (read == ReadResult::Failed) {
        Fail(kProxyErrorNegotiation);
        return;
    }
    const std::uint8_t version = m_receiveBuffer[0];
    const std::uint8_t method = m_receiveBuffer[1];
    // Both bytes were copied out above because this empties the buffer. The next reply must start
    // again at offset 0.
    ResetBuffers();
    if (method == kMethodRefused || version != kSocks5Version) {
        Fail(kProxyErrorSocks5Methods);
    } else if (method == kMethodNone) {
        // On failure SendSocks5Request has already called Fail, which reset the step, so the step
        // may move on only after success.
        if (SendSocks5Request()) {
            m_step = 3;
        }
    } else if (method == kMethodUserPassword) {
        if (!m_settings.useAuthentication) {
            Fail(kProxyErrorSocks5NoAuth);
            return;
        }
        const std::string& user = m_settings.user;
        const std::string& password = m_settings.password;
        // Each length has to fit in the single byte that precedes its text.
        if (user.size() > 255 || password.size() > 255) {
            Fail(kProxyErrorSocks5Auth);
            return;
        }
        // The leading 1 is the version of the login exchange, not of SOCKS. The user "ab" with the
        // password "xyz" gives 1, 2, a, b, 3, x, y, z.
        std::vector<std::uint8_t> request{1, static_cast<std::uint8_t>(user.size())};
        request.insert(request.end(), user.begin(), user.end());
        request.push_back(static_cast<std::uint8_t>(password.size()));
        request.insert(request.end(), password.begin(), password.end());
        if (!SendWhole(request)) {
            Fail(kProxyErrorNegotiation);
            return;
        }
        m_step = 2;
    } else {
        Fail(kProxyErrorSocks5Method);
    }
}

void CProxySocket::OnSocks5AuthReply() {
    const ReadResult read = ReadUpTo(2);
    if (read == ReadResult::Pending) {
        return;
    }
    if (read == ReadResult::Failed || m_receiveBuffer[1] != 0) {
        Fail(kProxyErrorSocks5Auth);
        return;
    }
    ResetBuffers();
    if (SendSocks5Request()) {
        m_step = 3;
    }
}

// Names the target, by address if there is one and otherwise by name for the proxy to resolve. On
// false, Fail has already run and the caller must leave the state alone.
bool CProxySocket::SendSocks5Request() {
    const std::uint8_t command = m_pending == ProxyOperation::Bind ? 2 : 1;
    std::vector<std::uint8_t> request{kSocks5Version, command, 0};
    if (m_targetAddress != 0) {
        request.push_back(kAddressIpv4);
        AppendAddress(request, m_targetAddress);
    } else {
        request.push_back(kAddressName);
        // The length is one byte; Connect accepts names of up to 255 characters, so theirs fits.
        request.push_back(static_cast<std::uint8_t>(m_targetHost.size()));
        request.insert(request.end(), m_targetHost.begin(), m_targetHost.end());
    }
    AppendPort(request, m_targetPort);
    if (!SendWhole(request)) {
        Fail(kProxyErrorNegotiation);
        return false;
    }
    return true;
}

// Serves the reply to the request (step 3) and, for a bind, the second reply when the connection came
// (step 4). The bound address has a length of its own for each address type.
void CProxySocket::OnSocks5Reply() {
    // Five bytes reach just far enough to include a name's length byte, and even the shortest
    // address form is longer. Once they are in, a later call skips this check and continues with
    // the rest.
    if (m_received < 5) {
        const ReadResult head = ReadUpTo(5);
        if (head == ReadResult::Pending) {
            return;
        }
        if (head == ReadResult::Failed || m_receiveBuffer[0] != kSocks5Version || m_receiveBuffer[1] != 0) {
            Fail(kProxyErrorNegotiation);
            return;
        }
    }
    std::size_t total = 0;
    switch (m_receiveBuffer[3]) {
    case kAddressIpv4:
        total = 10;
        break;
    case kAddressName:
        // Four bytes of head, one of length, the name and two of port: a name of 11 characters
        // makes 18 in all.
        total = 7 + std::size_t{m_receiveBuffer[4]};
        break;
    case kAddressIpv6:
        total = 22;
        break;
    default:
        Fail(kProxyErrorNegotiation);
        return;
    }
    const ReadResult read = ReadUpTo(total);
    if (read == ReadResult::Pending) {
        return;
    }
    if (read == ReadResult::Failed) {
        Fail(kProxyErrorNegotiation);
        return;
    }
    if (m_pending == ProxyOperation::Connect || m_step == 4) {
        Ready();
        return;
    }
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::memcpy(&address, &m_receiveBuffer[4], 4);
    std::memcpy(&port, &m_receiveBuffer[8], 2);
    m_step = 4;
    ResetBuffers();
    OnBindReady(address, port);
}

// Reads one byte at a time, so that it stops exactly behind the blank line and whatever the target
// sends next stays in the socket for Receive. The text gathered so far is kept in m_httpReply
// between events.
void CProxySocket::OnHttpReply() {
    for (;;) {
        char byte = 0;
        const ssize_t got = ::recv(m_socket, &byte, 1, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            m_socketError = got == 0 ? ECONNRESET : errno;
            Fail(kProxyErrorNegotiation);
            return;
        }
        m_httpReply.push_back(byte);
        // Checked at each byte, so a peer that doesn't speak HTTP is dropped at its first wrong
        // character.
        if (!StartsLike(m_httpReply, "HTTP/") || m_httpReply.size() > kLongestHttpReply) {
            Fail(kProxyErrorNegotiation);
            return;
        }
        const std::size_t lineEnd = m_httpReply.find("\r\n");
        if (lineEnd != std::string::npos) {
            const std::size_t space = m_httpReply.find(' ');
            // Any 2xx status will do. In "HTTP/1.1 200 OK" the first space is at 8, so the
            // character at 9 decides. A space beyond the line end belongs to no status code.
            if (space == std::string::npos || space > lineEnd || space + 1 >= m_httpReply.size() ||
                m_httpReply[space + 1] != '2') {
                Fail(kProxyErrorNegotiation);
                return;
            }
        }
        if (m_httpReply.size() >= 4 && m_httpReply.compare(m_httpReply.size() - 4, 4, "\r\n\r\n") == 0) {
            Ready();
            return;
        }
    }
}

} // namespace net
