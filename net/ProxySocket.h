#pragma once
// A non-blocking TCP socket that, when a proxy is set, first connects to the proxy and negotiates a tunnel
// (SOCKS4, SOCKS4a, SOCKS5 with or without user and password, HTTP/1.1 CONNECT with Basic credentials)
// in its socket notifications, step by step, before its user may send or receive through it.
//
// Whoever waits on the socket calls the notifications (OnConnect, OnReceive, OnSend); PollOnce does that
// for a caller that has nothing else to wait on.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

enum class ProxyType : int { None = 0, Socks4 = 1, Socks4a = 2, Socks5 = 3, Http = 4 };

// The last proxy error of a socket.
inline constexpr int kProxyErrorNone = 0;
inline constexpr int kProxyErrorConnect = 1; // the connect to the proxy failed at once
inline constexpr int kProxyErrorNegotiation = 2; // a send or read failed, a reply refused or malformed
inline constexpr int kProxyErrorSocks5Methods = 3; // not version 5, or none of the offered methods
inline constexpr int kProxyErrorSocks5Method = 4; // a method other than none and user/password
inline constexpr int kProxyErrorSocks5Auth = 5; // the user/password exchange failed or was refused
inline constexpr int kProxyErrorSocks5NoAuth = 6; // user/password asked for, none set
inline constexpr int kProxyErrorSocks4Resolve = 7; // SOCKS4 can't carry a name the client can't resolve

enum class ProxyOperation : std::uint8_t { None = 0, Connect = 1, Bind = 2 };

struct ProxySettings {
    ProxyType type = ProxyType::None;
    std::string host;
    int port = 0;
    std::string user;
    std::string password; // goes to the proxy only; never logged or shown
    bool useAuthentication = false;
};

// A name that may travel in a proxy request: 1 to 255 bytes, no blanks or control characters (they could
// end the SOCKS name early or add lines to the HTTP request).
bool IsAcceptableTargetHost(const std::string& host);

class CProxySocket {
public:
    CProxySocket() = default;
    virtual ~CProxySocket();
    CProxySocket(const CProxySocket&) = delete;
    CProxySocket& operator=(const CProxySocket&) = delete;

    void SetProxyType(ProxyType type);
    void SetProxy(ProxyType type, const std::string& host, int port);
    void SetProxyAuth(ProxyType type, const std::string& host, int port, const std::string& user,
                      const std::string& password);
    const ProxySettings& GetProxySettings() const { return m_settings; }

    // A new non-blocking IPv4 stream socket (an open one is closed first).
    bool Create();

    // True when the connect (to the proxy, or without one to the target) went through or goes on; false
    // with GetSocketError() and GetLastProxyError() telling why. Through a proxy the socket is usable
    // only once the tunnel is ready (OnTunnelReady).
    virtual bool Connect(const std::string& host, int port);
    // The target given as an address; network byte order in `address`.
    virtual bool ConnectAddr(const sockaddr_in& address);
    // Asks the proxy to listen for one connection to `address` (SOCKS only); OnBindReady tells where.
    virtual bool ListenViaProxy(const sockaddr_in& address);
    virtual bool Listen();
    // Through a proxy the negotiated socket moves to `other`; without one, a plain accept.
    virtual bool Accept(CProxySocket& other);

    // While a negotiation is pending both refuse with EWOULDBLOCK, so no data mixes with it.
    virtual long Send(const void* bytes, std::size_t count, int flags = 0);
    virtual long Receive(void* bytes, std::size_t count, int flags = 0);
    virtual void Close();

    int GetSocket() const { return m_socket; }
    // Gives the socket up to a new owner; this object no longer closes it.
    int Detach();

    int GetLastProxyError() const { return m_lastError; }
    int GetSocketError() const { return m_socketError; }
    ProxyOperation GetPendingOperation() const { return m_pending; }
    int GetStep() const { return m_step; }
    // The TCP connect (to the proxy, or to the target without one) has not yet been reported.
    bool IsConnectInProgress() const { return m_connectInProgress; }

    // Waits up to `timeoutMs` for the socket and runs the notification that its state calls for. False
    // when there is no socket or the wait itself failed.
    bool PollOnce(int timeoutMs);

    // The socket's notifications.
    virtual void OnConnect(int error);
    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnAccept(int error);

protected:
    // After every negotiation failure, once the socket is closed.
    virtual void OnNegotiationFailed(ProxyOperation operation) = 0;
    // Where the proxy listens for the connection of a bind (network byte order).
    virtual void OnBindReady(std::uint32_t address, std::uint16_t port) = 0;
    // The negotiation's ready step. The default tells the user that the socket may now be written, as a
    // writable notification would.
    virtual void OnTunnelReady() { OnSend(0); }

    void ResetBuffers();
    void ClearState();

private:
    enum class ReadResult : std::uint8_t { Complete, Pending, Failed };

    bool ConnectToProxy();
    bool ConnectSocketTo(const sockaddr_in& address);
    void SendFirstRequest();
    bool SendWhole(const std::vector<std::uint8_t>& bytes);
    bool SendSocks5Request();
    ReadResult ReadUpTo(std::size_t total);
    void Fail(int error);
    void Ready();

    void OnSocks4Reply();
    void OnSocks5MethodReply();
    void OnSocks5AuthReply();
    void OnSocks5Reply();
    void OnHttpReply();

    int m_socket = -1;
    int m_socketError = 0;
    bool m_connectInProgress = false;

    std::string m_targetHost;
    std::vector<std::uint8_t> m_receiveBuffer;
    std::size_t m_received = 0;
    std::string m_httpReply;
    int m_step = 0;
    ProxyOperation m_pending = ProxyOperation::None;
    std::uint16_t m_targetPort = 0; // host byte order
    std::uint32_t m_targetAddress = 0; // network byte order; 0 when the proxy resolves the name
    int m_lastError = kProxyErrorNone;
    ProxySettings m_settings;
};

} // namespace net
