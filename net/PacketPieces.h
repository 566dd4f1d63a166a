#pragma once
// An encoded message travels as pieces [u32 n][n bytes], one piece per frame; every piece but the last
// holds exactly the largest piece size.

#include "net/ByteBuffer.h"

#include <cstdint>
#include <functional>

namespace net {

// Pieces are staged in a fixed area of this size on both ends, so no peer may use larger ones.
inline constexpr std::uint32_t kLargestPiece = 4000;

// Empties the destination and cuts the whole source into pieces; returns their count (0 for an empty
// source). A largest size outside 1..4000 counts as 4000.
std::uint32_t SplitIntoPieces(const CByteBuffer& source, CByteBuffer& destination, std::uint32_t largest);
std::uint32_t SplitIntoPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                              std::uint32_t largest);
// Walks the pieces as JoinPieces does, with its checks and its "packet length error!" line, handing each
// piece to `take`; a `take` that returns false ends the walk unlogged. The piece count, 0 on failure.
std::uint32_t ForEachPiece(const std::uint8_t* source, std::uint32_t length, std::uint32_t largest,
                           const std::function<bool(const std::uint8_t*, std::uint32_t)>& take);
// Empties the destination and joins the pieces; returns their count, 0 on failure (logged). Up to 4
// trailing bytes are ignored.
std::uint32_t JoinPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                         std::uint32_t largest);

} // namespace net
