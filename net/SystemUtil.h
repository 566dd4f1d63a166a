#pragma once
// What the runtime asks of the operating system: its version word, random bytes and ids, and two small
// powers-of-two helpers.

#include <cstddef>
#include <cstdint>
#include <span>

namespace net {

// Version flag bits. A word below kVersionNt4 (16) means the old family, which can't tell a socket's
// connect time and scrolls the chat differently.
inline constexpr std::uint32_t kVersionWin32s = 0x1;
inline constexpr std::uint32_t kVersion95 = 0x2;
inline constexpr std::uint32_t kVersion98 = 0x4;
inline constexpr std::uint32_t kVersionMe = 0x8;
inline constexpr std::uint32_t kVersionNt4 = 0x10;
inline constexpr std::uint32_t kVersionNt50 = 0x20;
inline constexpr std::uint32_t kVersionNt51 = 0x40;
inline constexpr std::uint32_t kVersionNt60 = 0x80;
inline constexpr std::uint32_t kVersionNt61 = 0x100;
inline constexpr std::uint32_t kVersionNtLater = 0x10000000;
inline constexpr std::uint32_t kProductWorkstation = 0x20000;
inline constexpr std::uint32_t kProductDomainController = 0x80000;
inline constexpr std::uint32_t kProductServer = 0x40000;
inline constexpr std::uint32_t kProductWorkstationRegistry = 0x10000;

// This system is of the modern family: the word is always 16 or more. Returns 1.
int GetWindowsVersionFlags(std::uint32_t& word);

// 1 when all n bytes came from the kernel's random source, 0 when it failed (the buffer may be partly
// filled then).
int FillRandomBytes(void* buffer, std::size_t n);

// An empty text (first byte zero) receives 30 lowercase hexadecimal digits and a terminator: returns 1.
// A text that is not empty, or a buffer shorter than 31 bytes, is left alone: returns 0.
int MakeRandomIdIfEmpty(std::span<char> text);

// How often n can be halved while above 1 (0 for n <= 1).
int FloorLog2(std::int64_t n);
// 2 to the power n; 1 for n <= 0, and 0 where the result would not fit 32 bits (n >= 32).
std::uint32_t PowerOfTwo(int n);

} // namespace net
