// A request's round trip through CSocketConnection against a raw blocking TCP ping-pong of the same frames,
// and pushes delivered to the owner per second.
//
// Both round trips talk to the same plain server loop (blocking reads of one frame, the reply frame built
// for the request's message id, one write), each on its own connection, so that the server's side costs
// both the same. The two run in one benchmark, batch against batch and taking turns at going first;
// `ratio` is raw time / our time, `*_cs` the context switches of the whole process per round trip. Run it
// under `taskset -c N` for both ends on one CPU. The rows with the GUI's wait run the requests on the
// application's (offscreen) GUI thread, as the real client does.

#include "framework/GuiRequestWait.h"
#include "net/MessageSink.h"
#include "net/PacketKey.h"
#include "net/SocketConnection.h"
#include "net/WireFrame.h"
#include "tools/testserver/core/Loopback.h"
#include "tools/testserver/core/ServerSession.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr char kHello[] = "Hello! Quorvandelix.";
// A request the size of the common request header, as most of the program's requests are.
const std::vector<std::uint8_t> kBody(16, 0x11);
constexpr std::uint32_t kCode = 2001;

net::CodecSettings Codec() {
    return {net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
}

bool Open(net::CSocketConnection& connection, std::uint16_t port, net::IMessageSink* sink) {
    connection.SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    return connection.Open("127.0.0.1", port, 10, sink, false, kHello, sizeof kHello, 10000);
}

std::unique_ptr<net::CSocketConnection> Connect(std::uint16_t port, net::IMessageSink* sink) {
    auto connection = std::make_unique<net::CSocketConnection>(nullptr, 0, 0, 0, true, 4000);
    if (!Open(*connection, port, sink)) {
        return nullptr;
    }
    return connection;
}

bool ReadExactly(int socket, std::uint8_t* bytes, std::size_t count) {
    for (std::size_t got = 0; got < count;) {
        const ssize_t n = ::recv(socket, bytes + got, count - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int socket, const std::uint8_t* bytes, std::size_t count) {
    return ::send(socket, bytes, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
}

std::uint32_t LoadWord(const std::uint8_t* in) {
    return in[0] | in[1] << 8 | in[2] << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// The server's end of one connection: skips the client's greeting when it sends one, then answers every
// request frame with the one-piece reply to its message id, until the client goes.
class EchoServer {
public:
    explicit EchoServer(bool greeting) {
        m_listener = tools::ListenOnLoopback(0, 1, &m_port);
        net::MessageRecord reply(kCode, kBody.data(), static_cast<std::uint32_t>(kBody.size()));
        net::CByteBuffer pieces;
        net::EncodeMessagePieces(reply, Codec(), net::kLargestPiece, pieces);
        m_piece.assign(pieces.GetData() + 4, pieces.GetData() + pieces.GetSize());
        m_thread = std::thread([this, greeting] { Serve(greeting); });
    }
    ~EchoServer() {
        m_thread.join();
        ::close(m_listener);
    }
    std::uint16_t Port() const { return m_port; }

private:
    void Serve(bool greeting) {
        const int socket = ::accept(m_listener, nullptr, nullptr);
        std::vector<std::uint8_t> in(net::kFrameOverhead + net::kLargestPiece);
        if (greeting && !ReadExactly(socket, in.data(), tools::kGreetingSize)) {
            ::close(socket);
            return;
        }
        net::CByteBuffer out;
        net::FragmentHeader header;
        header.kind = net::kFragmentReply;
        header.index = 1;
        header.last = 1;
        while (ReadExactly(socket, in.data(), 4)) {
            const std::uint32_t n = LoadWord(in.data());
            if (n + 4 > in.size() || !ReadExactly(socket, in.data() + 4, n)) {
                break;
            }
            header.messageId = static_cast<std::int32_t>(LoadWord(in.data() + 4 + 24));
            header.serial += 1;
            out.Discard(out.GetSize());
            net::WriteFrame(header, m_piece.data(), static_cast<std::uint32_t>(m_piece.size()), true, out);
            if (!WriteAll(socket, out.GetData(), out.GetSize())) {
                break;
            }
        }
        ::close(socket);
    }

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::vector<std::uint8_t> m_piece;
    std::thread m_thread;
};

long ContextSwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The round trip with the requests waiting in `wait` (null: the connection's own).
void RoundTrip(benchmark::State& state, net::IRequestWait* wait) {
    EchoServer oursServer(true);
    EchoServer rawServer(false);
    auto connection = std::make_unique<net::CSocketConnection>(nullptr, 0, 0, 0, true, 4000);
    connection->SetRequestWait(wait);
    const bool opened = Open(*connection, oursServer.Port(), nullptr);
    const int raw = tools::ConnectToLoopback(rawServer.Port());
    if (!opened || raw < 0) {
        state.SkipWithError("connection did not open");
        return;
    }
    net::RequestDescriptor descriptor;
    descriptor.needsReply = 1;
    const net::MessageRecord message(kCode, kBody.data(), static_cast<std::uint32_t>(kBody.size()));
    // The raw side sends the very frame our first request sends.
    tools::CServerSession framer(-1, Codec());
    const tools::Bytes request = framer.BuildMessageFrames(net::kFragmentRequest, 1, kCode, kBody);
    std::vector<std::uint8_t> in(net::kFrameOverhead + net::kLargestPiece);

    bool failed = false;
    const auto ours = [&] {
        net::MessageRecord reply;
        bool timedOut = false;
        failed |= !connection->SendRequest(descriptor, message, &reply, &timedOut, 10000);
        benchmark::DoNotOptimize(reply.GetData());
    };
    const auto pingPong = [&] {
        failed |= !WriteAll(raw, request.data(), request.size()) || !ReadExactly(raw, in.data(), 4) ||
                  !ReadExactly(raw, in.data() + 4, LoadWord(in.data()));
    };
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 64;
    double oursNs = 0;
    double rawNs = 0;
    long oursSwitches = 0;
    long rawSwitches = 0;
    std::int64_t rounds = 0;
    const auto timed = [&](const auto& call, double& ns, long& switches) {
        const long before = ContextSwitches();
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            call();
        }
        const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        switches += ContextSwitches() - before;
        ns += elapsed;
        return elapsed;
    };
    for (auto _ : state) {
        double elapsed = 0;
        if (rounds % 2 == 0) {
            elapsed = timed(ours, oursNs, oursSwitches) + timed(pingPong, rawNs, rawSwitches);
        } else {
            elapsed = timed(pingPong, rawNs, rawSwitches) + timed(ours, oursNs, oursSwitches);
        }
        ++rounds;
        state.SetIterationTime(elapsed / 1e9);
        if (failed) {
            state.SkipWithError("a round trip failed");
            break;
        }
    }
    if (rounds != 0) {
        const double trips = static_cast<double>(rounds) * kBatch;
        state.counters["ours_ns"] = oursNs / trips;
        state.counters["raw_ns"] = rawNs / trips;
        state.counters["ratio"] = rawNs / oursNs;
        state.counters["ours_cs"] = static_cast<double>(oursSwitches) / trips;
        state.counters["raw_cs"] = static_cast<double>(rawSwitches) / trips;
    }
    connection->Close();
    connection->SetRequestWait(nullptr);
    ::shutdown(raw, SHUT_RDWR);
    ::close(raw);
}

void BM_RoundTrip(benchmark::State& state) {
    RoundTrip(state, nullptr);
}
BENCHMARK(BM_RoundTrip)->UseManualTime();

// The real client's requests run on the GUI thread and wait in the GUI's wait, which keeps painting:
// the reply wakes that thread's event loop, and the thread reads the reply itself.
void BM_RoundTripGuiWait(benchmark::State& state) {
    framework::CGuiRequestWait wait;
    RoundTrip(state, &wait);
}
BENCHMARK(BM_RoundTripGuiWait)->UseManualTime();

// The same wait when it can't watch the socket: the worker reads the reply and wakes the GUI thread (how
// the real client's requests went before).
class CWorkerReadsWait final : public net::IRequestWait {
public:
    bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) override {
        return m_gui.WaitUntil(ready, timeoutMs);
    }
    void Wake() override { m_gui.Wake(); }

private:
    framework::CGuiRequestWait m_gui;
};

void BM_RoundTripGuiWaitByWorker(benchmark::State& state) {
    CWorkerReadsWait wait;
    RoundTrip(state, &wait);
}
BENCHMARK(BM_RoundTripGuiWaitByWorker)->UseManualTime();

class CountingSink final : public net::IMessageSink {
public:
    bool Post(std::unique_ptr<net::RequestDescriptor>, std::unique_ptr<net::MessageRecord>) override {
        std::lock_guard lock(m_lock);
        // Only the batch's last push wakes the benchmark, so that what is measured is the delivery.
        if (++m_count == m_target) {
            m_changed.notify_all();
        }
        return true;
    }
    void WaitFor(std::uint64_t count) {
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

// The server sends a batch of pushes for each trigger request; the owner's sink counts them in.
void BM_PushesToTheOwner(benchmark::State& state) {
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

int main(int argc, char** argv) {
    // The GUI's wait needs the application's event loop on this thread; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
