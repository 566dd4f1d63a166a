#pragma once
// The method words of the codec stages and the direction flags of their primitives.

#include <cstdint>

namespace net {

inline constexpr std::uint32_t kCipherAes = 0x100;
inline constexpr std::uint32_t kCompressZlib = 0x400;

inline constexpr std::uint32_t kStageForward = 1; // compress / encrypt / wrap a stage
inline constexpr std::uint32_t kStageReverse = 2; // decompress / decrypt / unwrap a stage

// Nothing a peer sends may make one message grow past this, in fragments or by inflation.
inline constexpr std::uint32_t kMaxMessageBytes = 16u * 1024 * 1024;

} // namespace net
