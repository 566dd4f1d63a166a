// Request round trips through the connection against the test server, beside a raw TCP ping-pong of the
// same frame bytes between the same two ends, and pushes delivered to the owner per second.

#include "net/MessageSink.h"
#include "net/PacketKey.h"
#include "net/SocketConnection.h"
#include "net/WireFrame.h"
#include "tools/testserver/core/Loopback.h"
#include "tools/testserver/core/TestServer.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr char kHello[] = "Hello! Quorvandelix.";
// A request the size of the common request header, as most of the program's requests are.
const std::vector<std::uint8_t> kBody(16, 0x11);

net::CodecSettings Codec()
{
    return {net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
}

std::unique_ptr<net::CSocketConnection> Connect(std::uint16_t port, net::IMessageSink* sink)
{
    auto connection = std::make_unique<net::CSocketConnection>(nullptr, 0, 0, 0, true, 4000);
    connection->SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    if (!connection->Open("127.0.0.1", port, 10, sink, false, kHello, sizeof kHello, 10000)) {
        return nullptr;
    }
    return connection;
}

bool ReadExactly(int socket, std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t got = 0; got < count;) {
        const ssize_t n = ::recv(socket, bytes + got, count - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int socket, const std::vector<std::uint8_t>& bytes)
{
    return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

class CountingSink final : public net::IMessageSink {
public:
    bool Post(std::unique_ptr<net::RequestDescriptor>, std::unique_ptr<net::MessageRecord>) override
    {
        std::lock_guard lock(m_lock);
        // Only the batch's last push wakes the benchmark, so that what is measured is the delivery.
        if (++m_count == m_target) {
            m_changed.notify_all();
        }
        return true;
    }
    void WaitFor(std::uint64_t count)
    {
        std::unique_lock lock(m_lock);
        m_target = count;
        m_changed.wait(lock, [&] { return m_count >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::uint64_t m_count = 0;
    std::uint64_t m_target = 0;
};

void BM_RequestRoundTrip(benchmark::State& state)
{
    tools::CTestServer server(Codec());
    server.SetDefaultScript({tools::script::ExpectGreeting(), tools::script::Serve()});
    if (!server.Start()) {
        state.SkipWithError("server did not start");
        return;
    }
    const auto connection = Connect(server.GetPort(), nullptr);
    if (!connection) {
        state.SkipWithError("connection did not open");
        return;
    }
    net::RequestDescriptor descriptor;
    descriptor.needsReply = 1;
    const net::MessageRecord message(2001, kBody.data(), static_cast<std::uint32_t>(kBody.size()));
    for (auto _ : state) {
        net::MessageRecord reply;
        bool timedOut = false;
        if (!connection->SendRequest(descriptor, message, &reply, &timedOut, 10000)) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(reply.GetData());
    }
    state.SetItemsProcessed(state.iterations());
    connection->Close();
}
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

// The same request and reply frames, written and read by plain blocking sockets: what the loopback
// itself costs for one round trip.
void BM_RawFramePingPong(benchmark::State& state)
{
    std::uint16_t port = 0;
    const int listener = tools::ListenOnLoopback(0, 1, &port);

    tools::CServerSession framer(-1, Codec());
    const tools::Bytes request = framer.BuildMessageFrames(net::kFragmentRequest, 1, 2001, kBody);
    const tools::Bytes reply = framer.BuildMessageFrames(net::kFragmentReply, 1, 2001, kBody);

    std::atomic<bool> stop{false};
    std::thread server([&] {
        const int socket = ::accept(listener, nullptr, nullptr);
        std::vector<std::uint8_t> in(request.size());
        while (!stop && ReadExactly(socket, in.data(), in.size()) && WriteAll(socket, reply)) {
        }
        ::close(socket);
    });
    const int client = tools::ConnectToLoopback(port);
    std::vector<std::uint8_t> in(reply.size());
    for (auto _ : state) {
        if (!WriteAll(client, request) || !ReadExactly(client, in.data(), in.size())) {
            state.SkipWithError("ping-pong broke");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    stop = true;
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    server.join();
    ::close(listener);
}
BENCHMARK(BM_RawFramePingPong)->UseRealTime();

// The server sends a batch of pushes for each trigger request; the owner's sink counts them in.
void BM_PushesToTheOwner(benchmark::State& state)
{
    constexpr int kBatch = 1000;
    std::uint16_t port = 0;
    const int listener = tools::ListenOnLoopback(0, 1, &port);

    std::thread server([&] {
        tools::CServerSession session(::accept(listener, nullptr, nullptr), Codec());
        if (!session.ReadGreeting(5000)) {
            return;
        }
        while (session.ReadRequest(60000)) {
            for (int i = 0; i < kBatch; ++i) {
                session.Push(1001, kBody);
            }
        }
    });
    CountingSink sink;
    const auto connection = Connect(port, &sink);
    if (!connection) {
        state.SkipWithError("connection did not open");
        server.join();
        ::close(listener);
        return;
    }
    net::RequestDescriptor descriptor;
    const net::MessageRecord trigger(2001, nullptr, 0);
    std::uint64_t expected = 0;
    for (auto _ : state) {
        bool timedOut = false;
        connection->SendRequest(descriptor, trigger, nullptr, &timedOut, 0);
        expected += kBatch;
        sink.WaitFor(expected);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(expected));
    connection->Close();
    server.join();
    ::close(listener);
}
BENCHMARK(BM_PushesToTheOwner)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
