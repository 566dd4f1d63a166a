#pragma once
// The test game server: listens on 127.0.0.1 and runs a script against each client that connects, each
// on a thread of its own. A test lays down what the server expects and does (a request, a reply, a push,
// a pause, a dropped connection) and afterwards reads what went wrong and what the clients sent.

#include "tools/testserver/core/ServerSession.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tools {

struct ServerAnswer {
    std::uint32_t code = 0;
    Bytes data;
};

struct ServerStep {
    enum class Kind : std::uint8_t {
        ExpectGreeting,
        ExpectRequest,
        Reply,
        Push,
        Delay,
        SendBytes,
        Drop,
        Close,
        WaitClientClose,
        Serve,
        Handle,
        Session,
    };
    Kind kind = Kind::Delay;
    std::uint32_t code = 0; // ExpectRequest: the code wanted (0: any); Reply, Push: the code sent
    Bytes data; // Reply, Push: the data; SendBytes: the bytes when `build` is empty
    std::uint32_t ms = 0; // Delay: its length; Expect…, WaitClientClose: the time-out
    // SendBytes: builds the bytes when the step runs, from the session and the last request read (null
    // before the first), so that a test can break frames made for this connection.
    std::function<Bytes(CServerSession&, const ClientRequest*)> build;
    // Handle: the answer to each request that needs one; nothing leaves it unanswered.
    std::function<std::optional<ServerAnswer>(const ClientRequest&)> handler;
    // Session: has the connection until it returns; the function it is given says when the server stops.
    std::function<void(CServerSession&, const std::function<bool()>& stopping)> session;
};

using ServerScript = std::vector<ServerStep>;

namespace script {
ServerStep ExpectGreeting(std::uint32_t timeoutMs = 5000);
ServerStep ExpectRequest(std::uint32_t code = 0, std::uint32_t timeoutMs = 5000);
// To the last request read.
ServerStep Reply(std::uint32_t code, Bytes data = {});
ServerStep Push(std::uint32_t code, Bytes data = {});
ServerStep Delay(std::uint32_t ms);
ServerStep SendBytes(Bytes bytes);
ServerStep SendBuilt(std::function<Bytes(CServerSession&, const ClientRequest*)> build);
ServerStep Drop();
ServerStep Close();
ServerStep WaitClientClose(std::uint32_t timeoutMs = 5000);
// Until the client closes (or the server stops): answers every request that needs a reply with its own
// code and data.
ServerStep Serve();
// As Serve, with the handler's answers; the requests are kept for Requests().
ServerStep Handle(std::function<std::optional<ServerAnswer>(const ClientRequest&)> handler);
// Hands the connection to `run`, for a server side that keeps state beyond one connection.
ServerStep Session(std::function<void(CServerSession&, const std::function<bool()>& stopping)> run);
} // namespace script

class CTestServer {
public:
    explicit CTestServer(const net::CodecSettings& codec, bool withCrc = true);
    ~CTestServer();
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    // Port 0 takes a free one.
    bool Start(std::uint16_t port = 0);
    std::uint16_t GetPort() const { return m_port; }
    void Stop();

    // One script per connection, in the order the clients come. A client beyond them gets the default
    // script, or is closed at once when there is none.
    void AddScript(ServerScript script);
    void SetDefaultScript(ServerScript script);

    // Waits until every script added so far has run to its end.
    bool WaitDone(std::uint32_t timeoutMs);
    std::vector<std::string> Failures() const;
    std::vector<ClientRequest> Requests() const;
    int GetConnectionCount() const { return m_connections.load(); }

private:
    void AcceptLoop();
    void RunScript(int socket, ServerScript script);
    bool RunStep(CServerSession& session, const ServerStep& step, std::optional<ClientRequest>& last);
    void Fail(std::string what);
    bool Pause(std::uint32_t ms);

    const net::CodecSettings m_codec;
    const bool m_withCrc;
    int m_listener = -1;
    int m_wake = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;

    mutable std::mutex m_lock; // guards everything below
    std::condition_variable m_changed;
    std::deque<ServerScript> m_scripts;
    std::optional<ServerScript> m_default;
    int m_scriptsAdded = 0;
    int m_scriptsDone = 0;
    std::vector<std::string> m_failures;
    std::vector<ClientRequest> m_requests;
    std::vector<std::thread> m_sessions;
};

} // namespace tools
