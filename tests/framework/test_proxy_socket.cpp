/*
 * Runs the proxy client against a scripted fake proxy on the loopback address and checks the bytes
 * it sends, the result it reports and the tunnel it leaves behind. Many tests go through
 * ConnectThrough, which makes one blocking ConnectWait and, on success, sends a line through the
 * tunnel; the fake's record then holds the negotiation followed by that line. The others drive the
 * socket directly to check time-outs, the replaceable wait, detaching, early sends and binds. Each
 * script alternates the lengths the client sends with the replies it gets, so a change in a
 * request's layout needs a matching change in the script.
 */
#include "net/Base64.h"
#include "net/SyncProxySocket.h"
#include "platform/core/Clock.h"
#include "support_proxy.h"
#include "support_tunnel.h"
#include "tests/support/RefusedPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using net::CSyncProxySocket;
using net::ProxyType;
using proxytest::Bytes;
using proxytest::FakeProxy;

namespace {

// The two bytes differ, so a swapped byte order would show on the wire as 34 12. HTTP requests
// carry the same port in decimal, 4660.
constexpr int kTargetPort = 0x1234;
// The .invalid domain is reserved and never resolves, so a tunnel to this name proves that the
// client passed the name on to the proxy.
const char* const kUnresolvable = "no-such-host.invalid";

// The outcome copied out of a socket that lives only inside ConnectThrough; echoed stays empty
// unless ready is true.
struct Attempt {
    bool ready = false;
    int error = 0;
    std::string echoed; // what came back through the tunnel
};

// Runs ConnectWait against the fake; on success sends a line through the tunnel.
Attempt ConnectThrough(FakeProxy& proxy, ProxyType type, const std::string& target,
                       std::optional<std::string> user = std::nullopt, const std::string& password = {},
                       int seconds = 5) {
    CSyncProxySocket socket;
    Attempt attempt;
    // A missing user and an empty one differ: std::nullopt makes a SOCKS5 greeting offer method 0
    // alone, while an empty string makes it offer user/password as well. The password is passed
    // along in both cases.
    attempt.ready = socket.ConnectWait(target, kTargetPort, static_cast<int>(type), "127.0.0.1", proxy.Port(), user,
                                       password, seconds);
    attempt.error = socket.GetLastProxyError();
    if (attempt.ready) {
        // A script that lets the negotiation succeed has to end in Echo() for this to come back.
        // The line also lands in the fake's record, which is why full comparisons of Received()
        // end in "through".
        attempt.echoed = proxytest::RoundTrip(socket.GetSocket(), "through");
    }
    return attempt;
}

// Joins the parts in order so that a packet can be written field by field: Concat({{5, 1, 0},
// kPort}) gives 5, 1, 0, 0x12, 0x34.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Copies the characters without a terminator; where a protocol ends a string with a zero byte, the
// expected packet adds {0} itself.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// kTargetPort in network byte order, high byte first, as SOCKS requests carry it.
const Bytes kPort{0x12, 0x34};
const Bytes kLoopback{127, 0, 0, 1};

} // namespace

// The cases cover each padding length: one byte left over after the groups of three gives two '='
// signs, two bytes give one, and none gives no padding.
TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"bob:pw", "Ym9iOnB3"},
    };
    net::CBase64 base64;
    for (const auto& [plain, encoded] : cases) {
        std::string text;
        EXPECT_TRUE(base64.EncodeBytes(plain.data(), plain.size(), text));
        EXPECT_EQ(text, encoded) << plain;
    }
    // 63 bytes are 21 groups of three and so 84 characters, longer than the 76 at which MIME
    // encoders break lines. A break in the credentials would split the HTTP header that carries
    // them.
    const std::string long_(63, 'x');
    std::string text;
    base64.EncodeBytes(long_.data(), long_.size(), text);
    EXPECT_EQ(text.size(), 84u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

// The reply's bound address decides its length; reading too little or too much would corrupt the first
// bytes of the tunnel, which the echo afterwards would show.
TEST(ProxySocket, Socks5ReadsTheWholeReplyForEveryAddressType) {
    // The replies are 10, 16 and 22 bytes long: four fixed bytes and two for the port, around a
    // 4-byte IPv4 address, a length byte with a 9-character name, or a 16-byte IPv6 address.
    const Bytes replies[] = {
        Concat({{5, 0, 0, 1}, kLoopback, kPort}),
        Concat({{5, 0, 0, 3, 9}, Text("proxy.lan"), kPort}),
        Concat({{5, 0, 0, 4}, Bytes(16, 0xAB), kPort}),
    };
    for (const Bytes& reply : replies) {
        // The greeting takes 3 bytes (version, one method, method 0), and the request 10: four
        // fixed bytes, four of address and two of port.
        FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10),
                         FakeProxy::Send(reply), FakeProxy::Echo()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks5, "127.0.0.1");
        ASSERT_TRUE(attempt.ready) << "reply of " << reply.size() << " bytes";
        EXPECT_EQ(attempt.echoed, "through");
        const Bytes sent = proxy.Received();
        // The first 13 bytes are the greeting and the request, 3 + 10; what follows them is the
        // line sent through the tunnel.
        EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 13), Concat({{5, 1, 0}, {5, 1, 0, 1}, kLoopback, kPort}));
    }
}

TEST(ProxySocket, Socks5SendsANameTheClientCannotResolve) {
    const std::string name = kUnresolvable;
    // Address type 3 puts a length byte before the name. The name has 20 characters, so the
    // request is 5 + 20 + 2 = 27 bytes.
    const Bytes request = Concat({{5, 1, 0, 3, static_cast<std::uint8_t>(name.size())}, Text(name), kPort});
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(request.size()),
                     FakeProxy::Send(Concat({{5, 0, 0, 1}, kLoopback, kPort})), FakeProxy::Echo()});
    const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks5, name);
    ASSERT_TRUE(attempt.ready);
    EXPECT_EQ(attempt.echoed, "through");
    // Comparing the whole record shows that the name goes out once, exactly as given, and that
    // nothing slips in between the request and the tunnel data.
    EXPECT_EQ(proxy.Received(), Concat({{5, 1, 0}, request, Text("through")}));
}

TEST(ProxySocket, Socks5UserAndPassword) {
    const Bytes okReply = Concat({{5, 0, 0, 1}, kLoopback, kPort});
    {
        // With a user set the greeting offers two methods and grows to 4 bytes. The credentials
        // take 8: version 1, length 3, "bob", length 2, "pw".
        FakeProxy proxy({FakeProxy::Expect(4), FakeProxy::Send(Bytes{5, 2}), FakeProxy::Expect(8),
                         FakeProxy::Send(Bytes{1, 0}), FakeProxy::Expect(10), FakeProxy::Send(okReply),
                         FakeProxy::Echo()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks5, "127.0.0.1", "bob", "pw");
        ASSERT_TRUE(attempt.ready);
        EXPECT_EQ(attempt.echoed, "through");
        const Bytes sent = proxy.Received();
        // 12 bytes cover the greeting and the credentials, 4 + 8; the connect request after them
        // is left out of this comparison.
        EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 12), Concat({{5, 2, 2, 0}, {1, 3}, Text("bob"), {2}, Text("pw")}));
    }
    {
        // An empty user still turns authentication on, and travels as two empty fields.
        FakeProxy proxy({FakeProxy::Expect(4), FakeProxy::Send(Bytes{5, 2}), FakeProxy::Expect(3),
                         FakeProxy::Send(Bytes{1, 1}), FakeProxy::Stall()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks5, "127.0.0.1", "", "");
        EXPECT_FALSE(attempt.ready);
        // The status after the credentials is 1, and any value but 0 means that the proxy turned
        // them down.
        EXPECT_EQ(attempt.error, net::kProxyErrorSocks5Auth);
        // The record stops after the credentials: once they are turned down, no connect request
        // may follow.
        EXPECT_EQ(proxy.Received(), (Bytes{5, 2, 2, 0, 1, 0, 0}));
    }
}

TEST(ProxySocket, RefusalsEndWithTheirErrorCode) {
    // One way for a proxy to break off or garble the negotiation, with the error code that the
    // socket must hold afterwards.
    struct Case {
        const char* name;
        ProxyType type;
        std::optional<std::string> user;
        std::vector<FakeProxy::Step> script;
        int error;
    };
    // Where a script ends in Stall() the connection stays open, so the client must see the refusal
    // in the bytes themselves. In the SOCKS5 greeting a wrong version and method 0xFF share one
    // code, method 1, which was not offered, has another, and method 2 without a user a third. In
    // a SOCKS4 reply the first byte must be 0 and the second 90.
    const Case cases[] = {
        {"socks5 no acceptable method",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0xFF}), FakeProxy::Stall()},
         net::kProxyErrorSocks5Methods},
        {"socks5 wrong version",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{4, 0}), FakeProxy::Stall()},
         net::kProxyErrorSocks5Methods},
        {"socks5 unknown method",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 1}), FakeProxy::Stall()},
         net::kProxyErrorSocks5Method},
        {"socks5 asks for a password nobody set",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 2}), FakeProxy::Stall()},
         net::kProxyErrorSocks5NoAuth},
        {"socks5 connect refused",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10),
          FakeProxy::Send(Concat({{5, 5, 0, 1}, kLoopback, kPort})), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"socks5 unknown address type",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10),
          FakeProxy::Send(Concat({{5, 0, 0, 7}, kLoopback, kPort})), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"socks5 proxy closes mid-reply",
         ProxyType::Socks5,
         std::nullopt,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10), FakeProxy::Send(Bytes{5, 0, 0}),
          FakeProxy::Close()},
         net::kProxyErrorNegotiation},
        {"socks4 rejected",
         ProxyType::Socks4,
         std::nullopt,
         {FakeProxy::Expect(9), FakeProxy::Send(Bytes{0, 91, 0, 0, 0, 0, 0, 0}), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"socks4 reply version",
         ProxyType::Socks4,
         std::nullopt,
         {FakeProxy::Expect(9), FakeProxy::Send(Bytes{4, 90, 0, 0, 0, 0, 0, 0}), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"http 407",
         ProxyType::Http,
         "bob",
         {FakeProxy::ExpectHeaderBlock(), FakeProxy::Send("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"),
          FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"http not http",
         ProxyType::Http,
         std::nullopt,
         {FakeProxy::ExpectHeaderBlock(), FakeProxy::Send("SSH-2.0-x\r\n"), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
        {"http status line without a space",
         ProxyType::Http,
         std::nullopt,
         {FakeProxy::ExpectHeaderBlock(), FakeProxy::Send("HTTP/1.1\r\n\r\n"), FakeProxy::Stall()},
         net::kProxyErrorNegotiation},
    };
    for (const Case& c : cases) {
        FakeProxy proxy(c.script);
        // The password is set in every case, so the row in which the proxy asks for one shows that
        // the missing user alone decides whether credentials can be sent.
        const Attempt attempt = ConnectThrough(proxy, c.type, "127.0.0.1", c.user, "pw", 2);
        EXPECT_FALSE(attempt.ready) << c.name;
        EXPECT_EQ(attempt.error, c.error) << c.name;
    }
}

TEST(ProxySocket, Socks4AndSocks4aRequests) {
    // 90 is the SOCKS4 code for a granted request; the port and address after it are left zero
    // here, and the connect still has to succeed.
    const Bytes granted{0, 90, 0, 0, 0, 0, 0, 0};
    {
        // 9 bytes: version, command, two of port, four of address and the zero that ends an empty
        // user id.
        FakeProxy proxy({FakeProxy::Expect(9), FakeProxy::Send(granted), FakeProxy::Echo()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks4, "127.0.0.1", "ignored", "ignored");
        ASSERT_TRUE(attempt.ready);
        EXPECT_EQ(attempt.echoed, "through");
        // The user and password given above appear nowhere in the request: the user id field
        // consists of its terminator only.
        EXPECT_EQ(proxy.Received(), Concat({{4, 1}, kPort, kLoopback, {0}, Text("through")}));
    }
    {
        const std::string name = kUnresolvable;
        // The nine fixed bytes, the name and the zero that ends it: 10 + 20 = 30.
        FakeProxy proxy({FakeProxy::Expect(10 + name.size()), FakeProxy::Send(granted), FakeProxy::Echo()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks4a, name);
        ASSERT_TRUE(attempt.ready);
        EXPECT_EQ(proxy.Received(), Concat({{4, 1}, kPort, {0, 0, 0, 1, 0}, Text(name), {0}, Text("through")}));
    }
    {
        // Plain SOCKS4 can't carry a name: refused before anything is sent.
        FakeProxy proxy({FakeProxy::Stall()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Socks4, kUnresolvable);
        EXPECT_FALSE(attempt.ready);
        EXPECT_EQ(attempt.error, net::kProxyErrorSocks4Resolve);
        EXPECT_TRUE(proxy.Received().empty());
    }
}

TEST(ProxySocket, HttpConnectWithBasicCredentials) {
    // The status line says HTTP/1.0 although the request is sent as 1.1; the client has to accept
    // either version.
    FakeProxy proxy({FakeProxy::ExpectHeaderBlock(), FakeProxy::Send("HTTP/1.0 200 Connection established\r\n\r\n"),
                     FakeProxy::Echo()});
    const Attempt attempt = ConnectThrough(proxy, ProxyType::Http, "127.0.0.1", "bob", "pw");
    ASSERT_TRUE(attempt.ready);
    EXPECT_EQ(attempt.echoed, "through");
    // The exact text fixes the order of the headers as well as their content. Ym9iOnB3 is "bob:pw"
    // in Base64, sent under both header names, and "through" right after the blank line is the
    // first tunnel data.
    EXPECT_EQ(proxy.ReceivedText(), "CONNECT 127.0.0.1:4660 HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:4660\r\n"
                                    "Authorization: Basic Ym9iOnB3\r\n"
                                    "Proxy-Authorization: Basic Ym9iOnB3\r\n"
                                    "\r\n"
                                    "through");
}

TEST(ProxySocket, HttpConnectWithoutCredentialsSendsOnlyTheRequestAndHost) {
    // The extra header makes the client read on to the blank line. If it stopped after the status
    // line, the rest of the reply would come out of the tunnel ahead of the echo.
    FakeProxy proxy(
        {FakeProxy::ExpectHeaderBlock(), FakeProxy::Send("HTTP/1.1 200 OK\r\nVia: x\r\n\r\n"), FakeProxy::Echo()});
    const Attempt attempt = ConnectThrough(proxy, ProxyType::Http, kUnresolvable);
    ASSERT_TRUE(attempt.ready);
    EXPECT_EQ(attempt.echoed, "through");
    // The name stands unresolved in both the request line and the Host header.
    EXPECT_EQ(proxy.ReceivedText(), std::string("CONNECT ") + kUnresolvable +
                                        ":4660 HTTP/1.1\r\nHost: " + kUnresolvable + ":4660\r\n\r\nthrough");
}

TEST(ProxySocket, TargetHostsThatCouldBendTheRequestAreRefused) {
    // A space would split the request line and a line break would start a header of its own. The
    // string with the null needs its explicit length of 5; built from the literal alone it would
    // end at "nul", an ordinary name. 256 characters are one too many.
    const std::string hosts[] = {
        "", "a b", "game\r\nX-Evil: 1", std::string("nul\0x", 5), "tab\there", std::string(256, 'h')};
    for (const std::string& host : hosts) {
        FakeProxy proxy({FakeProxy::Stall()});
        const Attempt attempt = ConnectThrough(proxy, ProxyType::Http, host);
        EXPECT_FALSE(attempt.ready);
        EXPECT_TRUE(proxy.Received().empty());
    }
    // 255 is the longest name accepted, which is also the most that the single length byte of a
    // SOCKS5 request can express.
    EXPECT_TRUE(net::IsAcceptableTargetHost(std::string(255, 'h')));
}

TEST(ProxySocket, NoProxyTypeNeverReportsATunnel) {
    FakeProxy target({FakeProxy::Stall()});
    CSyncProxySocket socket;
    // Something does listen on the target port, so a direct connection could be made. ConnectWait
    // must still return false, because its callers take true to mean a tunnel through a proxy.
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", target.Port(), 0, "", 0, std::nullopt, "", 2));
    // Type 5 fails in the same way even with a proxy address that accepts connections.
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", target.Port(), 5, "127.0.0.1", target.Port(), std::nullopt, "", 2));
    EXPECT_EQ(socket.GetSocket(), -1);
}

TEST(ProxySocket, ARefusedConnectToTheProxyFails) {
    CSyncProxySocket socket;
    const testsupport::RefusedPort refused;
    // ConnectWait takes the type as a plain number, and 3 selects SOCKS5: the stalling test passes
    // the same number and finds a SOCKS5 greeting in the fake's record.
    EXPECT_FALSE(socket.ConnectWait("127.0.0.1", kTargetPort, 3, "127.0.0.1", refused.Port(), std::nullopt, "", 5));
}

// The time-out is measured on the program's clock as one deadline, however often the socket stirs.
TEST(ProxySocket, AStallingProxyEndsAtTheDeadline) {
    platform::ManualClock clock;
    // Declared before the proxy and the socket and therefore destroyed after them, so neither
    // outlives the clock it may be reading.
    platform::ScopedClock scoped(clock);
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Stall()});
    std::atomic<bool> done{false};
    // Each real pause of 5 ms moves the program's clock by 500 ms, so the ten-second limit passes
    // after 20 steps, about a tenth of a second of real time.
    std::thread ticker([&] {
        while (!done) {
            clock.Advance(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    CSyncProxySocket socket;
    const std::uint32_t start = clock.GetTickCount();
    const bool ready = socket.ConnectWait("127.0.0.1", kTargetPort, 3, "127.0.0.1", proxy.Port(), std::nullopt, "", 10);
    // The ticker still runs around both readings, so the result may be somewhat over the limit;
    // the check below therefore sets only a lower bound. The unsigned difference also holds if the
    // counter wraps.
    const std::uint32_t waited = clock.GetTickCount() - start;
    // The ticker has to be stopped and joined before the results are checked: leaving the test
    // with the thread still joinable would end the whole process.
    done = true;
    ticker.join();
    EXPECT_FALSE(ready);
    EXPECT_GE(waited, 10000u);
    // A time-out must leave no descriptor behind in the socket.
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_EQ(proxy.Received(), (Bytes{5, 1, 0}));
}

// The GUI puts its paint-only wait here; the negotiation must not need the waiting thread.
TEST(ProxySocket, ConnectWaitBlocksInTheWaitItIsGiven) {
    // Counts the blocking waits and leaves the waiting itself to a CConditionWait.
    class CountingWait final : public net::IRequestWait {
    public:
        bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override {
            ++waits;
            return inner.WaitUntil(ready, timeoutMs);
        }
        // Has to be forwarded, since the caller sleeps in the inner wait and a wake that stopped
        // here would never reach it.
        void Wake() override { inner.Wake(); }
        int waits = 0;
        net::CConditionWait inner;
    } wait;
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10),
                     FakeProxy::Send(Concat({{5, 0, 0, 1}, kLoopback, kPort})), FakeProxy::Echo()});
    CSyncProxySocket socket;
    // Set before ConnectWait, which is the call that blocks in it. The wait is declared before the
    // socket and so outlives it.
    socket.SetWait(&wait);
    EXPECT_TRUE(socket.ConnectWait("127.0.0.1", kTargetPort, 3, "127.0.0.1", proxy.Port(), std::nullopt, "", 5));
    // A single wait spans the whole negotiation, although two replies arrive in the course of it.
    EXPECT_EQ(wait.waits, 1);
}

TEST(ProxySocket, DetachHandsTheSocketOverAndNoLongerClosesIt) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10),
                     FakeProxy::Send(Concat({{5, 0, 0, 1}, kLoopback, kPort})), FakeProxy::Echo()});
    int handle = -1;
    {
        // The inner scope makes the destructor run as well as the explicit Close(); neither may
        // touch the descriptor once Detach() has handed it over.
        CSyncProxySocket socket;
        ASSERT_TRUE(socket.ConnectWait("127.0.0.1", kTargetPort, 3, "127.0.0.1", proxy.Port(), std::nullopt, "", 5));
        handle = socket.Detach();
        EXPECT_EQ(socket.GetSocket(), -1);
        socket.Close();
    }
    // F_GETFD fails with -1 on a closed descriptor. The round trip after it shows that the number
    // still refers to the tunnel and has not been reused.
    ASSERT_NE(::fcntl(handle, F_GETFD), -1);
    EXPECT_EQ(proxytest::RoundTrip(handle, "still open"), "still open");
    ::close(handle);
}

TEST(ProxySocket, SendAndReceiveWaitWhileTheNegotiationRuns) {
    FakeProxy proxy({FakeProxy::Expect(3), FakeProxy::Stall()});
    CSyncProxySocket socket;
    socket.SetProxy(ProxyType::Socks5, "127.0.0.1", proxy.Port());
    ASSERT_TRUE(socket.Create());
    // Connect succeeds as soon as the attempt is under way; the proxy never answers the greeting,
    // so the socket remains in the middle of its negotiation.
    ASSERT_TRUE(socket.Connect("127.0.0.1", kTargetPort));
    char byte = 'x';
    // EWOULDBLOCK tells the caller to try again later. A byte let through at this point would land
    // among the negotiation's own bytes.
    EXPECT_EQ(socket.Send(&byte, 1), -1);
    EXPECT_EQ(socket.GetSocketError(), EWOULDBLOCK);
    EXPECT_EQ(socket.Receive(&byte, 1), -1);
    EXPECT_EQ(socket.GetSocketError(), EWOULDBLOCK);
}

namespace {

// A bind through the proxy, driven by hand: where the proxy listens, and when the connection came.
class BindRecorder : public net::CProxySocket {
public:
    // Both the address and the port arrive in network byte order, so the checks convert with htonl
    // and ntohs.
    std::uint32_t boundAddress = 0;
    std::uint16_t boundPort = 0;
    // Counted rather than flagged, because two replies arrive and only the first may announce the
    // bind.
    int bindReadyCalls = 0;
    bool accepted = false;
    bool failed = false;

    void OnAccept(int) override { accepted = true; }

protected:
    // Lets the polling loop stop at once on a failure instead of running on to its deadline.
    void OnNegotiationFailed(net::ProxyOperation) override { failed = true; }
    void OnBindReady(std::uint32_t address, std::uint16_t port) override {
        boundAddress = address;
        boundPort = port;
        ++bindReadyCalls;
    }
};

} // namespace

// A bind gets two replies over one connection: the first tells where the proxy listens, the second
// that the peer has connected. Here both carry the same bytes, so only their order tells the
// client which is which.
TEST(ProxySocket, BindReportsWhereTheProxyListensAndThenTheConnection) {
    struct Case {
        const char* name;
        ProxyType type;
        std::vector<FakeProxy::Step> script;
        Bytes request;
    };
    const Bytes socks4Reply{0, 90, 0x1F, 0x90, 0, 0, 0, 0}; // port 8080, address 0: the proxy's own
    const Bytes socks5Reply = Concat({{5, 0, 0, 1}, {10, 0, 0, 7}, {0x1F, 0x90}});
    // The delay between the two replies lets the first be handled before the second comes. Command
    // 2 in the expected requests is a bind, and the address is that of the peer whose connection
    // is awaited.
    const Case cases[] = {
        {"socks4",
         ProxyType::Socks4,
         {FakeProxy::Expect(9), FakeProxy::Send(socks4Reply), FakeProxy::Delay(50), FakeProxy::Send(socks4Reply),
          FakeProxy::Stall()},
         Concat({{4, 2, 0, 0}, kLoopback, {0}})},
        {"socks5",
         ProxyType::Socks5,
         {FakeProxy::Expect(3), FakeProxy::Send(Bytes{5, 0}), FakeProxy::Expect(10), FakeProxy::Send(socks5Reply),
          FakeProxy::Delay(50), FakeProxy::Send(socks5Reply), FakeProxy::Stall()},
         Concat({{5, 1, 0}, {5, 2, 0, 1}, kLoopback, {0, 0}})},
    };
    for (const Case& c : cases) {
        FakeProxy proxy(c.script);
        BindRecorder socket;
        socket.SetProxy(c.type, "127.0.0.1", proxy.Port());
        ASSERT_TRUE(socket.Create());
        // The port is left at zero, which gives the two zero bytes in the port field of each
        // expected request.
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_TRUE(socket.ListenViaProxy(peer)) << c.name;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Nothing advances unless PollOnce is called, so the test turns the loop itself until the
        // connection is accepted, the negotiation fails or five real seconds have passed.
        while (!socket.accepted && !socket.failed && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(socket.PollOnce(20));
        }
        EXPECT_TRUE(socket.accepted) << c.name;
        EXPECT_EQ(socket.bindReadyCalls, 1) << c.name;
        EXPECT_EQ(ntohs(socket.boundPort), 8080) << c.name;
        const std::uint32_t expected = c.type == ProxyType::Socks4 ? htonl(INADDR_LOOPBACK) : htonl(0x0A000007);
        EXPECT_EQ(socket.boundAddress, expected) << c.name;
        EXPECT_EQ(proxy.Received(), c.request) << c.name;
        // After the second reply the bind is complete and no operation may be left pending.
        EXPECT_EQ(socket.GetPendingOperation(), net::ProxyOperation::None) << c.name;
    }
}
