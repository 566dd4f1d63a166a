#pragma once
// An encoded message travels as pieces [u32 n][n bytes], one piece per frame; every piece but the last
// holds exactly the largest piece size.

#include "net/ByteBuffer.h"
#include "net/Endian.h"

#include <cstdint>

namespace net {

// Pieces are staged in a fixed area of this size on both ends, so no peer may use larger ones.
inline constexpr std::uint32_t kLargestPiece = 4000;

// A largest size outside 1..4000 counts as 4000.
constexpr std::uint32_t UsableLargestPiece(std::uint32_t largest) {
    return largest == 0 || largest > kLargestPiece ? kLargestPiece : largest;
}

// How many pieces `length` bytes make (0 for none).
constexpr std::uint32_t PieceCount(std::uint32_t length, std::uint32_t largest) {
    largest = UsableLargestPiece(largest);
    return length / largest + (length % largest != 0 ? 1 : 0);
}

// Empties the destination and cuts the whole source into pieces; returns their count (0 for an empty
// source).
std::uint32_t SplitIntoPieces(const CByteBuffer& source, CByteBuffer& destination, std::uint32_t largest);
std::uint32_t SplitIntoPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                              std::uint32_t largest);
// The same cut without a second buffer: buffer[4, end) is the source, and the 4 bytes in front of it are
// room for the first length word. The buffer then holds the pieces alone. False when they can't be held.
bool SplitIntoPiecesInPlace(CByteBuffer& buffer, std::uint32_t largest, std::uint32_t* count = nullptr);

namespace detail {
// Logs "packet length error!" for a length word that doesn't fit.
void LogBadPieceLength(std::int32_t n);
} // namespace detail

// Walks the pieces as JoinPieces does, with its checks and its "packet length error!" line, handing each
// piece to `take(piece, n)`; a `take` that returns false ends the walk unlogged. The piece count, 0 on
// failure.
template <class Take>
std::uint32_t ForEachPiece(const std::uint8_t* source, std::uint32_t length, std::uint32_t largest, Take&& take) {
    largest = UsableLargestPiece(largest);
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; length - offset > 4; ++count) {
        const std::int32_t n = LoadLe32Signed(source + offset);
        offset += 4;
        if (n < 0 || static_cast<std::uint32_t>(n) > largest || static_cast<std::uint32_t>(n) > length - offset) {
            detail::LogBadPieceLength(n);
            return 0;
        }
        if (!take(source + offset, static_cast<std::uint32_t>(n)))
            return 0;
        offset += static_cast<std::uint32_t>(n);
    }
    return count;
}

// Empties the destination and joins the pieces; returns their count, 0 on failure (logged). Up to 4
// trailing bytes are ignored.
std::uint32_t JoinPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                         std::uint32_t largest);

} // namespace net
