// The worker's receive path and the requesting thread's send path of CSocketConnection.

#include "net/Endian.h"
#include "net/EventLog.h"
#include "net/Guards.h"
#include "net/SocketConnection.h"
#include "net/SocketUtil.h"
#include "net/WireFrame.h"

#include "platform/core/Clock.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

namespace net {

namespace {

constexpr int kWritableWaitMs = 1000;
// The send buffers keep their room for the next message up to this size; a larger message's goes with it.
constexpr std::uint32_t kKeptFrameBytes = 64 * 1024;

// Under the receive lock. However many notices a broken link brings, the log tells its end once.
void LogEnd(ConnectionLink& link, std::string_view what, std::string_view detail) {
    if (link.endLogged || link.stopping.load())
        return;
    link.endLogged = true;
    LogEvent(what, detail);
}

// The failed read's errno, or else the socket's pending error.
std::string SocketErrorText(const ConnectionLink& link) {
    int error = link.readErrno;
    socklen_t size = sizeof error;
    if (error == 0 && (::getsockopt(link.socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error == 0))
        return "socket error";
    char text[128];
    return ::strerror_r(error, text, sizeof text);
}

} // namespace

void CSocketConnection::RunWorker(std::shared_ptr<ConnectionLink> link, std::shared_ptr<PeerContext> peer) {
    for (;;) {
        epoll_event events[2];
        const int n = ::epoll_wait(link->workerPoll, events, 2, -1);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (link->stopping) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == link->socket) {
                ReceiveNow(*link, *peer, events[i].events);
            } else if (events[i].data.fd == link->handOff) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(link->handOff, &count, sizeof count);
                PostHandedOver(*link);
            }
        }
        // Either way the socket has nothing more to say; the worker stays until Close.
        if (link->socketDone) {
            ::epoll_ctl(link->workerPoll, EPOLL_CTL_DEL, link->socket, nullptr);
        }
    }
}

namespace {

// The link whose socket the calling thread reads as a waiting request, if any.
thread_local const ConnectionLink* t_readingLink = nullptr;

bool ClockIsReal() {
    return typeid(platform::CurrentClock()) == typeid(platform::SystemClock);
}

void WatchForWorker(ConnectionLink& link, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = link.socket;
    ::epoll_ctl(link.workerPoll, EPOLL_CTL_MOD, link.socket, &event);
}

} // namespace

void CSocketConnection::ReceiveNow(ConnectionLink& link, PeerContext& peer, std::uint32_t events,
                                   const std::function<bool()>* until) {
    std::lock_guard receiving(link.receiveLock);
    if (link.socketDone || link.stopping) {
        return;
    }
    // The worker may have read the reply before this thread took the lock (it was reading already when
    // the request took the socket); a receive that waited then would wait for bytes that never come.
    if (until != nullptr && (*until)()) {
        return;
    }
    const bool worker = t_readingLink != &link;
    if (worker) {
        // What a request read before goes first.
        PostHandedOver(link);
    }
    const auto notice = [&](std::uint32_t code) {
        if (!worker) {
            auto [descriptor, record] = MakeNotice(code);
            Hand(link, std::move(descriptor), std::move(record));
        } else if (code == NET_NOTICE_CLOSED) {
            PostClosedNotice();
        } else {
            PostErrorNotice();
        }
    };
    ReadOutcome outcome = ReadOutcome::Open;
    if ((events & (EPOLLIN | EPOLLHUP)) != 0) {
        const bool framesGood = OnReadable(link, peer, outcome, until != nullptr);
        // Close shuts the socket's reading down to end a wait in the receive: that end is ours.
        if (link.stopping) {
            return;
        }
        if (!framesGood) {
            notice(NET_NOTICE_ERROR);
            // Past a bad frame the stream is out of step: nothing behind it can be trusted to be a frame.
            link.socketDone = true;
        }
    } else {
        outcome = ReadOutcome::SocketError;
    }
    if (outcome == ReadOutcome::ClosedByServer) {
        LogEnd(link, "connection lost", "the server closed it");
        notice(NET_NOTICE_CLOSED);
        link.socketDone = true;
    } else if (outcome == ReadOutcome::SocketError) {
        LogEnd(link, "connection lost", SocketErrorText(link));
        notice(NET_NOTICE_ERROR);
        link.socketDone = true;
    }
    if (link.handOffDue) {
        link.handOffDue = false;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(link.handOff, &one, sizeof one);
    }
}

void CSocketConnection::Hand(ConnectionLink& link, std::unique_ptr<RequestDescriptor> descriptor,
                             std::unique_ptr<MessageRecord> record) {
    if (t_readingLink == &link) {
        std::lock_guard handing(link.handOverLock);
        link.handedOver.emplace_back(std::move(descriptor), std::move(record));
        link.handOffDue = true;
    } else {
        DeliverNotification(std::move(descriptor), std::move(record));
    }
}

void CSocketConnection::PostHandedOver(ConnectionLink& link) {
    decltype(link.handedOver) handed;
    {
        std::lock_guard handing(link.handOverLock);
        handed.swap(link.handedOver);
    }
    for (auto& [descriptor, record] : handed) {
        DeliverNotification(std::move(descriptor), std::move(record));
    }
}

bool CSocketConnection::ClaimSocket(ConnectionLink& link) {
    // A test clock runs the time-outs, and an owner's wait that can't watch the socket on this thread
    // would not see the reply come, so both keep to Wait(); and one request at a time waits on the socket.
    int none = 0;
    if ((m_wait != nullptr && !m_wait->WatchesDescriptors()) || !ClockIsReal() || link.socketDone ||
        !link.socketWaiters.compare_exchange_strong(none, 1)) {
        return false;
    }
    // The worker's entry is off until the reply is in: a reply that comes before this thread waits for it
    // would otherwise wake the worker. (Hang-ups and errors still wake it; whichever thread reads first
    // reports them.)
    WatchForWorker(link, 0);
    t_readingLink = &link;
    return true;
}

void CSocketConnection::ReleaseSocket(ConnectionLink& link) {
    t_readingLink = nullptr;
    // Bytes that came after the last read wake the worker at once. Once the socket is done, the worker
    // takes its entry out for good and this fails harmlessly.
    if (!link.socketDone) {
        WatchForWorker(link, EPOLLIN);
    }
    link.socketWaiters = 0;
}

bool CSocketConnection::PollRequestSet(ConnectionLink& link, PeerContext& peer, std::uint32_t ms) {
    epoll_event events[3];
    const int n = link.socketDone ? -1
                                  : ::epoll_wait(link.requestPoll, events, 3,
                                                 static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX)));
    if (n < 0 && (link.socketDone || errno != EINTR)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == link.replyDone) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(link.replyDone, &count, sizeof count);
        } else if (events[i].data.fd == link.socket) {
            ReceiveNow(link, peer, events[i].events);
        }
    }
    return true;
}

bool CSocketConnection::ReadForReply(ConnectionLink& link, PeerContext& peer, std::uint32_t ms,
                                     const std::function<bool()>& ready) {
    if (link.socketDone || link.stopping) {
        return false;
    }
    // Requests mostly share one time-out, so the socket's is only set when it changes.
    if (ms != link.receiveTimeoutMs) {
        const timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
        if (::setsockopt(link.socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
            return false;
        }
        link.receiveTimeoutMs = ms;
    }
    ReceiveNow(link, peer, EPOLLIN, &ready);
    return true;
}

bool CSocketConnection::AwaitReply(ConnectionLink& link, PeerContext& peer, const std::function<bool()>& ready,
                                   std::uint32_t timeoutMs, bool claimed) {
    if (!claimed) {
        return Wait().WaitUntil(ready, timeoutMs);
    }
    const std::uint32_t start = platform::GetTickCount();
    bool usable = true; // false once the socket can't serve: the rest of the time goes to a plain wait
    bool done = false;
    if (m_wait != nullptr) {
        // The owner's wait (the GUI's, which paints meanwhile) sleeps until the request's set turns
        // readable; the reply is then read here, on the waiting thread.
        done = m_wait->WaitUntilReadable(
            link.requestPoll, [&] { return ready() || !(usable = PollRequestSet(link, peer, 0)) || ready(); },
            timeoutMs);
    } else {
        done = WaitByDeadline(ready, timeoutMs, [&](std::uint32_t remaining) {
            return usable = ReadForReply(link, peer, remaining, ready);
        });
    }
    if (usable) {
        return done;
    }
    const std::uint32_t elapsed = platform::GetTickCount() - start;
    return elapsed < timeoutMs && Wait().WaitUntil(ready, timeoutMs - elapsed);
}

bool CSocketConnection::OnReadable(ConnectionLink& link, PeerContext& peer, ReadOutcome& outcome, bool waits) {
    const std::uint32_t readEvent = m_readEvents.fetch_add(1) + 1;
    const std::uint32_t blockSize = GetReceiveBlockSize();
    std::vector<std::uint8_t>& block = link.receiveBlock;
    if (block.size() < blockSize) {
        block.resize(blockSize);
    }
    std::uint64_t total = 0;
    for (int flags = waits ? 0 : MSG_DONTWAIT;; flags = MSG_DONTWAIT) {
        const ssize_t got = ::recv(link.socket, block.data(), blockSize, flags);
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
    // Emptied after every read, and kept for its room.
    std::vector<ReceivedMessage>& messages = link.received;
    const FrameError error = peer.assembler.Process(context, messages);
    for (ReceivedMessage& message : messages) {
        if (message.isReply) {
            // A request waiting on the socket sees its reply at once when it read it itself; else it is
            // told through its own descriptor.
            if (DeliverReply(peer, message.descriptor, message.record) && t_readingLink != &link &&
                link.socketWaiters.load() > 0) {
                const std::uint64_t one = 1;
                [[maybe_unused]] const ssize_t written = ::write(link.replyDone, &one, sizeof one);
            }
        } else {
            Hand(link, std::make_unique<RequestDescriptor>(message.descriptor),
                 std::make_unique<MessageRecord>(std::move(message.record)));
        }
    }
    messages.clear();
    if (error != FrameError::None) {
        // The owner closes the connection on the error notice that follows.
        LogEnd(link, "connection closed for a bad frame", FrameErrorName(error));
    }
    return error == FrameError::None;
}

bool CSocketConnection::SignalGreeting(PeerContext& peer) {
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
                                            std::unique_ptr<MessageRecord> record) {
    IMessageSink* sink = nullptr;
    {
        std::lock_guard lock(m_lock);
        sink = m_sink;
    }
    return sink != nullptr && sink->Post(std::move(descriptor), std::move(record));
}

bool CSocketConnection::DeliverReply(PeerContext& peer, const RequestDescriptor& descriptor, MessageRecord& record) {
    bool stored = false;
    {
        std::lock_guard lock(peer.replyLock);
        if (peer.waitingId != 0 && descriptor.messageId == peer.waitingId) {
            peer.reply = std::move(record);
            peer.replyStored = true;
            stored = true;
        }
    }
    // A request that reads the socket itself stores its own reply and sees it at once: nobody to wake.
    if (stored && t_readingLink == nullptr) {
        Wait().Wake();
    }
    return stored;
}

std::pair<std::unique_ptr<RequestDescriptor>, std::unique_ptr<MessageRecord>>
CSocketConnection::MakeNotice(std::uint32_t code) {
    auto descriptor = std::make_unique<RequestDescriptor>();
    descriptor->socket = m_socket.load();
    descriptor->connectionId = GetConnectionId();
    auto record = std::make_unique<MessageRecord>();
    record->header.SetCode(code);
    return {std::move(descriptor), std::move(record)};
}

bool CSocketConnection::PostNotice(std::uint32_t code) {
    auto [descriptor, record] = MakeNotice(code);
    return DeliverNotification(std::move(descriptor), std::move(record));
}

bool CSocketConnection::PostErrorNotice() {
    PostNotice(NET_NOTICE_ERROR);
    return true;
}

bool CSocketConnection::PostClosedNotice() {
    PostNotice(NET_NOTICE_CLOSED);
    return true;
}

bool CSocketConnection::SendRequest(const RequestDescriptor& descriptor, const MessageRecord& message,
                                    MessageRecord* reply, bool* timedOut, std::uint32_t timeoutMs,
                                    std::uint32_t cipherOverride, std::uint32_t compressionOverride, int crcFlag,
                                    const char* host, int port) {
    ScopedCount inFlight(m_requestsInFlight);
    if (timedOut != nullptr) {
        *timedOut = false;
    }
    // Without a host (as every caller sends) the one peer serves, with no key to build and look up.
    std::shared_ptr<PeerContext> peer = host != nullptr ? FindPeer(host, port) : nullptr;
    if (!peer) {
        peer = GetFirstPeer();
    }
    std::shared_ptr<ConnectionLink> link;
    CodecSettings codec;
    {
        std::lock_guard lock(m_lock);
        link = m_link;
        codec = m_codec;
    }
    if (!peer || !link || peer->busyClosing.load() > 0) {
        return false;
    }
    if (cipherOverride != 0) {
        codec.cipherFlags = cipherOverride;
    }
    if (compressionOverride != 0) {
        codec.compressionFlags = compressionOverride;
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
    // A request made while another waits on this thread (from a window painted during the GUI's wait)
    // hands the reading back to the outer one when it ends.
    struct Claim {
        CSocketConnection& connection;
        ConnectionLink& link;
        const ConnectionLink* const outer;
        const bool held;
        ~Claim() {
            if (held) {
                connection.ReleaseSocket(link);
                t_readingLink = outer;
            }
        }
    } claim{*this, *link, t_readingLink, needsReply && ClaimSocket(*link)};
    if (!SendMessage(*link, *peer, message, codec, needsReply, crcFlag, messageId)) {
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
    AwaitReply(
        *link, *peer, [&] { return link->stopping.load() || arrived(); }, timeoutMs, claim.held);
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

bool CSocketConnection::SendMessage(ConnectionLink& link, PeerContext& peer, const MessageRecord& message,
                                    const CodecSettings& codec, bool needsReply, int crcFlag, std::int32_t& messageId) {
    // A socket that is not connected (any more) fails the send itself: no look at it before every send.
    if (peer.busyClosing.load() > 0 || link.socket == -1) {
        return false;
    }
    std::lock_guard sending(m_sendLock);
    CByteBuffer& pieces = m_sendPieces;
    CByteBuffer& frames = m_sendFrames;
    // A large message's room goes with it.
    struct Trim {
        CByteBuffer& pieces;
        CByteBuffer& frames;
        ~Trim() {
            for (CByteBuffer* buffer : {&pieces, &frames}) {
                if (buffer->GetCapacity() > kKeptFrameBytes) {
                    *buffer = CByteBuffer();
                }
            }
        }
    } trim{pieces, frames};
    if (!EncodeMessagePieces(message, codec, m_largestPiece, pieces, &m_sendCipher)) {
        return false;
    }
    messageId = peer.messageIds.fetch_add(1) + 1;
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
    return SendAll(link, frames.GetData(), frames.GetSize()) == frames.GetSize();
}

bool CSocketConnection::SendRaw(ConnectionLink& link, const void* data, std::uint32_t length) {
    if (link.socket == -1) {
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

std::uint32_t CSocketConnection::SendAll(ConnectionLink& link, const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(link.socket, bytes + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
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
