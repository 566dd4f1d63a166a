#pragma once
// One end of a connected lobby link. Messages from the other end are handed, one at a time and in their
// order, to the handler on a delivery thread of the link, and its result goes back as the answer; a reader
// thread keeps taking frames meanwhile, so an answer we wait for is never stuck behind a message the
// handler is still busy with.

#include "platform/core/LobbyLinkSocket.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

class CLobbyLinkPeer {
public:
    // What may wait for the handler at once. A lobby never has more than a few messages in flight (each
    // waits for its answer); one that piles up more while our handler is held up is broken or hostile,
    // and the link is dropped rather than letting it choose how much memory we hold.
    static constexpr std::size_t kMaxUnreadFrames = 256;
    static constexpr std::size_t kMaxUnreadBytes = 8u << 20;

    // Called on the delivery thread with each incoming message and the time its sender waits.
    using Handler = std::function<std::int64_t(LinkMessage message, std::uint32_t senderTimeoutMs)>;
    // Called once, on the reader thread, when the other end has gone or the link broke.
    using ClosedHandler = std::function<void()>;

    CLobbyLinkPeer(UniqueFd fd, Handler handler, ClosedHandler onClosed = {});
    ~CLobbyLinkPeer();
    CLobbyLinkPeer(const CLobbyLinkPeer&) = delete;
    CLobbyLinkPeer& operator=(const CLobbyLinkPeer&) = delete;

    // Sends and waits for the answer: nothing when the time ran out or the link is gone.
    std::optional<std::int64_t> Send(const LinkMessage& message, std::uint32_t timeoutMs);
    bool IsOpen() const;
    // Ends the link from this side; the other end sees it close. Sends in flight give up at once.
    void Close();

private:
    struct Pending {
        bool answered = false;
        std::int64_t result = 0;
    };

    void ReadLoop();
    void DeliveryLoop();
    bool Write(const LinkFrame& frame);

    UniqueFd m_fd;
    Handler m_handler;
    ClosedHandler m_onClosed;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_stopping = false;
    std::uint32_t m_nextSequence = 1;
    std::map<std::uint32_t, Pending> m_pending;
    std::deque<LinkFrame> m_incoming;
    std::size_t m_incomingBytes = 0;

    std::mutex m_writeMutex;
    std::thread m_reader;
    std::thread m_delivery;
};

} // namespace platform
