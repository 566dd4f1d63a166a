// What a broken or hostile server can send: the connection answers with a notice or drops the message,
// never with a crash, a hang or a leak.

#include "net/Endian.h"
#include "net/WireFrame.h"
#include "support_connection.h"
#include "tests/support/LogCapture.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <functional>

using conntest::QueueSink;
using conntest::Text;
using tools::Bytes;
using tools::ClientRequest;
using tools::CServerSession;
using namespace tools::script;

namespace {

using Builder = std::function<Bytes(CServerSession&, const ClientRequest*)>;

Bytes PushFrames(CServerSession& session, std::uint32_t code, const Bytes& data) {
    return session.BuildMessageFrames(net::kFragmentRequest, 77, code, data);
}

Bytes LengthWordThen(std::uint32_t n, std::size_t following) {
    Bytes bytes(4 + following, 0);
    net::StoreLe32(bytes.data(), n);
    return bytes;
}

struct BadInput {
    const char* name;
    std::vector<tools::ServerStep> steps; // after the greeting
    std::uint32_t firstCode; // what reaches the owner first
    std::string logLine; // the one line the log gets
};

} // namespace

TEST(ConnectionBadInput, EachEndsInANoticeOrADroppedMessage) {
    const Builder badCrc = [](CServerSession& session, const ClientRequest*) {
        Bytes frames = PushFrames(session, 1001, Text("payload"));
        frames.back() ^= 0x01;
        return frames;
    };
    const Builder halfFrame = [](CServerSession& session, const ClientRequest*) {
        Bytes frames = PushFrames(session, 1001, Text("payload"));
        frames.resize(frames.size() / 2);
        return frames;
    };
    const Builder unaskedReply = [](CServerSession& session, const ClientRequest*) {
        return session.BuildMessageFrames(net::kFragmentReply, 1, 2002, Text("nobody asked"));
    };
    const Builder badKind = [](CServerSession& session, const ClientRequest*) {
        return session.BuildMessageFrames(3, 1, 2002, {});
    };
    const Builder foreignKey = [](CServerSession& session, const ClientRequest*) {
        static const std::uint8_t otherKey[16] = {1, 2, 3};
        CServerSession stranger(-1, net::CodecSettings{otherKey, 128, net::kCipherAes, 0});
        Bytes bytes = stranger.BuildMessageFrames(net::kFragmentRequest, 5, 1009, Text("undecodable"));
        const Bytes good = PushFrames(session, 1001, Text("fine"));
        bytes.insert(bytes.end(), good.begin(), good.end());
        return bytes;
    };
    const std::string badFrame = "connection closed for a bad frame: ";
    const BadInput cases[] = {
        {"garbage",
         {SendBytes(Text("\xff\xff\xff\x7fnot a frame at all"))},
         net::NET_NOTICE_ERROR,
         badFrame + "bad length"},
        {"length word below a frame",
         {SendBytes(LengthWordThen(24, 24))},
         net::NET_NOTICE_ERROR,
         badFrame + "bad length"},
        {"length word above a frame",
         {SendBytes(LengthWordThen(4057, 16))},
         net::NET_NOTICE_ERROR,
         badFrame + "bad length"},
        {"negative length word",
         {SendBytes(LengthWordThen(0x80000000u, 16))},
         net::NET_NOTICE_ERROR,
         badFrame + "bad length"},
        {"bad crc", {SendBuilt(badCrc)}, net::NET_NOTICE_ERROR, badFrame + "bad crc"},
        {"reply nobody waits for", {SendBuilt(unaskedReply)}, net::NET_NOTICE_ERROR, badFrame + "unexpected reply"},
        {"unknown frame kind", {SendBuilt(badKind)}, net::NET_NOTICE_ERROR, badFrame + "bad kind"},
        {"close in the middle of a frame",
         {SendBuilt(halfFrame), Delay(50), Close()},
         net::NET_NOTICE_CLOSED,
         "connection lost: the server closed it"},
        {"push under another key is dropped",
         {SendBuilt(foreignKey)},
         1001,
         "push dropped: a message of 88 bytes does not decode (cipher, compression or length)"},
    };
    for (const BadInput& c : cases) {
        tools::CTestServer server(conntest::PacketCodec());
        ASSERT_TRUE(server.Start());
        tools::ServerScript script{ExpectGreeting()};
        script.insert(script.end(), c.steps.begin(), c.steps.end());
        script.push_back(WaitClientClose());
        server.AddScript(script);
        const testsupport::LogCapture log;
        QueueSink sink;
        const auto connection = conntest::MakeConnection();
        ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink)) << c.name;
        ASSERT_TRUE(sink.WaitFor(1, 5000)) << c.name;
        EXPECT_EQ(sink.Taken().front().code, c.firstCode) << c.name;
        // The connection is still usable for its owner's orderly close.
        connection->Close();
        EXPECT_TRUE(server.WaitDone(5000)) << c.name;
        for (const auto& posted : sink.Taken()) {
            EXPECT_NE(posted.code, 1009u) << c.name;
        }
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.logLine}) << c.name;
    }
}

// A reply to a request that was never sent (an id ahead of the one waited for) is a bad frame; the
// request that waits learns nothing from it and reports its time-out.
TEST(ConnectionBadInput, AReplyAheadOfTheRequestIsAnErrorAndTheRequestTimesOut) {
    tools::CTestServer server(conntest::PacketCodec());
    ASSERT_TRUE(server.Start());
    server.AddScript({ExpectGreeting(), ExpectRequest(2001),
                      SendBuilt([](CServerSession& session, const ClientRequest* last) {
                          return session.BuildMessageFrames(net::kFragmentReply, last->messageId + 5, 2002, {});
                      }),
                      WaitClientClose()});
    QueueSink sink;
    const auto connection = conntest::MakeConnection();
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    const auto answer = conntest::Request(*connection, 2001, {}, true, 300);
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.timedOut);
    ASSERT_TRUE(sink.WaitFor(1, 5000));
    EXPECT_EQ(sink.Taken().front().code, net::NET_NOTICE_ERROR);
    connection->Close();
    EXPECT_TRUE(server.WaitDone(5000));
}

// Past a bad frame the stream is out of step, so nothing the server sends after it reaches the owner:
// neither a good frame in the same read, nor later pushes, nor the server's close.
TEST(ConnectionBadInput, NothingBehindABadFrameReachesTheOwner) {
    tools::CTestServer server(conntest::PacketCodec());
    ASSERT_TRUE(server.Start());
    const Builder badThenGood = [](CServerSession& session, const ClientRequest*) {
        Bytes frames = PushFrames(session, 1001, Text("payload"));
        frames.back() ^= 0x01;
        const Bytes good = PushFrames(session, 1002, Text("behind it"));
        frames.insert(frames.end(), good.begin(), good.end());
        return frames;
    };
    server.AddScript({ExpectGreeting(), SendBuilt(badThenGood), Push(1003, Text("later")), Close()});
    const testsupport::LogCapture log;
    QueueSink sink;
    const auto connection = conntest::MakeConnection();
    ASSERT_TRUE(conntest::OpenTo(*connection, server.GetPort(), &sink));
    ASSERT_TRUE(sink.WaitFor(1, 5000));
    EXPECT_TRUE(server.WaitDone(5000));
    // Long enough for the later push and the close to show up if the worker still read the socket.
    EXPECT_FALSE(sink.WaitFor(2, 300));
    const auto taken = sink.Taken();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front().code, net::NET_NOTICE_ERROR);
    connection->Close();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"connection closed for a bad frame: bad crc"});
}
