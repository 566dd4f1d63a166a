/*
 * Connects to the game server, directly or through a proxy tunnel, then sends requests and turns
 * failures and reply codes into texts for the player. LoadProxySettings has to run before Connect
 * for a proxy to be used, because Connect looks only at m_proxy. Both routes end with the same
 * sink and greeting. SendOnly goes through SendAndWait too, so the connection check and time
 * limits are shared.
 */
#include "framework/GameConnection.h"

#include "framework/GameApp.h"
#include "framework/WaitCursor.h"
#include "net/CodecFlags.h"
#include "net/EventLog.h"
#include "platform/core/Cp936.h"
#include "platform/core/Ini.h"

#include <string>

namespace framework {

namespace {

constexpr std::uint32_t kLargestPiece = 4000;
constexpr std::size_t kProxyTextBytes = 31;
constexpr std::size_t kServerNameBytes = 31;

// The round trip through code page 936 applies the limit in that encoding's bytes, not in UTF-8:
// at two bytes a Chinese character, 31 bytes hold at most 15 of them. A missing key gives an empty
// text.
std::string ProxyText(const char* key, const std::string& iniPath) {
    return platform::Cp936ToUtf8(
        platform::Utf8ToCp936Bounded(platform::GetPrivateProfileString("PROXY", key, "", iniPath), kProxyTextBytes));
}

} // namespace

CGameConnection::CGameConnection(CGameApp& app, const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                                 std::uint32_t compressionFlags)
    : CSocketConnection(key, keyBits, cipherFlags, compressionFlags, true, kLargestPiece), m_app(app) {
    // Both sockets wait in the same m_wait, so one CancelWaits reaches a proxy connect as well as
    // a server request.
    SetRequestWait(&m_wait);
    m_proxySocket.SetWait(&m_wait);
}

CGameConnection::~CGameConnection() {
    // The worker posts to the sink, a member of this class: it must stop before the members go. The
    // base class closes once more on its way out, in a wait of its own.
    Close();
    // m_wait is destroyed before the base class destructor runs, so the base must not keep a
    // pointer to it.
    SetRequestWait(nullptr);
}

void CGameConnection::SetCipherKey() {
    // The key is kept in a member, so the pointer passed on stays valid after this method returns.
    m_key = net::LoadPacketKey(m_app.GetGameIniPath());
    SetCodecParams(m_key.data(), net::kPacketKeyBits, net::kCipherAes, 0);
}

void CGameConnection::Close() {
    m_proxySocket.Close();
    CSocketConnection::Close();
}

void CGameConnection::SetNotifyThread(platform::ThreadId thread) {
    m_sink.SetThread(thread);
}

void CGameConnection::LoadProxySettings(const std::string& iniPath) {
    // Without this entry need is 0 and Connect goes direct, whatever the other proxy values say.
    m_proxy.need = platform::GetPrivateProfileInt("PROXY", "Need", 0, iniPath);
    m_proxy.port = platform::GetPrivateProfileInt("PROXY", "Port", 1080, iniPath);
    m_proxy.type = platform::GetPrivateProfileInt("PROXY", "Sock", 3, iniPath);
    m_proxy.host = ProxyText("Host", iniPath);
    m_proxy.user = ProxyText("User", iniPath);
    m_proxy.password = ProxyText("pwd", iniPath);
}

bool CGameConnection::Connect(const std::string& serverName, const std::string& host, int port, int& proxyFailed) {
    CWaitCursor waiting;
    // The qualified call drops the previous server connection only; the override would close
    // m_proxySocket as well.
    CSocketConnection::Close();
    bool connected = false;
    if (m_proxy.need != 0) {
        // No user named means no authentication, rather than an empty user the proxy would refuse.
        const std::optional<std::string> user =
            m_proxy.user.empty() ? std::nullopt : std::optional<std::string>(m_proxy.user);
        if (!m_proxySocket.ConnectWait(host, port, m_proxy.type, m_proxy.host, m_proxy.port, user, m_proxy.password,
                                       kConnectSeconds)) {
            // This flag is set here but not cleared on other paths, so the caller must pass it in
            // as 0 to tell a proxy failure from a server failure.
            proxyFailed = 1;
            return false;
        }
        // The tunnel's socket moves to the base class, which from here treats it like one it
        // opened itself. Tunnel and attach each get kConnectSeconds, so this route can take longer
        // than the direct one. The sizeof counts the greeting's closing zero byte.
        connected = Attach(m_proxySocket.Detach(), &m_sink, false, kGreetingText, sizeof kGreetingText, kGreetingMs,
                           host, port, kConnectSeconds);
    } else {
        connected = Open(host, port, kConnectSeconds, &m_sink, false, kGreetingText, sizeof kGreetingText, kGreetingMs);
    }
    if (connected) {
        // Stored on success only: after a failed attempt the getters still name the last server
        // that was reached.
        m_serverPort = port;
        m_serverName = platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(serverName, kServerNameBytes));
        m_serverHost = host;
    }
    return connected;
}

int CGameConnection::SendAndWait(std::string& text, std::uint32_t code, ConstBytes body, RequestReply& reply,
                                 bool needsReply) {
    CWaitCursor waiting;
    if (!IsConnected()) {
        reply.code = GR_ERR_DISCONNECTED;
        text = "与服务器连接断开。";
        return 0;
    }
    net::RequestDescriptor descriptor;
    descriptor.socket = GetSocket();
    descriptor.needsReply = needsReply ? 1 : 0;
    const net::MessageRecord message(code, body.data(), static_cast<std::uint32_t>(body.size()));
    net::MessageRecord answer;
    bool timedOut = false;
    // The table is in seconds, the wait in milliseconds: GR_REQ_CHECK_VERSION gives 15, so 15000
    // ms.
    const auto waitMs = static_cast<std::uint32_t>(GetReplyWaitSeconds(code)) * 1000u;
    if (!SendRequest(descriptor, message, &answer, &timedOut, waitMs, 0, 0, 1)) {
        if (timedOut) {
            reply.code = GR_ERR_TIMEOUT;
            text = "请求处理超时。";
            net::LogEvent("request " + std::to_string(code) + " timed out",
                          "no reply in " + std::to_string(waitMs) + " ms");
        } else {
            text = "请求发送失败。";
            net::LogEvent("request " + std::to_string(code) + " failed", "it could not be sent");
        }
        return 0;
    }
    // Clearing first keeps bytes of an earlier reply out of an empty answer. A request that needs
    // no reply ends with code 0 and no data.
    reply.data.clear();
    reply.code = 0;
    if (needsReply) {
        reply.code = answer.header.GetCode();
        if (answer.GetLength() > 0)
            reply.data.assign(answer.GetData(), answer.GetData() + answer.GetLength());
    }
    // A refusal by the server still returns 1, since the exchange itself worked; callers have to
    // look at reply.code as well.
    GetReplyText(text, reply.code);
    return 1;
}

int CGameConnection::GetReplyWaitSeconds(std::uint32_t code) const {
    switch (code) {
    case GR_REQ_ENTER_GAME:
        return 30;
    case GR_REQ_CHECK_VERSION:
        return 15;
    case GR_REQ_LEAVE_RANDOM_TABLE:
    case GR_REQ_GAME_RUNNING:
        return 5;
    default:
        return 10;
    }
}

void CGameConnection::GetReplyText(std::string& text, std::uint32_t replyCode) const {
    switch (replyCode) {
    case GR_ACK_NOT_FOUND:
        text = "对象不存在。";
        break;
    case GR_ACK_EXISTS:
        text = "对象已存在。";
        break;
    case GR_ACK_FAILED:
        text = "请求处理失败。";
        break;
    case GR_ACK_UNSUPPORTED:
        text = "不支持的请求。";
        break;
    case GR_ACK_AUTH_FAILED:
        text = "用户认证失败。";
        break;
    case GR_ACK_NOT_READY_TO_WATCH:
        text = "游戏还没有准备好,请稍候再旁观。";
        break;
    case GR_ACK_NO_LOOKON_SEAT:
        text = "没有空余的旁观位置。";
        break;
    case GR_ACK_ENTER_FAILED_A:
    case GR_ACK_ENTER_FAILED_B:
    case GR_ACK_ENTER_FAILED_C:
        text = "进入游戏失败，请重新开始。";
        break;
    // A text the caller set beforehand survives an unlisted code, so it can serve as a default.
    default:
        break;
    }
}

int CGameConnection::SendOnly(std::uint32_t code, ConstBytes body) {
    // The reason for a failure is dropped here; callers learn only 1 or 0.
    std::string ignored;
    RequestReply reply;
    return SendAndWait(ignored, code, body, reply, false);
}

} // namespace framework
