// The proxy socket against the real proxy daemons, each started here on a free loopback port with a
// configuration written for the test, tunnelling the game connection to the test server.

#include "net/PacketKey.h"
#include "net/SocketConnection.h"
#include "net/SyncProxySocket.h"
#include "support_proxy.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

using net::CSyncProxySocket;
using net::ProxyType;
using proxytest::ProxyProcess;
using proxytest::TempFolder;

namespace {

const char* const kDante = "/usr/sbin/danted";
const char* const kMicrosocks = "/usr/bin/microsocks";
const char* const kTinyproxy = "/usr/bin/tinyproxy";

bool IsRoot() {
    return ::geteuid() == 0;
}

// A daemon on a free port; `Config` writes its configuration for that port and returns its argv.
class Daemon {
public:
    bool Start(const std::vector<std::string>& argv) { return m_process.Start(argv, m_port); }
    int Port() const { return m_port; }
    const TempFolder& Folder() const { return m_folder; }

private:
    // Members are destroyed in reverse order, so the process object goes before the folder holding
    // its configuration. The port is picked at construction, which lets the argument builders read
    // it before Start.
    TempFolder m_folder;
    int m_port = proxytest::FreeLoopbackPort();
    ProxyProcess m_process;
};

std::vector<std::string> DanteArgs(const Daemon& daemon) {
    std::string config = "logoutput: " + daemon.Folder().Path() + "/danted.log\n" +
                         "internal: 127.0.0.1 port = " + std::to_string(daemon.Port()) + "\n" +
                         "external: 127.0.0.1\n"
                         "clientmethod: none\n"
                         "socksmethod: none\n";
    // Only root can switch accounts, so the account lines are added for root alone; the same holds
    // for tinyproxy below.
    if (IsRoot()) {
        config += "user.privileged: root\nuser.unprivileged: nobody\n";
    }
    // Dante checks two rule sets: the client rule admits the TCP connection to the proxy, the
    // socks rule admits the request made over it. Without a matching pass in both, the connection
    // is blocked.
    config += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
              "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
    const std::string path = daemon.Folder().Write("danted.conf", config);
    return {kDante, "-f", path, "-p", daemon.Folder().Path() + "/danted.pid"};
}

std::vector<std::string> TinyproxyArgs(const Daemon& daemon) {
    std::string config = "Port " + std::to_string(daemon.Port()) + "\n" +
                         "Listen 127.0.0.1\n"
                         "Timeout 30\n"
                         "Allow 127.0.0.1\n"
                         "BasicAuth alice s3cret\n"
                         "LogLevel Critical\n";
    if (IsRoot()) {
        config += "User nobody\nGroup nogroup\n";
    }
    // The -d switch keeps tinyproxy in the foreground, so the started process is the daemon itself
    // and not a parent that exits at once.
    return {kTinyproxy, "-d", "-c", daemon.Folder().Write("tinyproxy.conf", config)};
}

struct Route {
    const char* name;
    ProxyType type;
    // No value means that no credentials are given at all, which is a different case from a wrong
    // password.
    std::optional<std::string> user;
    std::string password;
    bool works;
};

// A request and its reply through the tunnel, over the connection that takes the tunnel's socket over.
std::string AskThroughTunnel(int socket) {
    net::CSocketConnection connection(nullptr, 0, 0, 0, true, 4000);
    // Key, key length and cipher must equal those given to the test server in ExpectRoutes, or the
    // two ends cannot read each other.
    connection.SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    static const char hello[] = "Hello! Quorvandelix.";
    if (!connection.Attach(socket, nullptr, false, hello, sizeof hello, 10000, "", 0, 5)) {
        // Failures come back as text in angle brackets. It can never equal the expected reply, so
        // the caller's comparison fails and prints the step that went wrong.
        return "<attach failed>";
    }
    net::RequestDescriptor descriptor;
    descriptor.needsReply = 1;
    // The length 10 counts the characters without the terminating zero, while the greeting's
    // sizeof includes it.
    const net::MessageRecord message(2001, "where am I", 10);
    net::MessageRecord reply;
    bool timedOut = false;
    if (!connection.SendRequest(descriptor, message, &reply, &timedOut, 5000)) {
        return timedOut ? "<timed out>" : "<send failed>";
    }
    // The scripted reply is four bytes with no terminating zero, so the string is built from the
    // record's length.
    return std::string(reinterpret_cast<const char*>(reply.GetData()), static_cast<std::size_t>(reply.GetLength()));
}

void ExpectRoutes(const Daemon& daemon, const std::vector<Route>& routes) {
    using namespace tools::script;
    for (const Route& route : routes) {
        // Each route gets its own server, so a script left unplayed by a refused route cannot
        // affect the next one.
        tools::CTestServer server({net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0});
        ASSERT_TRUE(server.Start());
        // The steps mirror AskThroughTunnel: the greeting sent on attaching, the request, its
        // reply, then the close.
        server.AddScript(
            {ExpectGreeting(), ExpectRequest(2001), Reply(2002, tools::Bytes{'h', 'e', 'r', 'e'}), WaitClientClose()});
        CSyncProxySocket socket;
        const bool ready = socket.ConnectWait("127.0.0.1", server.GetPort(), static_cast<int>(route.type), "127.0.0.1",
                                              daemon.Port(), route.user, route.password, 10);
        // A refusal is a result to check too: with a wrong password ready must be false, and the
        // exchange below is skipped.
        EXPECT_EQ(ready, route.works) << route.name;
        if (ready) {
            // Detach hands the socket over to the connection inside AskThroughTunnel. That
            // connection is destroyed on return, before WaitDone waits for the script, whose last
            // step is the client's close.
            EXPECT_EQ(AskThroughTunnel(socket.Detach()), "here") << route.name;
            EXPECT_TRUE(server.WaitDone(5000)) << route.name;
            EXPECT_TRUE(server.Failures().empty()) << route.name;
        }
    }
}

} // namespace

TEST(ProxyDaemons, DanteSocks4AndSocks5WithoutAuthentication) {
    if (!proxytest::ProgramExists(kDante)) {
        // GTEST_SKIP returns from the test, so a machine without the daemon reports it as skipped
        // and not as failed.
        GTEST_SKIP() << kDante << " is not installed";
    }
    Daemon daemon;
    // The daemon object must exist first, since its port and folder go into the configuration file
    // that DanteArgs writes before the process starts.
    ASSERT_TRUE(daemon.Start(DanteArgs(daemon)));
    ExpectRoutes(daemon, {{"socks4", ProxyType::Socks4, std::nullopt, "", true},
                          {"socks5", ProxyType::Socks5, std::nullopt, "", true}});
}

TEST(ProxyDaemons, MicrosocksSocks5WithUserAndPassword) {
    if (!proxytest::ProgramExists(kMicrosocks)) {
        GTEST_SKIP() << kMicrosocks << " is not installed";
    }
    Daemon daemon;
    ASSERT_TRUE(daemon.Start(
        {kMicrosocks, "-i", "127.0.0.1", "-p", std::to_string(daemon.Port()), "-u", "bob", "-P", "pa55word"}));
    // One daemon serves all three routes. The two refusals show that it really checks the
    // credentials, so the first route's success means they were passed on correctly.
    ExpectRoutes(daemon, {{"right password", ProxyType::Socks5, "bob", "pa55word", true},
                          {"wrong password", ProxyType::Socks5, "bob", "guess", false},
                          {"no credentials", ProxyType::Socks5, std::nullopt, "", false}});
}

TEST(ProxyDaemons, TinyproxyHttpConnectWithBasicAuthentication) {
    if (!proxytest::ProgramExists(kTinyproxy)) {
        GTEST_SKIP() << kTinyproxy << " is not installed";
    }
    Daemon daemon;
    ASSERT_TRUE(daemon.Start(TinyproxyArgs(daemon)));
    ExpectRoutes(daemon, {{"right password", ProxyType::Http, "alice", "s3cret", true},
                          {"wrong password", ProxyType::Http, "alice", "guess", false},
                          {"no credentials", ProxyType::Http, std::nullopt, "", false}});
}
