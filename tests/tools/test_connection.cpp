// The client connection against the test game server on loopback.

#include "net/WireFrame.h"
#include "platform/core/Clock.h"
#include "support_connection.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RefusedPort.h"
#include "tools/testserver/core/Loopback.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using conntest::QueueSink;
using conntest::Request;
using conntest::Text;
using tools::CTestServer;
using namespace tools::script;

namespace {

// Exposes the step that Close takes before it drops the peers.
class TestConnection : public net::CSocketConnection {
public:
    // Repeats the settings of MakeConnection, which can only make the base class; with others the
    // server couldn't read its frames.
    TestConnection() : net::CSocketConnection(nullptr, 0, 0, 0, true, 4000) {
        SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    }
    using net::CSocketConnection::MarkPeersClosing;
};

// Gives each test its own server, sink and connection. Members are destroyed in reverse order, so
// the connection goes before the sink it posts to and the server it talks to.
class ConnectionTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    // Call it after the client has closed when a script ends in WaitClientClose, or that script is
    // still waiting. The first failure is read only when the expectation fails, so never from an
    // empty list.
    void ExpectScriptsRan() {
        EXPECT_TRUE(server.WaitDone(5000));
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }

    // Uses the codec settings that MakeConnection gives the client; both ends need the same ones.
    CTestServer server{conntest::PacketCodec()};
    QueueSink sink;
    std::unique_ptr<net::CSocketConnection> connection = conntest::MakeConnection();
};

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace

// The server checks the 25 greeting bytes exactly; the first request's frames follow them.
TEST_F(ConnectionTest, OpenGreetsThenCarriesRequestsWithAndWithoutReplies) {
    // The steps run in order, so 2003, which gets no answer, must not hold up 2004 and its reply.
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), Reply(2002, Text("answer")), ExpectRequest(2003),
                      ExpectRequest(2004), Reply(2005), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_GT(connection->GetConnectionId(), 0);

    const auto withReply = Request(*connection, 2001, Text("question"), true);
    EXPECT_TRUE(withReply.ok);
    EXPECT_EQ(withReply.code, 2002u);
    EXPECT_EQ(withReply.data, Text("answer"));

    const auto withoutReply = Request(*connection, 2003, Text("fire and forget"), false);
    EXPECT_TRUE(withoutReply.ok);
    // Nothing fills the reply record here, so it reads as code 0 without data.
    EXPECT_EQ(withoutReply.code, 0u);
    EXPECT_TRUE(withoutReply.data.empty());

    const auto emptyReply = Request(*connection, 2004, {}, true);
    EXPECT_TRUE(emptyReply.ok);
    EXPECT_EQ(emptyReply.code, 2005u);
    EXPECT_TRUE(emptyReply.data.empty());

    // The script's last step waits for this close, so it has to come before the check that the
    // scripts ran.
    connection->Close();
    ExpectScriptsRan();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].data, Text("question"));
    EXPECT_TRUE(requests[0].needsReply);
    EXPECT_FALSE(requests[1].needsReply);
    // Message ids rise by one with each request, whether or not it wants a reply.
    EXPECT_EQ(requests[0].messageId + 1, requests[1].messageId);
    // Replies go to the caller of the request, and a close by the client itself posts no notice,
    // so the owner's queue stays empty.
    EXPECT_TRUE(sink.Taken().empty());
}

TEST_F(ConnectionTest, MessagesLargerThanOneFrameTravelBothWays) {
    server.AddScript({ExpectGreeting(), Serve()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // More than two pieces of 4000 bytes can hold, so the message needs at least three.
    std::vector<std::uint8_t> big(9000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 256 bytes, which doesn't divide 4000: offsets 0, 4000 and 8000
        // hold 0, 96 and 192. Pieces lost or joined in the wrong order would therefore show.
        big[i] = static_cast<std::uint8_t>(i * 7);
    }
    const auto answer = Request(*connection, 3001, big, true);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.data, big);
}

TEST_F(ConnectionTest, ARequestWithoutAnAnswerTimesOut) {
    server.AddScript({ExpectGreeting(), ExpectRequest(), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // The script reads the request but never answers it, so only the 200 ms limit can end the
    // wait.
    const auto answer = Request(*connection, 2001, {}, true, 200);
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.timedOut);
    connection->Close();
    ExpectScriptsRan();
}

// The late answer to the first request arrives while the second one waits; only the second one's own
// answer may end that wait.
TEST_F(ConnectionTest, ALateReplyNeverAnswersALaterRequest) {
    // The server sits in its delay when the first request gives up at about 100 ms, and sends the
    // late reply at about 300 ms, before it reads the second request. The codes 2002 and 2004 tell
    // which reply was accepted.
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), Delay(300), Reply(2002, Text("late")), ExpectRequest(2003),
                      Reply(2004, Text("second")), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    const auto first = Request(*connection, 2001, {}, true, 100);
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.timedOut);
    const auto second = Request(*connection, 2003, {}, true, 5000);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.code, 2004u);
    EXPECT_EQ(second.data, Text("second"));
    connection->Close();
    ExpectScriptsRan();
    // The late reply must be dropped altogether, not handed to the owner as a push.
    EXPECT_TRUE(sink.Taken().empty());
}

TEST_F(ConnectionTest, AReplyWithAnotherRequestsIdIsIgnored) {
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), ExpectRequest(2003),
                      SendBuilt([](tools::CServerSession& session, const tools::ClientRequest* last) {
                          // The last request read is 2003, and ids rise by one, so one less is the
                          // id of 2001: if 2003 went out as 8, this reply carries 7. Sending it
                          // only after 2003 has been read makes sure that request is already out,
                          // without relying on a delay.
                          return session.BuildMessageFrames(net::kFragmentReply, last->messageId - 1, 2002,
                                                            Text("late"));
                      }),
                      Reply(2004, Text("own")), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // Has to time out first, since the script answers nothing until it has read the second
    // request.
    EXPECT_TRUE(Request(*connection, 2001, {}, true, 100).timedOut);
    const auto second = Request(*connection, 2003, {}, true, 5000);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.data, Text("own"));
    connection->Close();
    ExpectScriptsRan();
    EXPECT_TRUE(sink.Taken().empty());
}

TEST_F(ConnectionTest, CloseFromAnotherThreadEndsAWaitingRequestAsATimeOut) {
    server.AddScript({ExpectGreeting(), ExpectRequest(), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // Closes once the request is out, so that the close finds it waiting, however slow the machine.
    std::thread closer([&] {
        // The server records a request once it has read it, which proves that the request has left
        // the client.
        testsupport::PollUntil([&] { return !server.Requests().empty(); });
        connection->Close();
    });
    const auto start = std::chrono::steady_clock::now();
    // The limit of 30 s lies far above the 10 s allowed below, so an early end can only come from
    // the close and not from the time-out itself.
    const auto answer = Request(*connection, 2001, {}, true, 30000);
    closer.join();
    EXPECT_FALSE(answer.ok);
    // A wait cut short by the close counts as timed out, unlike a request made when the connection
    // is already closing.
    EXPECT_TRUE(answer.timedOut);
    EXPECT_LT(Since(start).count(), 10000);
    EXPECT_EQ(connection->GetSocket(), -1);
    EXPECT_EQ(connection->GetConnectionId(), 0);
    ExpectScriptsRan();
}

TEST_F(ConnectionTest, RequestsOnAClosingOrClosedConnectionFailAtOnce) {
    TestConnection closing;
    server.AddScript({ExpectGreeting(), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(closing, server.GetPort(), &sink));
    // The socket is still open at this point; the mark alone must make the request fail.
    closing.MarkPeersClosing();
    const auto refused = Request(closing, 2001, {}, true, 5000);
    EXPECT_FALSE(refused.ok);
    // With ok also false, this tells a refusal at once from a wait that ran out.
    EXPECT_FALSE(refused.timedOut);
    closing.Close();
    // The second case: now the connection is fully closed, and the result must be the same.
    const auto closed = Request(closing, 2001, {}, true, 5000);
    EXPECT_FALSE(closed.ok);
    EXPECT_FALSE(closed.timedOut);
    ExpectScriptsRan();
}

TEST_F(ConnectionTest, PushesReachTheOwnerInOrder) {
    // Sent last, after a short push and an empty one, so that the order is checked across messages
    // of one frame and of several.
    std::vector<std::uint8_t> big(9000, 0x5A);
    server.AddScript({ExpectGreeting(), Push(1001, Text("one")), Push(1002), Push(1003, big), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // No request is under way, so the pushes have to reach the sink without any call from this
    // thread.
    ASSERT_TRUE(sink.WaitFor(3, 5000));
    const auto taken = sink.Taken();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].code, 1001u);
    EXPECT_EQ(taken[0].data, Text("one"));
    EXPECT_EQ(taken[1].code, 1002u);
    EXPECT_TRUE(taken[1].data.empty());
    EXPECT_EQ(taken[2].code, 1003u);
    EXPECT_EQ(taken[2].data, big);
    for (const auto& posted : taken) {
        // The descriptor tells the owner which connection a push came from. Compared before Close,
        // which sets the id to 0 and the socket to -1.
        EXPECT_EQ(posted.descriptor.connectionId, connection->GetConnectionId());
        EXPECT_EQ(posted.descriptor.socket, connection->GetSocket());
    }
    connection->Close();
    ExpectScriptsRan();
}

// The request reads the pushes itself while it waits for its reply; the owner must still get them, in
// order, before the reply comes, or it would not see them until the request ends.
TEST_F(ConnectionTest, PushesThatComeWhileARequestWaitsReachTheOwnerBeforeItsReply) {
    // Set by the server's session before it replies, and read here after the request has returned.
    bool ownerGotThem = false;
    server.AddScript({ExpectGreeting(), Session([&](tools::CServerSession& session, const std::function<bool()>&) {
                          const auto request = session.ReadRequest(5000);
                          // Returning without a reply makes the request below fail, so a broken
                          // step can't pass unnoticed.
                          if (!request || !session.Push(1001, Text("one")) || !session.Push(1002, Text("two"))) {
                              return;
                          }
                          // The reply is held back until the owner has both pushes. This wait of
                          // 10 s is shorter than the request's 20 s, so pushes that come too late
                          // show up as false here rather than as a time-out there.
                          ownerGotThem = sink.WaitFor(2, 10000);
                          session.Reply(request->messageId, 2002, Text("answer"));
                      }),
                      WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    const auto answer = Request(*connection, 2001, {}, true, 20000);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.data, Text("answer"));
    EXPECT_TRUE(ownerGotThem);
    const auto taken = sink.Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].code, 1001u);
    EXPECT_EQ(taken[1].code, 1002u);
    connection->Close();
    ExpectScriptsRan();
}

namespace {

// Holds the worker in its read of a push's first byte until the server has sent the reply to the request
// made meanwhile. Reading a byte at a time, the worker then reads on through that reply.
class HeldReadConnection final : public net::CSocketConnection {
public:
    HeldReadConnection() : net::CSocketConnection(nullptr, 0, 0, 0, true, 4000) {
        SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    }
    // The worker must be gone while the hold it may be in still exists.
    ~HeldReadConnection() override {
        // Must come before Close, which would otherwise wait for a worker that is still held.
        Release();
        Close();
    }
    bool WaitUntilHeld() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_held; });
    }
    // The flag stays set, so a release that comes before the hold isn't lost: the worker then
    // passes straight through.
    void Release() {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

protected:
    // With one byte a read, the worker holds only the push's first byte while it is stopped; the
    // rest of the push and the reply are still to be read from the socket.
    std::uint32_t GetReceiveBlockSize() const override { return 1; }
    bool OnRawData(net::PeerContext&, const std::uint8_t*, std::uint32_t) override {
        std::unique_lock lock(m_lock);
        // Only the first call holds the worker. m_held is never cleared, so the bytes after it
        // pass without a stop.
        if (!m_held) {
            m_held = true;
            m_changed.notify_all();
            // The wait gives up m_lock, so WaitUntilHeld and Release can take it meanwhile.
            m_changed.wait(lock, [&] { return m_released; });
        }
        return false;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};

} // namespace

// The worker was already reading when the request took the socket, and read its reply too: the request
// must see the reply at once rather than wait in its receive for bytes that never come.
TEST_F(ConnectionTest, AReplyTheWorkerReadsEndsTheRequestsWaitAtOnce) {
    HeldReadConnection held;
    // The push stops the worker at its first byte, the request goes out while it is stopped, and
    // the session replies before it lets the worker go on. The worker then finds the rest of the
    // push and the reply one after the other.
    server.AddScript({ExpectGreeting(), Push(1001, Text("first")),
                      Session([&](tools::CServerSession& session, const std::function<bool()>&) {
                          const auto request = session.ReadRequest(5000);
                          if (request) {
                              session.Reply(request->messageId, 2002, Text("answer"));
                          }
                          // Outside the condition, so that a request that never came doesn't leave
                          // the worker held.
                          held.Release();
                      }),
                      WaitClientClose(60000)});
    ASSERT_TRUE(conntest::OpenTo(held, server.GetPort(), &sink));
    // Without this the request could go out before the worker is in its read, and the case under
    // test wouldn't arise.
    ASSERT_TRUE(held.WaitUntilHeld());
    const auto start = std::chrono::steady_clock::now();
    const auto answer = Request(held, 2001, {}, true, 30000);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.data, Text("answer"));
    // Far below the request's limit of 30 s, so a reply noticed only when the time runs out fails
    // here.
    EXPECT_LT(Since(start).count(), 10000);
    // The push whose reading was interrupted must still arrive whole.
    EXPECT_TRUE(sink.WaitFor(1, 5000));
    held.Close();
    ExpectScriptsRan();
}

TEST_F(ConnectionTest, PushesForAReceiverThatIsGoneAreFreed) {
    // Set before the connection opens, so that not even the first push is accepted.
    sink.SetGone(true);
    server.AddScript({ExpectGreeting(), Push(1001, Text("lost")), Push(1002, Text("lost too")), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // Polls the counter because a refused post is not queued and doesn't wake WaitFor.
    testsupport::PollUntil([&] { return sink.Refused() >= 2; });
    EXPECT_EQ(sink.Refused(), 2);
    connection->Close();
    ExpectScriptsRan();
}

TEST_F(ConnectionTest, TheServerClosingPostsExactlyOneClosedNotice) {
    // The push just before the close shows that what was sent earlier still arrives, and ahead of
    // the notice.
    server.AddScript({ExpectGreeting(), Push(1001), Close()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    ASSERT_TRUE(sink.WaitFor(2, 5000));
    // Long enough for a second notice to show up if the worker were to repeat itself.
    EXPECT_FALSE(sink.WaitFor(3, 300));
    const auto taken = sink.Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].code, 1001u);
    EXPECT_EQ(taken[1].code, net::NET_NOTICE_CLOSED);
    // The notice belongs to no request, so it carries message id 0 and asks for no reply; the
    // connection id still tells the owner which connection ended.
    EXPECT_EQ(taken[1].descriptor.messageId, 0);
    EXPECT_EQ(taken[1].descriptor.needsReply, 0);
    EXPECT_EQ(taken[1].descriptor.connectionId, connection->GetConnectionId());
    EXPECT_TRUE(taken[1].data.empty());
    // The connection stays until its owner closes it.
    EXPECT_NE(connection->GetSocket(), -1);
    connection->Close();
    EXPECT_EQ(connection->GetSocket(), -1);
}

TEST_F(ConnectionTest, AResetConnectionPostsTheErrorNotice) {
    // Unlike Close in the test above, Drop has to show up as an error and not as an orderly end.
    server.AddScript({ExpectGreeting(), Drop()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    ASSERT_TRUE(sink.WaitFor(1, 5000));
    // Leaves time for a second notice, which must not follow the first.
    EXPECT_FALSE(sink.WaitFor(2, 200));
    EXPECT_EQ(sink.Taken().front().code, net::NET_NOTICE_ERROR);
}

TEST_F(ConnectionTest, ReopeningTakesTheNextConnectionId) {
    // Two scripts, one for each connection in the order they are made.
    server.AddScript({ExpectGreeting(), WaitClientClose()});
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), Reply(2002), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    const std::int32_t first = connection->GetConnectionId();
    connection->Close();
    EXPECT_EQ(connection->GetConnectionId(), 0);
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    // Closing resets the id to 0 but not the count behind it: if the first was 1, this one is 2. A
    // message left over from the earlier connection can so be told from a new one.
    EXPECT_EQ(connection->GetConnectionId(), first + 1);
    EXPECT_TRUE(Request(*connection, 2001, {}, true).ok);
    connection->Close();
    ExpectScriptsRan();
}

TEST_F(ConnectionTest, AFailedOpenLeavesTheConnectionClosed) {
    // Held to the end of the test, so the port goes on refusing while Open tries it.
    const testsupport::RefusedPort refused;
    EXPECT_FALSE(conntest::OpenTo(*connection, refused.Port(), &sink));
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup, while
    // the case above fails at the connect.
    EXPECT_FALSE(connection->Open("no-such-host.invalid", 21430, 1, &sink, false, conntest::kHello,
                                  conntest::kHelloLength, 1000));
    EXPECT_EQ(connection->GetSocket(), -1);
    EXPECT_EQ(connection->GetConnectionId(), 0);
    // Even a request that wants no reply must report that it could not be sent.
    EXPECT_FALSE(Request(*connection, 2001, {}, false).ok);
    // A failed open is told by its result alone; the owner gets no notice.
    EXPECT_TRUE(sink.Taken().empty());
}

// A listener whose queue is full lets new connects hang, as a host that doesn't answer would.
TEST_F(ConnectionTest, AConnectThatHangsEndsAtTheConnectTimeOut) {
    std::uint16_t port = 0;
    const int listener = tools::ListenOnLoopback(0, 0, &port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        // Non-blocking, so that a connect that finds the queue full returns at once instead of
        // hanging the test itself.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    // Gives the system time to complete the connects that still fit, so the queue is full before
    // the one under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    const bool opened =
        connection->Open("127.0.0.1", port, 1, &sink, false, conntest::kHello, conntest::kHelloLength, 1000);
    const auto waited = Since(start).count();
    // Closed before the skip below, which returns from the test.
    for (const int filler : fillers) {
        ::close(filler);
    }
    ::close(listener);
    if (opened) {
        GTEST_SKIP() << "this system completed a connect to a full listener";
    }
    // The connect limit is one second; 900 ms leaves room for rounding, and the upper bound for a
    // slow machine.
    EXPECT_GE(waited, 900);
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(connection->GetSocket(), -1);
}

TEST_F(ConnectionTest, AwaitingTheServersGreetingSendsNoHello) {
    // Nothing in this script expects a greeting, so a hello sent by the client would stand where
    // the request should be and spoil it.
    server.AddScript({SendBytes(Text("welcome")), ExpectRequest(2001), Reply(2002), WaitClientClose()});
    // Serves the second open: it stays connected but sends nothing, so the wait for a greeting has
    // to run out.
    server.AddScript({WaitClientClose()});
    ASSERT_TRUE(connection->Open("127.0.0.1", server.GetPort(), 10, &sink, true, conntest::kHello,
                                 conntest::kHelloLength, 5000));
    EXPECT_TRUE(Request(*connection, 2001, {}, true).ok);
    connection->Close();

    // No greeting in time: Open reports it, and the connection stays open.
    EXPECT_FALSE(connection->Open("127.0.0.1", server.GetPort(), 10, &sink, true, conntest::kHello,
                                  conntest::kHelloLength, 200));
    // The failure concerns the greeting and not the socket, so the owner still has to close the
    // connection.
    EXPECT_NE(connection->GetSocket(), -1);
    connection->Close();
    EXPECT_TRUE(server.WaitDone(5000));
}

TEST_F(ConnectionTest, AttachTakesOverAConnectedSocket) {
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), Reply(2002, Text("attached")), WaitClientClose()});
    const int socket = tools::ConnectToLoopback(server.GetPort());
    ASSERT_NE(socket, -1);
    // The socket is already connected, but the hello is still sent from here, as the script's
    // first step expects.
    ASSERT_TRUE(connection->Attach(socket, &sink, false, conntest::kHello, conntest::kHelloLength, 10000, "", 0, 5));
    EXPECT_EQ(Request(*connection, 2001, {}, true).data, Text("attached"));
    // After Attach the socket belongs to the connection: this close is what the script's last step
    // sees.
    connection->Close();
    ExpectScriptsRan();
}

namespace {

// Stands where the GUI's paint-only wait will stand: it only counts, then waits as the built-in one does.
class CountingWait final : public net::IRequestWait {
public:
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override {
        ++waits;
        // The real waiting stays with the built-in wait, so requests behave as usual while they
        // are counted.
        return m_inner.WaitUntil(ready, timeoutMs);
    }
    void Wake() override {
        ++wakes;
        m_inner.Wake();
    }
    // Atomic because a wake may come from another thread than the one that waits.
    std::atomic<int> waits{0};
    std::atomic<int> wakes{0};

private:
    net::CConditionWait m_inner;
};

} // namespace

TEST_F(ConnectionTest, RequestsWaitInTheWaitTheOwnerGives) {
    CountingWait wait;
    // The connection keeps a pointer to this local object, so it has to be taken away again before
    // the test ends.
    connection->SetRequestWait(&wait);
    server.AddScript({ExpectGreeting(), ExpectRequest(2001), Reply(2002), ExpectRequest(2003), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    EXPECT_TRUE(Request(*connection, 2001, {}, true).ok);
    EXPECT_EQ(wait.waits.load(), 1);
    // Only a lower bound, since more wakes than one do no harm.
    EXPECT_GE(wait.wakes.load(), 1);
    EXPECT_TRUE(Request(*connection, 2003, {}, false).ok);
    // Still one: a request that wants no reply must not enter the wait.
    EXPECT_EQ(wait.waits.load(), 1);
    connection->Close();
    // The fixture's connection outlives the local wait, so it must not keep the pointer. Done
    // after Close, when no request can be using it.
    connection->SetRequestWait(nullptr);
    ExpectScriptsRan();
}

// Request time-outs count on the program's clock, so a test can let half a minute pass in an instant.
TEST_F(ConnectionTest, ATimeOutRunsOnTheProgramsClock) {
    server.AddScript({ExpectGreeting(), ExpectRequest(), WaitClientClose()});
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    platform::ManualClock clock;
    // Put in place after the open, which therefore ran on the ordinary clock.
    platform::ScopedClock scoped(clock);
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done) {
            // A second of program time every 2 ms or so: the 30 s limit is reached after 30 steps,
            // in well under a second of real time.
            clock.Advance(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const std::uint32_t start = clock.GetTickCount();
    const auto answer = Request(*connection, 2001, {}, true, 30000);
    const std::uint32_t waited = clock.GetTickCount() - start;
    // The ticker uses the clock and the flag by reference, so it must be stopped and joined before
    // they go out of scope.
    done = true;
    ticker.join();
    EXPECT_TRUE(answer.timedOut);
    // The clock moves in whole seconds and may run on before the request returns, so only the
    // lower bound is certain.
    EXPECT_GE(waited, 30000u);
    connection->Close();
    ExpectScriptsRan();
}
