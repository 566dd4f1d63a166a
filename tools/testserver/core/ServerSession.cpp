/*
 * Turns one accepted socket into a stream of requests and a sender of framed messages. Received
 * bytes go into the assembler, which yields complete messages into a ready list that ReadRequest
 * hands out one at a time. In the other direction a message is encoded, split into pieces, wrapped
 * in numbered frames and written out whole. The greeting has to be read before the first request,
 * because its bytes are not a frame. Once the socket is closed or dropped, m_socket is -1 and
 * reads and sends fail at once.
 */
#include "tools/testserver/core/ServerSession.h"

#include "net/Endian.h"
#include "net/PacketPieces.h"
#include "net/WireFrame.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tools {

namespace {

// The server is a program of its own: it keeps real time even when a test drives the client's clock.
std::uint32_t Now() {
    // The count is cut to 32 bits and wraps after about 49.7 days. Callers therefore only subtract
    // two readings: with a start of 4294967290 and a present value of 10, the unsigned difference
    // is still the true 16 ms.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// The session owns the socket from here on and closes it in its destructor, so the caller must not
// close it as well.
CServerSession::CServerSession(int socket, const net::CodecSettings& codec, bool withCrc)
    : m_socket(socket), m_withCrc(withCrc) {
    m_context.socket = socket;
    m_context.codec = codec;
    // A server sends its pushes back to back; none may wait for the client's delayed acknowledgement.
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
}

CServerSession::~CServerSession() {
    Close();
}

// Moves at most one block from the socket to the assembler. False can mean a time-out or the end
// of the connection; callers tell them apart by m_clientClosed.
bool CServerSession::ReadSome(std::uint32_t timeoutMs) {
    if (m_socket == -1 || m_clientClosed) {
        return false;
    }
    pollfd entry{m_socket, POLLIN, 0};
    // The cap keeps a large unsigned time-out from turning into a negative int, which poll would
    // take as waiting forever.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF)));
    if (ready <= 0) {
        return false;
    }
    std::uint8_t block[4096];
    const ssize_t got = ::recv(m_socket, block, sizeof block, 0);
    // A receive error counts as a close just like an orderly end, so no later call reads from this
    // socket again.
    if (got <= 0) {
        m_clientClosed = true;
        return false;
    }
    m_assembler.Append(block, static_cast<std::uint32_t>(got));
    return true;
}

bool CServerSession::ReadGreeting(std::uint32_t timeoutMs, Bytes* received) {
    // The greeting is no frame: read exactly its bytes, so that the first frame starts the frame stream.
    Bytes greeting(kGreetingSize);
    std::size_t got = 0;
    const std::uint32_t start = Now();
    while (got < kGreetingSize && m_socket != -1) {
        const std::uint32_t elapsed = Now() - start;
        pollfd entry{m_socket, POLLIN, 0};
        // The time-out covers the whole greeting, not each part: if 300 of 1000 ms have gone when
        // a fragment arrives, the next poll waits at most 700.
        if (elapsed >= timeoutMs || ::poll(&entry, 1, static_cast<int>(timeoutMs - elapsed)) <= 0) {
            break;
        }
        const ssize_t n = ::recv(m_socket, greeting.data() + got, kGreetingSize - got, 0);
        if (n <= 0) {
            m_clientClosed = n == 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Cut to what really arrived, so that the caller sees the partial bytes and a short greeting
    // can never equal the expected one.
    greeting.resize(got);
    if (received != nullptr) {
        *received = greeting;
    }
    Bytes expected(kGreetingSize);
    // The length word counts the text with its zero byte, here 21, so the expected bytes start
    // with 21, 0, 0, 0.
    net::StoreLe32(expected.data(), sizeof kHelloText);
    std::memcpy(expected.data() + 4, kHelloText, sizeof kHelloText);
    if (greeting != expected) {
        m_lastError = got < kGreetingSize ? "greeting incomplete" : "bad greeting";
        return false;
    }
    return true;
}

std::optional<ClientRequest> CServerSession::ReadRequest(std::uint32_t timeoutMs) {
    const std::uint32_t start = Now();
    for (;;) {
        // One receive can complete several requests. Those left over from an earlier call are
        // handed out first, even with a time-out of 0, before the socket is touched.
        if (m_nextReady < m_ready.size()) {
            net::ReceivedMessage& message = m_ready[m_nextReady++];
            ClientRequest request;
            request.messageId = message.descriptor.messageId;
            request.needsReply = message.descriptor.needsReply != 0;
            request.code = message.record.header.GetCode();
            const std::uint8_t* data = message.record.GetData();
            // The payload is copied because the message lives in m_ready, which is cleared once
            // all its entries have been handed out.
            request.data.assign(data, data + message.record.GetLength());
            m_lastStatus = ReadStatus::Request;
            return request;
        }
        m_ready.clear();
        m_nextReady = 0;
        // Parsing comes before the time check and the next read, so a request that is already
        // complete is delivered even when time is up or the client has since closed.
        const net::FrameError error = m_assembler.Process(m_context, m_ready);
        if (error != net::FrameError::None) {
            m_lastError = std::string("bad frame: ") + net::FrameErrorName(error);
            m_lastStatus = ReadStatus::BadFrame;
            return std::nullopt;
        }
        if (!m_ready.empty()) {
            continue;
        }
        const std::uint32_t elapsed = Now() - start;
        if (elapsed >= timeoutMs) {
            m_lastError = "no request in time";
            m_lastStatus = ReadStatus::TimedOut;
            return std::nullopt;
        }
        // A plain time-out needs no handling here: the next round finds the time used up and
        // reports it.
        if (!ReadSome(timeoutMs - elapsed)) {
            if (m_clientClosed) {
                m_lastError = "client closed";
                m_lastStatus = ReadStatus::ClientClosed;
                return std::nullopt;
            }
        }
    }
}

// Returns an empty vector when encoding or splitting fails; SendBytes refuses empty input, so
// Reply and Push then report false. Building uses up serial numbers even if the frames are never
// sent.
Bytes CServerSession::BuildMessageFrames(std::int32_t kind, std::int32_t messageId, std::uint32_t code,
                                         const Bytes& data) {
    const net::MessageRecord record(code, data.data(), static_cast<std::uint32_t>(data.size()));
    net::CByteBuffer encoded;
    net::CByteBuffer pieces;
    if (!net::EncodeMessage(record, m_context.codec, encoded) ||
        net::SplitIntoPieces(encoded, pieces, net::kLargestPiece) == 0) {
        return {};
    }
    net::FragmentHeader header;
    header.kind = kind;
    header.messageId = messageId;
    net::CByteBuffer frames;
    const std::uint8_t* bytes = pieces.GetData();
    const std::uint32_t size = pieces.GetSize();
    // Each piece is stored as a 4-byte length followed by its bytes. Pieces of 100 and 20 bytes
    // make 128 in all: the first moves the offset to 104, leaving 24, so it is not the last; the
    // second moves it to 128, leaving 0, so `last` becomes 1.
    for (std::uint32_t offset = 0; size - offset > 4;) {
        const std::uint32_t length = net::LoadLe32(bytes + offset);
        const std::uint8_t* piece = bytes + offset + 4;
        offset += 4 + length;
        // Serials run on across all messages of the session, starting at 1, while the index starts
        // afresh with each message.
        header.serial = m_serials.fetch_add(1) + 1;
        header.index += 1;
        header.last = size - offset <= 4 ? 1 : 0;
        net::WriteFrame(header, piece, length, m_withCrc, frames);
    }
    return Bytes(frames.GetData(), frames.GetData() + frames.GetSize());
}

bool CServerSession::Reply(std::int32_t messageId, std::uint32_t code, const Bytes& data) {
    return SendBytes(BuildMessageFrames(net::kFragmentReply, messageId, code, data));
}

bool CServerSession::Push(std::uint32_t code, const Bytes& data) {
    // Pushes carry ids of their own, counting from 1, since they answer no request of the client.
    return SendBytes(BuildMessageFrames(net::kFragmentRequest, ++m_pushIds, code, data));
}

bool CServerSession::SendBytes(const Bytes& bytes) {
    if (m_socket == -1 || bytes.empty()) {
        return false;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished
        // client an error result here instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void CServerSession::Close() {
    if (m_socket != -1) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Marks the descriptor as gone, so a second Close, a Drop or the destructor cannot close a
        // number the system may have given to another socket.
        m_socket = -1;
    }
}

void CServerSession::Drop() {
    if (m_socket != -1) {
        // Lingering switched on with zero seconds makes close discard unsent data and send a
        // reset.
        const linger abortive{1, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(m_socket);
        m_socket = -1;
    }
}

bool CServerSession::WaitClientClosed(std::uint32_t timeoutMs) {
    const std::uint32_t start = Now();
    // After our own close there is no client end left to wait for.
    while (!m_clientClosed && m_socket != -1) {
        const std::uint32_t elapsed = Now() - start;
        if (elapsed >= timeoutMs) {
            return false;
        }
        // The result is not needed, as the loop condition looks at m_clientClosed. Data that still
        // arrives has to be read, because the end of the stream only shows after it.
        ReadSome(timeoutMs - elapsed);
    }
    return true;
}

} // namespace tools
