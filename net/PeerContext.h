#pragma once
// What a connection keeps for each peer it talks to (a client connection has exactly one): the frame
// stream being received, the reply a request waits for, and the counters of what it sends.

#include "net/FrameAssembler.h"
#include "net/MessageRecord.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace net {

struct PeerContext {
    // Above 0: the connection is closing and no new request may start on this peer.
    std::atomic<int> busyClosing{0};

    // Worker thread, apart from the expected reply id, which has a lock of its own inside.
    CFrameAssembler assembler;

    // Guards the four below. A reply is kept only for the request that is waiting for exactly its
    // message id, so a late reply can never answer a later request.
    std::mutex replyLock;
    std::int32_t waitingId = 0; // 0: nobody waits
    bool replyStored = false;
    MessageRecord reply;
    bool greeted = false;

    std::atomic<std::int32_t> messageIds{0}; // the first message gets 1
    std::atomic<std::uint32_t> fragmentSerials{0}; // the first frame gets 1

    explicit PeerContext(std::uint32_t largestPiece) : assembler(largestPiece) {}
};

} // namespace net
