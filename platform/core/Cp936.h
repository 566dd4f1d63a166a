#pragma once
// Code page 936 is the text of the wire and of the INI, skin and lobby files; inside the program every text
// is UTF-8. These are the only places where one turns into the other.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A byte that starts no valid character becomes U+FFFD and decoding goes on with the next byte.
std::string Cp936ToUtf8(std::string_view cp936);
// A character that code page 936 lacks, or a byte that is not valid UTF-8, becomes '?' (the Windows
// default character), so the result never grows a hole where a field separator could hide.
std::string Utf8ToCp936(std::string_view utf8);
// The longest front of the text that fits maxBytes without splitting a double-byte character; a lead
// byte left dangling at the very end of the text is dropped as well.
std::string CutCp936(std::string_view cp936, std::size_t maxBytes);
std::string Utf8ToCp936Bounded(std::string_view utf8, std::size_t maxBytes);

// True for the first byte of a double-byte character.
constexpr bool IsCp936LeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace platform
