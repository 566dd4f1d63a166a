#include "net/Crc32.h"

#include <array>
#include <cstddef>

namespace net {
namespace {

// Slicing by sixteen: table k holds the CRC of a byte followed by k zero bytes, so that sixteen bytes cost
// sixteen independent look-ups and no per-byte shifts. A frame's CRC is over a few dozen to a few thousand bytes; the
// byte-wise and braided loops of general libraries spend more on their set-up than such a frame costs.
using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::uint32_t byte = 0; byte < 256; ++byte)
            tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFF];
    return tables;
}

constexpr Tables kTables = MakeTables();

} // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::uint32_t length) {
    if (data == nullptr || length == 0)
        return crc;
    const auto* p = static_cast<const std::uint8_t*>(data);
    crc = ~crc;
    for (; length >= 16; length -= 16, p += 16) {
        const std::uint32_t low = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        crc = kTables[15][low & 0xFF] ^ kTables[14][(low >> 8) & 0xFF] ^ kTables[13][(low >> 16) & 0xFF] ^
              kTables[12][low >> 24] ^ kTables[11][p[4]] ^ kTables[10][p[5]] ^ kTables[9][p[6]] ^ kTables[8][p[7]] ^
              kTables[7][p[8]] ^ kTables[6][p[9]] ^ kTables[5][p[10]] ^ kTables[4][p[11]] ^ kTables[3][p[12]] ^
              kTables[2][p[13]] ^ kTables[1][p[14]] ^ kTables[0][p[15]];
    }
    if (length >= 8) {
        const std::uint32_t low = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
              kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        length -= 8;
        p += 8;
    }
    for (; length != 0; --length, ++p)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return ~crc;
}

std::uint32_t ComputeCrc32(const void* data, std::uint32_t length) {
    return UpdateCrc32(0, data, length);
}

} // namespace net
