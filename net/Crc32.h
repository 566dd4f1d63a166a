#pragma once
// The CRC-32 of IEEE 802.3 (reflected polynomial 0x04C11DB7, initial and final complement) that protects
// every frame.

#include <cstdint>

namespace net {

// 0 for a null pointer or length 0.
std::uint32_t ComputeCrc32(const void* data, std::uint32_t length);
// Continues a running CRC (start with 0) so that a frame can be checked without copying it.
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::uint32_t length);

} // namespace net
