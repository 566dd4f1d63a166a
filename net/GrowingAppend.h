#pragma once
// Appending with doubling growth, for buffers that collect one whole message block by block: the byte
// buffer's own growth by granules would copy everything held once per block, which turns a large message
// into quadratic work.

#include "net/ByteBuffer.h"

#include <algorithm>
#include <cstdint>

namespace net {

inline std::uint32_t AppendGrowing(CByteBuffer& buffer, const void* source, std::uint32_t n) {
    const std::uint64_t needed = std::uint64_t{buffer.GetSize()} + n;
    if (needed > buffer.GetCapacity())
        buffer.Reserve(std::max<std::uint64_t>(needed, std::uint64_t{buffer.GetCapacity()} * 2));
    return buffer.Append(source, n);
}

} // namespace net
