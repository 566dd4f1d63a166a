#include "net/PacketPieces.h"

#include "net/Endian.h"
#include "net/GrowingAppend.h"
#include "net/Log.h"

#include <new>

namespace net {
namespace {

std::uint32_t UsableLargest(std::uint32_t largest)
{
    return largest == 0 || largest > kLargestPiece ? kLargestPiece : largest;
}

bool AppendPiece(CByteBuffer& destination, const std::uint8_t* piece, std::uint32_t n)
{
    std::uint8_t word[4];
    StoreLe32(word, n);
    if (destination.Append(word, 4) == 0)
        return false;
    return n == 0 || destination.Append(piece, n) != 0;
}

} // namespace

std::uint32_t SplitIntoPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                              std::uint32_t largest)
{
    largest = UsableLargest(largest);
    destination.Clear();
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; offset < length; ++count) {
        const std::uint32_t n = length - offset > largest ? largest : length - offset;
        if (!AppendPiece(destination, source + offset, n))
            return 0;
        offset += n;
    }
    return count;
}

std::uint32_t SplitIntoPieces(const CByteBuffer& source, CByteBuffer& destination, std::uint32_t largest)
{
    return SplitIntoPieces(source.GetData(), source.GetSize(), destination, largest);
}

std::uint32_t ForEachPiece(const std::uint8_t* source, std::uint32_t length, std::uint32_t largest,
                           const std::function<bool(const std::uint8_t*, std::uint32_t)>& take)
{
    largest = UsableLargest(largest);
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; length - offset > 4; ++count) {
        const std::int32_t n = LoadLe32Signed(source + offset);
        offset += 4;
        if (n < 0 || static_cast<std::uint32_t>(n) > largest || static_cast<std::uint32_t>(n) > length - offset) {
            WriteLog("packet length error! len = %ld", static_cast<long>(n));
            return 0;
        }
        if (!take(source + offset, static_cast<std::uint32_t>(n)))
            return 0;
        offset += static_cast<std::uint32_t>(n);
    }
    return count;
}

std::uint32_t JoinPieces(const std::uint8_t* source, std::uint32_t length, CByteBuffer& destination,
                         std::uint32_t largest)
{
    std::uint32_t last = 0;
    try {
        destination.Clear();
        const std::uint32_t count = ForEachPiece(source, length, largest, [&](const std::uint8_t* piece, std::uint32_t n) {
            last = n;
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
