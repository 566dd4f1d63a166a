#pragma once
// Reading and making the little-endian words and NUL-ended texts of wire records in tests.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// 0 past the end, so that a short record fails the comparison instead of the test.
inline std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The field's bytes up to its first NUL; empty when the field lies past the end.
inline std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
    if (offset + size > bytes.size())
        return {};
    const char* field = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(field, strnlen(field, size));
}

inline std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::size_t at = 0;
    for (const std::int32_t word : words) {
        std::memcpy(bytes.data() + at, &word, 4);
        at += 4;
    }
    return bytes;
}

} // namespace testsupport
