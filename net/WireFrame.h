#pragma once
// One frame on the wire: [u32 N][52-byte fragment header][u32 L][L bytes of one piece], N = 56 + L. With
// the CRC flag set, the CRC word holds the CRC-32 of the whole frame (N word included) computed while the
// CRC flag and CRC words are 0.

#include "net/ByteBuffer.h"
#include "net/PacketPieces.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace net {

inline constexpr std::uint32_t kFragmentHeaderSize = 52;
inline constexpr std::uint32_t kFrameOverhead = 4 + kFragmentHeaderSize + 4; // N, header, L
inline constexpr std::uint32_t kMinFrameLength = kFragmentHeaderSize + 4 + 1; // N of a 1-byte piece

inline constexpr std::int32_t kFragmentRequest = 1; // a request, or a push from the server
inline constexpr std::int32_t kFragmentReply = 2;

struct FragmentHeader {
    std::int32_t kind = 0;
    std::uint32_t serial = 0;
    std::uint32_t crcFlag = 0;
    std::uint32_t crc = 0;
    std::int32_t messageId = 0;
    std::int32_t index = 0; // 1, 2, 3 ... within the message
    std::uint32_t last = 0; // 1 on the message's last fragment
    std::uint32_t needsReply = 0;

    static FragmentHeader Read(const std::uint8_t* in); // 52 bytes
    void Write(std::uint8_t* out) const; // 52 bytes, reserved words 0
};

// The largest N for a largest piece size (4056 for 4000).
constexpr std::uint32_t MaxFrameLength(std::uint32_t largest) {
    return largest + kFragmentHeaderSize + 4;
}

enum class FrameError : std::uint8_t {
    None,
    BadLength, // N outside kMinFrameLength..MaxFrameLength, or an L word other than N - 56
    BadCrc,
    BadKind, // neither a request/push nor a reply
    BadId, // message id or fragment index of 0 or less
    UnexpectedReply, // a reply fragment while no request waits for one
    ReplyAhead, // a reply to a later request than the one waiting
    ReplyGap, // a reply fragment skipped one
    TooLarge, // the message would pass kMaxMessageBytes
};

const char* FrameErrorName(FrameError error);

// Appends one frame for the piece to `out`. With `withCrc` the CRC word and flag are filled in.
void WriteFrame(const FragmentHeader& header, const std::uint8_t* piece, std::uint32_t length, bool withCrc,
                CByteBuffer& out);

// `frame` points at the N word and holds N + 4 bytes: checks N, the L word and (when flagged) the CRC.
FrameError ValidateFrame(const std::uint8_t* frame, std::uint32_t n, std::uint32_t largest = kLargestPiece);

// One frame per piece of an encoded message (SplitIntoPieces), in order: kind 1, fragment index 1, 2, ...,
// the last flag on the final one, each taking the next serial (++serialCounter). False, with `frames`
// emptied, when the pieces are malformed or empty.
bool BuildFragmentFrames(const CByteBuffer& pieces, std::int32_t messageId, bool needsReply, bool withCrc,
                         std::atomic<std::uint32_t>& serialCounter, std::vector<CByteBuffer>& frames);
// The same frames back to back in one buffer, so that a message leaves in one send.
bool BuildFragmentStream(const CByteBuffer& pieces, std::int32_t messageId, bool needsReply, bool withCrc,
                         std::atomic<std::uint32_t>& serialCounter, CByteBuffer& stream);

} // namespace net
