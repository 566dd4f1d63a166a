#pragma once
// Little-endian 32-bit words at arbitrary (unaligned) positions, as every wire record stores them.

#include <cstdint>

namespace net {

inline std::uint32_t LoadLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline std::int32_t LoadLe32Signed(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadLe32(p));
}

inline void StoreLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

} // namespace net
