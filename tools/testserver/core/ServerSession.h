#pragma once
// The server's end of one client connection: reads the client's greeting and requests, answers them and
// sends pushes, all through the network runtime's codec and frames. Blocking calls with time-outs, for
// one thread at a time.

#include "net/ByteBuffer.h"
#include "net/FrameAssembler.h"
#include "net/MessageRecord.h"
#include "net/PacketCodec.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

using Bytes = std::vector<std::uint8_t>;

// The client's greeting: its length word, then the hello text and its zero byte.
inline constexpr char kHelloText[] = "Hello! Quorvandelix.";
inline constexpr std::uint32_t kGreetingSize = 4 + sizeof kHelloText;

struct ClientRequest {
    std::int32_t messageId = 0;
    bool needsReply = false;
    std::uint32_t code = 0;
    Bytes data;
};

enum class ReadStatus : std::uint8_t { Request, TimedOut, ClientClosed, BadFrame };

class CServerSession {
public:
    CServerSession(int socket, const net::CodecSettings& codec, bool withCrc = true);
    ~CServerSession();
    CServerSession(const CServerSession&) = delete;
    CServerSession& operator=(const CServerSession&) = delete;

    // The first 25 bytes must be exactly the greeting. `received` gets what came instead.
    bool ReadGreeting(std::uint32_t timeoutMs, Bytes* received = nullptr);
    // The next request of the client; nothing when none came in time, the client closed or sent bad
    // frames (LastError tells).
    std::optional<ClientRequest> ReadRequest(std::uint32_t timeoutMs);
    const std::string& LastError() const { return m_lastError; }
    ReadStatus GetLastStatus() const { return m_lastStatus; }

    // A reply to the request with `messageId`.
    bool Reply(std::int32_t messageId, std::uint32_t code, const Bytes& data = {});
    bool Push(std::uint32_t code, const Bytes& data = {});
    // Bytes as they stand, frames or not.
    bool SendBytes(const Bytes& bytes);
    // The frames of one message as they would leave, for the tests that break them.
    Bytes BuildMessageFrames(std::int32_t kind, std::int32_t messageId, std::uint32_t code, const Bytes& data);

    // An orderly end (the client sees the connection close) or an abortive one (a reset).
    void Close();
    void Drop();
    // Waits until the client has closed its end.
    bool WaitClientClosed(std::uint32_t timeoutMs);
    bool IsOpen() const { return m_socket != -1; }

private:
    bool ReadSome(std::uint32_t timeoutMs);

    int m_socket;
    net::StreamContext m_context;
    bool m_withCrc;
    net::CFrameAssembler m_assembler;
    std::vector<net::ReceivedMessage> m_ready;
    std::size_t m_nextReady = 0;
    bool m_clientClosed = false;
    std::string m_lastError;
    ReadStatus m_lastStatus = ReadStatus::Request;
    std::int32_t m_pushIds = 0;
    std::atomic<std::uint32_t> m_serials{0};
};

} // namespace tools
