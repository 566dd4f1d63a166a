// The worker's receive path and the requesting thread's send path of CSocketConnection.

#include "net/Endian.h"
#include "net/EventLog.h"
#include "net/Guards.h"
#include "net/SocketConnection.h"
#include "net/SocketUtil.h"
#include "net/WireFrame.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include <string>

namespace net {

namespace {

constexpr int kWritableWaitMs = 1000;

// Worker thread. However many notices a broken link brings, the log tells its end once.
void LogEnd(ConnectionLink& link, std::string_view what, std::string_view detail)
{
    if (link.endLogged || link.stopping.load())
        return;
    link.endLogged = true;
    LogEvent(what, detail);
}

// The failed read's errno, or else the socket's pending error.
std::string SocketErrorText(const ConnectionLink& link)
{
    int error = link.readErrno;
    socklen_t size = sizeof error;
    if (error == 0 && (::getsockopt(link.socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error == 0))
        return "socket error";
    char text[128];
    return ::strerror_r(error, text, sizeof text);
}

} // namespace

void CSocketConnection::RunWorker(std::shared_ptr<ConnectionLink> link, std::shared_ptr<PeerContext> peer)
{
    bool watchSocket = true;
    for (;;) {
        pollfd entries[2] = {{link->wake, POLLIN, 0}, {watchSocket ? link->socket : -1, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (entries[0].revents != 0 || link->stopping) {
            break;
        }
        const short events = entries[1].revents;
        if (events == 0) {
            continue;
        }
        ReadOutcome outcome = ReadOutcome::Open;
        if ((events & (POLLIN | POLLHUP)) != 0) {
            if (!OnReadable(*link, *peer, outcome)) {
                PostErrorNotice();
            }
        } else {
            outcome = ReadOutcome::SocketError;
        }
        // Either way the socket has nothing more to say; the worker stays until Close.
        if (outcome == ReadOutcome::ClosedByServer) {
            LogEnd(*link, "connection lost", "the server closed it");
            PostClosedNotice();
            watchSocket = false;
        } else if (outcome == ReadOutcome::SocketError) {
            LogEnd(*link, "connection lost", SocketErrorText(*link));
            PostErrorNotice();
            watchSocket = false;
        }
    }
}

bool CSocketConnection::OnReadable(ConnectionLink& link, PeerContext& peer, ReadOutcome& outcome)
{
    const std::uint32_t readEvent = m_readEvents.fetch_add(1) + 1;
    const std::uint32_t blockSize = GetReceiveBlockSize();
    std::vector<std::uint8_t> block(blockSize);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::recv(link.socket, block.data(), blockSize, 0);
        if (got > 0) {
            total += static_cast<std::uint64_t>(got);
            if (!OnRawData(peer, block.data(), static_cast<std::uint32_t>(got))) {
                peer.assembler.Append(block.data(), static_cast<std::uint32_t>(got));
            }
            if (static_cast<std::uint32_t>(got) < blockSize) {
                // The socket had no more just now; what comes later wakes the poll again, and one
                // system call less per message counts on a near server.
                break;
            }
            continue;
        }
        if (got == 0) {
            outcome = ReadOutcome::ClosedByServer;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            link.readErrno = errno;
            outcome = ReadOutcome::SocketError;
        }
        break;
    }
    m_receivedBytes += total;
    if (total == 0) {
        return true;
    }
    if (readEvent == 1 && SignalGreeting(peer)) {
        // The server's greeting carries nothing we read.
        peer.assembler.DiscardBuffered();
        return true;
    }
    StreamContext context;
    {
        std::lock_guard lock(m_lock);
        context.codec = m_codec;
    }
    context.socket = link.socket;
    context.connectionId = GetConnectionId();
    std::vector<ReceivedMessage> messages;
    const FrameError error = peer.assembler.Process(context, messages);
    for (ReceivedMessage& message : messages) {
        if (message.isReply) {
            DeliverReply(peer, *message.descriptor, std::move(message.record));
        } else {
            DeliverNotification(std::move(message.descriptor), std::move(message.record));
        }
    }
    if (error != FrameError::None) {
        // The owner closes the connection on the error notice that follows.
        LogEnd(link, "connection closed for a bad frame", FrameErrorName(error));
    }
    return error == FrameError::None;
}

bool CSocketConnection::SignalGreeting(PeerContext& peer)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_waitGreeting) {
            return false;
        }
    }
    {
        std::lock_guard lock(peer.replyLock);
        peer.greeted = true;
    }
    Wait().Wake();
    return true;
}

bool CSocketConnection::DeliverNotification(std::unique_ptr<RequestDescriptor> descriptor,
                                            std::unique_ptr<MessageRecord> record)
{
    IMessageSink* sink = nullptr;
    {
        std::lock_guard lock(m_lock);
        sink = m_sink;
    }
    return sink != nullptr && sink->Post(std::move(descriptor), std::move(record));
}

bool CSocketConnection::DeliverReply(PeerContext& peer, const RequestDescriptor& descriptor,
                                     std::unique_ptr<MessageRecord> record)
{
    bool stored = false;
    {
        std::lock_guard lock(peer.replyLock);
        if (peer.waitingId != 0 && descriptor.messageId == peer.waitingId) {
            peer.reply = std::move(*record);
            peer.replyStored = true;
            stored = true;
        }
    }
    if (stored) {
        Wait().Wake();
    }
    return stored;
}

bool CSocketConnection::PostNotice(std::uint32_t code)
{
    auto descriptor = std::make_unique<RequestDescriptor>();
    descriptor->socket = m_socket.load();
    descriptor->connectionId = GetConnectionId();
    auto record = std::make_unique<MessageRecord>();
    record->header.SetCode(code);
    return DeliverNotification(std::move(descriptor), std::move(record));
}

bool CSocketConnection::PostErrorNotice()
{
    PostNotice(NET_NOTICE_ERROR);
    return true;
}

bool CSocketConnection::PostClosedNotice()
{
    PostNotice(NET_NOTICE_CLOSED);
    return true;
}

bool CSocketConnection::SendRequest(const RequestDescriptor& descriptor, const MessageRecord& message,
                                    MessageRecord* reply, bool* timedOut, std::uint32_t timeoutMs,
                                    std::uint32_t cipherOverride, std::uint32_t compressionOverride, int crcFlag,
                                    const char* host, int port)
{
    ScopedCount inFlight(m_requestsInFlight);
    if (timedOut != nullptr) {
        *timedOut = false;
    }
    std::shared_ptr<PeerContext> peer = FindPeer(host, port);
    if (!peer) {
        peer = GetFirstPeer();
    }
    const std::shared_ptr<ConnectionLink> link = CurrentLink();
    if (!peer || !link || peer->busyClosing.load() > 0) {
        return false;
    }
    CodecSettings codec;
    {
        std::lock_guard lock(m_lock);
        codec = m_codec;
    }
    if (cipherOverride != 0) {
        codec.cipherFlags = cipherOverride;
    }
    if (compressionOverride != 0) {
        codec.compressionFlags = compressionOverride;
    }
    CByteBuffer pieces;
    if (!EncodeMessagePieces(message, codec, m_largestPiece, pieces)) {
        return false;
    }

    const bool needsReply = descriptor.needsReply != 0;
    std::int32_t messageId = 0;
    const auto giveUpWaiting = [&] {
        std::lock_guard lock(peer->replyLock);
        if (peer->waitingId == messageId) {
            peer->waitingId = 0;
            peer->replyStored = false;
            peer->reply = MessageRecord();
        }
    };
    if (!SendMessage(*link, *peer, pieces, needsReply, crcFlag, messageId)) {
        if (needsReply) {
            giveUpWaiting();
        }
        return false;
    }
    if (!needsReply) {
        return true;
    }
    const auto arrived = [&] {
        std::lock_guard lock(peer->replyLock);
        return peer->replyStored && peer->waitingId == messageId;
    };
    Wait().WaitUntil([&] { return link->stopping.load() || arrived(); }, timeoutMs);
    {
        std::lock_guard lock(peer->replyLock);
        if (peer->replyStored && peer->waitingId == messageId) {
            if (reply != nullptr) {
                *reply = std::move(peer->reply);
            }
            peer->reply = MessageRecord();
            peer->replyStored = false;
            peer->waitingId = 0;
            return true;
        }
    }
    // A reply that comes from now on finds nobody waiting for its id and is dropped.
    giveUpWaiting();
    if (timedOut != nullptr) {
        *timedOut = true;
    }
    return false;
}

bool CSocketConnection::SendMessage(ConnectionLink& link, PeerContext& peer, const CByteBuffer& pieces, bool needsReply,
                                    int crcFlag, std::int32_t& messageId)
{
    if (peer.busyClosing.load() > 0 || link.socket == -1 || !IsSocketConnected(link.socket)) {
        return false;
    }
    messageId = peer.messageIds.fetch_add(1) + 1;
    CByteBuffer frames;
    if (!BuildFragmentStream(pieces, messageId, needsReply, crcFlag == 1 || m_checksumAlways, peer.fragmentSerials,
                             frames)) {
        return false;
    }
    if (needsReply) {
        // Both before the first frame leaves: the reply may come back faster than this thread runs on.
        {
            std::lock_guard lock(peer.replyLock);
            peer.waitingId = messageId;
            peer.replyStored = false;
            peer.reply = MessageRecord();
        }
        peer.assembler.SetExpectedReply(messageId);
    }
    std::lock_guard sending(m_sendLock);
    return SendAll(link, frames.GetData(), frames.GetSize()) == frames.GetSize();
}

bool CSocketConnection::SendRaw(ConnectionLink& link, const void* data, std::uint32_t length)
{
    if (link.socket == -1 || !IsSocketConnected(link.socket)) {
        return false;
    }
    std::vector<std::uint8_t> block(4 + std::size_t{length});
    StoreLe32(block.data(), length);
    if (length != 0) {
        std::memcpy(block.data() + 4, data, length);
    }
    std::lock_guard sending(m_sendLock);
    return SendAll(link, block.data(), static_cast<std::uint32_t>(block.size())) == block.size();
}

std::uint32_t CSocketConnection::SendAll(ConnectionLink& link, const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint32_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(link.socket, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            break;
        }
        pollfd entries[2] = {{link.wake, POLLIN, 0}, {link.socket, POLLOUT, 0}};
        if (::poll(entries, 2, kWritableWaitMs) <= 0 || entries[0].revents != 0 || entries[1].revents == 0) {
            break;
        }
    }
    return sent;
}

} // namespace net
