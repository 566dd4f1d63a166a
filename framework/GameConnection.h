#pragma once
// The client's connection to the game server: the socket connection with the connect step (directly or
// through the lobby's proxy settings), the greeting, the program's packet key, the framework's requests
// with their bodies, time-outs and reply texts, and the version check.
//
// Every request is made on the GUI thread and blocks it in the paint-only wait until the reply has come
// or its time has run out. Pushes go to the thread named by SetNotifyThread.

#include "framework/GuiRequestWait.h"
#include "framework/RequestRecords.h"
#include "framework/ThreadMessageSink.h"
#include "framework/core/PlayerInfo.h"
#include "framework/core/WireRecord.h"
#include "net/PacketKey.h"
#include "net/SocketConnection.h"
#include "net/SyncProxySocket.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class CGameApp;

inline constexpr char kGreetingText[] = "Hello! Quorvandelix.";
inline constexpr int kConnectSeconds = 10;
inline constexpr std::uint32_t kGreetingMs = 10000;
inline constexpr std::size_t kChatTextBytes = 61;

// What the lobby INI says about a proxy (section "PROXY"). The password goes to the proxy only.
struct ProxyConfig {
    int need = 0;
    int port = 1080;
    int type = 3; // SOCKS5
    std::string host;
    std::string user;
    std::string password;
};

struct RequestReply {
    std::uint32_t code = 0;
    std::vector<std::uint8_t> data;
};

class CGameConnection : public net::CSocketConnection {
public:
    // The key and flags go to the socket connection as they are; this program gives none and sets the
    // packet key with SetCipherKey.
    explicit CGameConnection(CGameApp& app, const std::uint8_t* key = nullptr, int keyBits = 0,
                             std::uint32_t cipherFlags = 0, std::uint32_t compressionFlags = 0);
    ~CGameConnection() override;

    // The packet key of the game INI (or the built-in one), the cipher stage on, no compression.
    virtual void SetCipherKey();
    void Close() override;
    // `proxyFailed` becomes 1 when the proxy could not be reached or refused the tunnel.
    virtual bool Connect(const std::string& serverName, const std::string& host, int port, int& proxyFailed);
    virtual std::string GetProxyHost() const { return m_proxy.host; }
    virtual void SetNotifyThread(platform::ThreadId thread);
    virtual void LoadProxySettings(const std::string& iniPath);
    // 1 when the request went out (and, when a reply is needed, the reply came); 0 with the reason in
    // `text` and `reply.code` otherwise.
    virtual int SendAndWait(std::string& text, std::uint32_t code, ConstBytes body, RequestReply& reply,
                            bool needsReply);
    virtual int GetReplyWaitSeconds(std::uint32_t code) const;
    // Leaves the text alone for a code without one of its own.
    virtual void GetReplyText(std::string& text, std::uint32_t replyCode) const;
    CGameApp& GetApp() const { return m_app; }

    virtual int IsGameRunning();
    virtual int RequestGameData();
    virtual int CheckVersion(std::string& text, int& requiredMajor, int& requiredMinor);
    virtual int EnterGame(std::string& text);
    virtual int StartGame(std::string& text);
    virtual int LeaveTable(std::int32_t userId, std::int32_t chair);
    // 1 when the server refused the leave, with the reason in `text`.
    virtual int LeaveRandomTable(std::string& text, std::int32_t userId, std::int32_t chair);
    virtual int SendChat(const std::string& utf8);
    virtual int CallPlayer(std::int32_t userId);
    virtual int SendValue(std::int32_t value);
    virtual int SendHeartbeat();
    virtual int FillEnterGameRecord(EnterGameRecord& record);
    virtual int FillOwnEntry(TableListEntry& entry);
    virtual void StoreGameData(ConstBytes data);

    const ProxyConfig& GetProxyConfig() const { return m_proxy; }
    int GetServerPort() const { return m_serverPort; }
    const std::string& GetServerName() const { return m_serverName; }
    const std::string& GetServerHost() const { return m_serverHost; }
    // The program is stopping: the connect or request waiting now, and any later one, fails at once.
    void CancelWaits() { m_wait.Cancel(); }

protected:
    RequestHeader MakeHeader() const;
    LeaveRecord MakeLeaveRecord(std::int32_t userId, std::int32_t chair) const;
    // A request that needs no reply; the send result.
    int SendOnly(std::uint32_t code, ConstBytes body);

private:
    // First, so that it outlives the members that wait in it.
    CGuiRequestWait m_wait;
    CGameApp& m_app;
    int m_serverPort = 0;
    std::string m_serverName;
    std::string m_serverHost;
    ProxyConfig m_proxy;
    CThreadMessageSink m_sink;
    net::CSyncProxySocket m_proxySocket;
    net::PacketKey m_key{};
};

template <class T>
ConstBytes BytesOf(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(T)};
}

} // namespace framework
