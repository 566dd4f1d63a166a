#pragma once
// The receiving half of one peer's frame stream, without sockets: it is fed the bytes as they arrive,
// cuts them into frames, checks each, reassembles the server's pushes and the reply that a request waits
// for, and decodes every message it completes.
//
// Use from the connection:
//   worker thread:     Append() every block read, then Process() once per readable notification; post
//                      each push of `out` to the owner, store each reply (isReply) for the waiting
//                      request, and post the error notice when Process() returns anything but None.
//                      Messages completed before a failing frame are still in `out`.
//   requesting thread: SetExpectedReply(id) before the first frame of a request that needs a reply.
//
// A push or reply that doesn't decode is dropped without an error (its request times out). A bad length
// word loses the framing for good: from then on Process() keeps failing with BadLength and Append() drops
// what it is given; the owner closes the connection.

#include "net/ByteBuffer.h"
#include "net/MessageRecord.h"
#include "net/PacketCodec.h"
#include "net/WireFrame.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace net {

struct ReceivedMessage {
    // A reply answers the request whose message id its descriptor carries; anything else is a push.
    bool isReply = false;
    // Held here, not on the heap: a reply's record moves on to its request as it is.
    RequestDescriptor descriptor;
    MessageRecord record;
};

// What the connection knows and the assembler doesn't: written into every descriptor, used to decode.
struct StreamContext {
    std::int32_t socket = -1;
    std::int32_t connectionId = 0;
    CodecSettings codec;
};

class CFrameAssembler {
public:
    explicit CFrameAssembler(std::uint32_t largestPiece = kLargestPiece);
    CFrameAssembler(const CFrameAssembler&) = delete;
    CFrameAssembler& operator=(const CFrameAssembler&) = delete;

    // Worker thread. False when the bytes can't be held (or the framing is lost).
    bool Append(const void* data, std::uint32_t n);
    // Worker thread. Handles every complete frame buffered, stopping after the first failing one; an
    // incomplete frame waits for more bytes.
    FrameError Process(const StreamContext& context, std::vector<ReceivedMessage>& out);
    FrameError Feed(const void* data, std::uint32_t n, const StreamContext& context, std::vector<ReceivedMessage>& out);
    // Worker thread. Drops every byte not yet handled (the greeting's).
    void DiscardBuffered();
    std::uint32_t GetBufferedSize() const { return m_raw.GetSize(); }

    // Any thread. Empties the reply assembly and waits for the reply to `id` (0: none).
    void SetExpectedReply(std::int32_t id);
    // Any thread. The id waited for (0: none), and the last reply fragment taken.
    std::int32_t GetExpectedReply(std::int32_t* lastFragment = nullptr) const;

private:
    FrameError AcceptFragment(const std::uint8_t* frame, const StreamContext& context,
                              std::vector<ReceivedMessage>& out);
    FrameError AcceptPush(const FragmentHeader& header, const std::uint8_t* frame, const StreamContext& context,
                          std::vector<ReceivedMessage>& out);
    FrameError AcceptReply(const FragmentHeader& header, const std::uint8_t* frame, const StreamContext& context,
                           std::vector<ReceivedMessage>& out);
    void DropPush();

    const std::uint32_t m_largestPiece;
    CByteBuffer m_raw;
    // Keyed afresh for every message it deciphers; kept so that each needn't make its own. Process has one
    // caller at a time.
    CAesCipher m_decipher;
    bool m_framingLost = false;

    CByteBuffer m_push;
    std::int32_t m_pushId = 0;
    std::int32_t m_pushLast = 0;

    mutable std::mutex m_replyLock; // guards the three below
    CByteBuffer m_reply;
    std::int32_t m_expectedReply = 0;
    std::int32_t m_replyLast = 0;
};

} // namespace net
