/*
 * Runs a link over one socket with two threads. ReadLoop matches answers to the Send calls waiting
 * in m_pending and queues incoming messages; DeliveryLoop takes them from the queue, runs the
 * handler and writes its result back. m_mutex guards the shared state and m_changed signals every
 * change to it, so each waiter tests its own condition again on waking.
 */
#include "platform/core/LobbyLinkPeer.h"

#include <sys/socket.h>

#include <chrono>

namespace platform {

CLobbyLinkPeer::CLobbyLinkPeer(UniqueFd fd, Handler handler, ClosedHandler onClosed)
    : m_fd(std::move(fd)), m_handler(std::move(handler)), m_onClosed(std::move(onClosed)) {
    m_open = m_fd.Valid();
    m_delivery = std::thread([this] { DeliveryLoop(); });
    m_reader = std::thread([this] { ReadLoop(); });
}

// Close ends the reader and m_stopping ends the delivery thread. Both joins happen without
// m_mutex, which the threads need to finish, and they wait for a running handler; so the object
// must not be destroyed from either callback.
CLobbyLinkPeer::~CLobbyLinkPeer() {
    Close();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_reader.join();
    m_delivery.join();
}

void CLobbyLinkPeer::Close() {
    std::lock_guard lock(m_mutex);
    if (m_fd.Valid())
        ::shutdown(m_fd.Get(), SHUT_RDWR); // wakes the reader; the descriptor is closed with the object
    m_open = false;
    m_changed.notify_all();
}

bool CLobbyLinkPeer::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool CLobbyLinkPeer::Write(const LinkFrame& frame) {
    const auto bytes = EncodeLinkFrame(frame);
    if (!bytes)
        return false;
    // Keeps frames from Send and DeliveryLoop from mixing on the socket. It is not m_mutex, so the
    // reader can go on taking frames while a write blocks.
    std::lock_guard lock(m_writeMutex);
    return WriteLinkBytes(m_fd.Get(), *bytes);
}

std::optional<std::int64_t> CLobbyLinkPeer::Send(const LinkMessage& message, std::uint32_t timeoutMs) {
    std::uint32_t sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return std::nullopt;
        sequence = m_nextSequence++;
        if (m_nextSequence == 0)
            m_nextSequence = 1;
        // Registered before the write, since a quick answer would otherwise find no entry and be
        // dropped.
        m_pending[sequence] = Pending{};
    }
    const bool written = Write(LinkFrame{LinkFrameKind::Message, sequence, timeoutMs, message});

    std::unique_lock lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A failed write ends the wait at once. An answer that came in before the link closed is still
    // returned, because the result depends on `answered` alone.
    m_changed.wait_until(lock, deadline, [&] { return !written || !m_open || m_pending[sequence].answered; });
    const Pending done = m_pending[sequence];
    // A late answer finds no entry and is dropped.
    m_pending.erase(sequence);
    if (!done.answered)
        return std::nullopt;
    return done.result;
}

namespace {

std::size_t HeldBytes(const LinkFrame& frame) {
    return sizeof frame + (frame.message.copyData ? frame.message.copyData->bytes.size() : 0);
}

} // namespace

void CLobbyLinkPeer::ReadLoop() {
    bool flooded = false;
    while (auto frame = ReadLinkFrame(m_fd.Get())) {
        std::lock_guard lock(m_mutex);
        if (frame->kind == LinkFrameKind::Answer) {
            const auto it = m_pending.find(frame->sequence);
            if (it != m_pending.end()) {
                it->second.answered = true;
                it->second.result = frame->message.lParam;
            }
        } else {
            const std::size_t bytes = HeldBytes(*frame);
            // With 256 messages queued, the next one breaks the link. Answers are never counted,
            // as they are not queued.
            if (m_incoming.size() >= kMaxUnreadFrames || m_incomingBytes + bytes > kMaxUnreadBytes) {
                flooded = true;
                break;
            }
            m_incomingBytes += bytes;
            m_incoming.push_back(std::move(*frame));
        }
        m_changed.notify_all();
    }
    {
        std::lock_guard lock(m_mutex);
        if (flooded) {
            // Unread messages of a broken lobby are not delivered after it is dropped.
            ::shutdown(m_fd.Get(), SHUT_RDWR);
            m_incoming.clear();
            m_incomingBytes = 0;
        }
        m_open = false;
        m_changed.notify_all();
    }
    // Called with m_mutex released, so the callback may use IsOpen or Close. It also runs after
    // our own Close.
    if (m_onClosed)
        m_onClosed();
}

void CLobbyLinkPeer::DeliveryLoop() {
    for (;;) {
        LinkFrame frame;
        {
            std::unique_lock lock(m_mutex);
            // Once the link is closed, queued messages stay undelivered and the thread sleeps
            // until m_stopping is set.
            m_changed.wait(lock, [&] { return m_stopping || (!m_incoming.empty() && m_open); });
            if (m_stopping)
                return;
            frame = std::move(m_incoming.front());
            m_incoming.pop_front();
            m_incomingBytes -= HeldBytes(frame);
        }
        // Repeats the sender's sequence number, by which its Send finds the waiting entry. The two
        // ends number their messages separately; the frame kind keeps them apart.
        LinkFrame answer{LinkFrameKind::Answer, frame.sequence, 0, {}};
        answer.message.lParam = m_handler ? m_handler(std::move(frame.message), frame.timeoutMs) : 0;
        Write(answer);
    }
}

} // namespace platform
