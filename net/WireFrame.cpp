#include "net/WireFrame.h"

#include "net/Crc32.h"
#include "net/Endian.h"

#include <cstring>

namespace net {
namespace {

// Frame offsets of the two CRC words, which count as zero while the CRC is computed.
constexpr std::uint32_t kCrcFlagOffset = 4 + 8;
constexpr std::uint32_t kCrcWordsEnd = 4 + 16;

// The words are taken as zero in a copy of the frame's start, so that the CRC runs in two calls rather
// than three: each call has a fixed cost that counts on frames of a few dozen bytes.
std::uint32_t FrameCrc(const std::uint8_t* frame, std::uint32_t total) {
    std::uint8_t start[kCrcWordsEnd] = {};
    std::memcpy(start, frame, kCrcFlagOffset);
    return UpdateCrc32(UpdateCrc32(0, start, kCrcWordsEnd), frame + kCrcWordsEnd, total - kCrcWordsEnd);
}

} // namespace

FragmentHeader FragmentHeader::Read(const std::uint8_t* in) {
    FragmentHeader h;
    h.kind = LoadLe32Signed(in);
    h.serial = LoadLe32(in + 4);
    h.crcFlag = LoadLe32(in + 8);
    h.crc = LoadLe32(in + 12);
    h.messageId = LoadLe32Signed(in + 24);
    h.index = LoadLe32Signed(in + 28);
    h.last = LoadLe32(in + 32);
    h.needsReply = LoadLe32(in + 40);
    return h;
}

void FragmentHeader::Write(std::uint8_t* out) const {
    for (std::uint32_t i = 0; i < kFragmentHeaderSize; i += 4)
        StoreLe32(out + i, 0);
    StoreLe32(out, static_cast<std::uint32_t>(kind));
    StoreLe32(out + 4, serial);
    StoreLe32(out + 8, crcFlag);
    StoreLe32(out + 12, crc);
    StoreLe32(out + 24, static_cast<std::uint32_t>(messageId));
    StoreLe32(out + 28, static_cast<std::uint32_t>(index));
    StoreLe32(out + 32, last);
    StoreLe32(out + 40, needsReply);
}

const char* FrameErrorName(FrameError error) {
    switch (error) {
    case FrameError::None:
        return "none";
    case FrameError::BadLength:
        return "bad length";
    case FrameError::BadCrc:
        return "bad crc";
    case FrameError::BadKind:
        return "bad kind";
    case FrameError::BadId:
        return "bad id";
    case FrameError::UnexpectedReply:
        return "unexpected reply";
    case FrameError::ReplyAhead:
        return "reply ahead";
    case FrameError::ReplyGap:
        return "reply gap";
    case FrameError::TooLarge:
        return "too large";
    }
    return "?";
}

void WriteFrame(const FragmentHeader& header, const std::uint8_t* piece, std::uint32_t length, bool withCrc,
                CByteBuffer& out) {
    const std::uint32_t start = out.GetSize();
    const std::uint32_t total = kFrameOverhead + length;
    out.Reserve(std::uint64_t{start} + total);
    std::uint8_t head[kFrameOverhead];
    StoreLe32(head, length + kFragmentHeaderSize + 4);
    FragmentHeader plain = header;
    plain.crcFlag = 0;
    plain.crc = 0;
    plain.Write(head + 4);
    StoreLe32(head + 4 + kFragmentHeaderSize, length);
    out.Append(head, kFrameOverhead);
    if (length != 0)
        out.Append(piece, length);
    if (withCrc) {
        // Both CRC words are still 0 here, as the CRC wants them.
        std::uint8_t* frame = out.GetData(start);
        StoreLe32(frame + 4 + 12, ComputeCrc32(frame, total));
        StoreLe32(frame + kCrcFlagOffset, 1);
    }
}

FrameError ValidateFrame(const std::uint8_t* frame, std::uint32_t n, std::uint32_t largest) {
    if (n < kMinFrameLength || n > MaxFrameLength(largest) || LoadLe32(frame) != n ||
        LoadLe32(frame + 4 + kFragmentHeaderSize) != n - kFragmentHeaderSize - 4)
        return FrameError::BadLength;
    if (LoadLe32(frame + kCrcFlagOffset) != 0 && LoadLe32(frame + 4 + 12) != FrameCrc(frame, n + 4))
        return FrameError::BadCrc;
    return FrameError::None;
}

namespace {

// Checks the pieces whole before a serial is taken, so that malformed pieces leave nothing half sent,
// then hands every frame's header and piece to `write` in order. The piece count, 0 when malformed.
template <class Write>
std::uint32_t ForEachFragment(const CByteBuffer& pieces, std::int32_t messageId, bool needsReply,
                              std::atomic<std::uint32_t>& serialCounter, Write&& write) {
    const std::uint8_t* data = pieces.GetData();
    const std::uint32_t size = pieces.GetSize();
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; size - offset > 4; ++count) {
        const std::uint32_t length = LoadLe32(data + offset);
        if (length > size - offset - 4)
            return 0;
        offset += 4 + length;
    }
    if (count == 0)
        return 0;
    FragmentHeader header;
    header.kind = kFragmentRequest;
    header.messageId = messageId;
    header.needsReply = needsReply ? 1 : 0;
    for (std::uint32_t offset = 0; size - offset > 4;) {
        const std::uint32_t length = LoadLe32(data + offset);
        const std::uint8_t* piece = data + offset + 4;
        offset += 4 + length;
        header.serial = serialCounter.fetch_add(1) + 1;
        header.index += 1;
        header.last = size - offset <= 4 ? 1 : 0;
        write(header, piece, length);
    }
    return count;
}

} // namespace

bool BuildFragmentFrames(const CByteBuffer& pieces, std::int32_t messageId, bool needsReply, bool withCrc,
                         std::atomic<std::uint32_t>& serialCounter, std::vector<CByteBuffer>& frames) {
    frames.clear();
    return ForEachFragment(pieces, messageId, needsReply, serialCounter,
                           [&](const FragmentHeader& header, const std::uint8_t* piece, std::uint32_t length) {
                               frames.emplace_back();
                               WriteFrame(header, piece, length, withCrc, frames.back());
                           }) != 0;
}

bool BuildFragmentStream(const CByteBuffer& pieces, std::int32_t messageId, bool needsReply, bool withCrc,
                         std::atomic<std::uint32_t>& serialCounter, CByteBuffer& stream) {
    stream.Discard(stream.GetSize());
    // Each piece gains the frame's N word and header in place of its own length word.
    const std::uint64_t pieceCount = pieces.GetSize() / (std::uint64_t{kLargestPiece} + 4) + 1;
    stream.Reserve(pieces.GetSize() + pieceCount * (kFrameOverhead - 4));
    return ForEachFragment(pieces, messageId, needsReply, serialCounter,
                           [&](const FragmentHeader& header, const std::uint8_t* piece, std::uint32_t length) {
                               WriteFrame(header, piece, length, withCrc, stream);
                           }) != 0;
}

} // namespace net
