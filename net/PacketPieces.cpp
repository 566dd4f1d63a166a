/*
 * Cuts an encoded message into length-prefixed pieces and joins such pieces again. Splitting
 * either copies into a second buffer or shifts the data within its own, and both ways give the
 * same layout. Joining leaves the bounds checks to ForEachPiece and only appends what that hands
 * over. Sender and receiver must use the same largest size, or a piece can exceed the receiver's
 * limit.
 */
#include "net/PacketPieces.h"

#include "net/GrowingAppend.h"
#include "net/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace net {

namespace detail {

void LogBadPieceLength(std::int32_t n) {
    WriteLog("packet length error! len = %ld", static_cast<long>(n));
}

} // namespace detail

std::uint32_t SplitIntoPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                              std::uint32_t largest) {
    largest = UsableLargestPiece(largest);
    destination.Clear();
    const std::uint32_t count = PieceCount(length, largest);
    // Summed in 64 bits, since the length words can carry a large message past the 32-bit size
    // checked below.
    const std::uint64_t total = std::uint64_t{length} + 4 * std::uint64_t{count};
    // Room for all of it at once: growing piece by piece would copy what is held again for every piece.
    if (total > 0xFFFFFFFFu || (total > destination.GetCapacity() && destination.Reserve(total) == 0))
        return 0;
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t n = length - offset > largest ? largest : length - offset;
        std::uint8_t word[4];
        StoreLe32(word, n);
        destination.Append(word, 4);
        destination.Append(source + offset, n);
        offset += n;
    }
    // Zero means an empty source here, but the early return above gives zero for lack of room too.
    return count;
}

std::uint32_t SplitIntoPieces(const CByteBuffer& source, CByteBuffer& destination, std::uint32_t largest) {
    return SplitIntoPieces(source.GetData(), source.GetSize(), destination, largest);
}

bool SplitIntoPiecesInPlace(CByteBuffer& buffer, std::uint32_t largest, std::uint32_t* count) {
    largest = UsableLargestPiece(largest);
    if (buffer.GetSize() < 4)
        return false;
    const std::uint32_t length = buffer.GetSize() - 4;
    const std::uint32_t pieces = PieceCount(length, largest);
    if (count != nullptr)
        *count = pieces;
    if (pieces == 0) {
        buffer.Discard(4);
        return true;
    }
    // Piece j moves up by 4 j bytes to make room for the length words in between; from the last piece
    // down, no piece is overwritten before it has moved.
    const std::uint64_t grown = 4 * std::uint64_t{pieces - 1};
    if (std::uint64_t{buffer.GetSize()} + grown > 0xFFFFFFFFu ||
        (buffer.GetSize() + grown > buffer.GetCapacity() && buffer.Reserve(buffer.GetSize() + grown) == 0))
        return false;
    static constexpr std::uint8_t kNone[256] = {};
    // The zeros only raise the buffer's size; the moves below overwrite them.
    for (std::uint64_t added = 0; added < grown;) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof kNone, grown - added));
        buffer.Append(kNone, n);
        added += n;
    }
    // Fetched only now, because Reserve may have moved the storage.
    std::uint8_t* data = buffer.GetData();
    // With length 10 and largest 4, the 14 bytes grow to 22: piece 2 moves from 12 to 20, piece 1
    // from 8 to 12, and piece 0 stays at 4. Piece 1's length word then lands on 8, its old place,
    // so each move must precede its store.
    for (std::uint32_t j = pieces; j-- > 0;) {
        const std::uint32_t from = 4 + j * largest;
        const std::uint32_t n = j + 1 == pieces ? length - j * largest : largest;
        const std::uint32_t to = j * (largest + 4);
        if (j != 0)
            std::memmove(data + to + 4, data + from, n);
        StoreLe32(data + to, n);
    }
    return true;
}

std::uint32_t JoinPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                         std::uint32_t largest) {
    // Kept outside the try so that the handler can still log the size of the piece that failed.
    std::uint32_t last = 0;
    try {
        destination.Clear();
        const std::uint32_t count =
            ForEachPiece(source, length, largest, [&](const std::uint8_t* piece, std::uint32_t n) {
                last = n;
                // An empty piece adds nothing but still counts.
                if (n == 0 || AppendGrowing(destination, piece, n) != 0)
                    return true;
                WriteLog("packet decompose error! len = %ld", static_cast<long>(n));
                return false;
            });
        return count;
    } catch (const std::bad_alloc&) {
        WriteLog("packet decompose error! len = %ld", static_cast<long>(last));
        return 0;
    }
}

} // namespace net
