// Requests on the GUI thread wait in the GUI's wait, which watches the request's socket: the thread reads
// its own reply, with the worker left out, while pushes still reach the owner through the worker.

#include "framework/GuiRequestWait.h"
#include "net/PacketKey.h"
#include "net/SocketConnection.h"
#include "platform/ui/BlockingWait.h"
#include "tests/support/PollUntil.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace script = tools::script;

namespace {

// Runs a real connection against a scripted server on the loopback address and checks which thread
// reads the socket and which one posts. ReadingConnection and ThreadSink note thread ids under
// their own locks, and the tests compare them with the id of the thread they run on. A test adds
// its script first, then opens the connection, then sends requests, because the script expects the
// greeting before the first request. The second test closes the connection from another thread
// while a request is waiting.
constexpr char kHello[] = "Hello! Quorvandelix.";

// Notes the thread of every read of the socket.
class ReadingConnection final : public net::CSocketConnection {
public:
    // Key, bit count, cipher and last argument match the CodecSettings the fixture gives the
    // server, so that the two ends can read each other's packets.
    ReadingConnection() : net::CSocketConnection(nullptr, 0, 0, 0, true, 4000) {
        SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    }
    // Returns a copy taken under the lock, since the worker may add reads while the test goes
    // through the list.
    std::vector<std::thread::id> Readers() {
        std::lock_guard lock(m_lock);
        return m_readers;
    }

protected:
    bool OnRawData(net::PeerContext&, const std::uint8_t*, std::uint32_t) override {
        std::lock_guard lock(m_lock);
        m_readers.push_back(std::this_thread::get_id());
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::thread::id> m_readers;
};

// Notes the code and the thread of every post.
class ThreadSink final : public net::IMessageSink {
public:
    // Both arguments are owned here and end with the call, so the code is copied out of the record
    // first. The notify makes a sleeping WaitFor count again.
    bool Post(std::unique_ptr<net::RequestDescriptor>, std::unique_ptr<net::MessageRecord> record) override {
        std::lock_guard lock(m_lock);
        m_posts.emplace_back(record->header.GetCode(), std::this_thread::get_id());
        m_changed.notify_all();
        return true;
    }
    // Gives up after ten seconds and returns whatever has come, so callers must check the size
    // before they index the result.
    std::vector<std::pair<std::uint32_t, std::thread::id>> WaitFor(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_posts.size() >= count; });
        return m_posts;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<std::uint32_t, std::thread::id>> m_posts;
};

class GuiRequestWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::WaitWatchesDescriptors()) << "the test runs on the GUI thread, on the real clock";
        ASSERT_TRUE(server.Start());
        connection.SetRequestWait(&wait);
    }
    // The close comes first because the scripts end by waiting for the client to close; before
    // that WaitDone couldn't succeed. front() is evaluated only when the check fails, so never on
    // an empty list.
    void TearDown() override {
        connection.Close();
        connection.SetRequestWait(nullptr);
        EXPECT_TRUE(server.WaitDone(5000));
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }
    bool Open() {
        return connection.Open("127.0.0.1", server.GetPort(), 10, &sink, false, kHello, sizeof kHello, 5000);
    }
    bool Request(std::uint32_t code, bool needsReply, net::MessageRecord& reply, bool& timedOut,
                 std::uint32_t timeoutMs = 10000) {
        net::RequestDescriptor descriptor;
        descriptor.needsReply = needsReply ? 1 : 0;
        const net::MessageRecord message(code, nullptr, 0);
        return connection.SendRequest(descriptor, message, &reply, &timedOut, timeoutMs);
    }

    // Members are destroyed in reverse order: the connection goes first, while the wait and the
    // sink it was given still exist.
    tools::CTestServer server{
        net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0}};
    framework::CGuiRequestWait wait;
    ThreadSink sink;
    ReadingConnection connection;
};

} // namespace

TEST_F(GuiRequestWaitTest, TheGuiThreadReadsItsReplyItselfAndPushesGoThroughTheWorkerInOrder) {
    // Both pushes are sent ahead of the reply, so they come in while the request is still waiting
    // for 2002.
    server.AddScript({script::ExpectGreeting(), script::ExpectRequest(2001), script::Push(1001), script::Push(1002),
                      script::Reply(2002), script::ExpectRequest(2003), script::WaitClientClose()});
    ASSERT_TRUE(Open());
    net::MessageRecord reply;
    // Starts as the opposite of the expected result, so the check below shows that SendRequest
    // wrote it.
    bool timedOut = true;
    ASSERT_TRUE(Request(2001, true, reply, timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.GetCode(), 2002u);
    // Copied before the second request, since from then on reads by the worker would be rightful
    // too.
    const auto readers = connection.Readers();
    ASSERT_FALSE(readers.empty());
    for (const auto& reader : readers)
        EXPECT_EQ(reader, std::this_thread::get_id());
    const auto posts = sink.WaitFor(2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].first, 1001u);
    EXPECT_EQ(posts[1].first, 1002u);
    for (const auto& [code, poster] : posts)
        EXPECT_NE(poster, std::this_thread::get_id()) << code;
    // The worker watches the socket again once the request is over.
    ASSERT_TRUE(Request(2003, false, reply, timedOut));
}

TEST_F(GuiRequestWaitTest, ClosingFromAnotherThreadEndsTheWaitAsATimeOut) {
    server.AddScript({script::ExpectGreeting(), script::ExpectRequest(2001), script::WaitClientClose()});
    ASSERT_TRUE(Open());
    // Closes once the request is out, so that the close finds it waiting, however slow the machine.
    std::thread closer([&] {
        testsupport::PollUntil([&] { return !server.Requests().empty(); });
        connection.Close();
    });
    net::MessageRecord reply;
    bool timedOut = false;
    // The wait of 60 seconds is far longer than the close needs, so a time-out here comes from the
    // close. EXPECT rather than ASSERT, because leaving the test before the join would destroy a
    // joinable thread and end the program.
    EXPECT_FALSE(Request(2001, true, reply, timedOut, 60000));
    EXPECT_TRUE(timedOut);
    closer.join();
}
