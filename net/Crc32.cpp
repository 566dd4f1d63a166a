#include "net/Crc32.h"

#include <zlib.h>

namespace net {

// zlib's crc32 is this very CRC (same reflected polynomial, initial value and final complement).
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::uint32_t length) {
    if (data == nullptr || length == 0)
        return crc;
    return static_cast<std::uint32_t>(::crc32(crc, static_cast<const Bytef*>(data), length));
}

std::uint32_t ComputeCrc32(const void* data, std::uint32_t length) {
    return UpdateCrc32(0, data, length);
}

} // namespace net
