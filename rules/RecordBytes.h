#pragma once
// Records cross the process boundary as little-endian 32-bit words at fixed offsets. The table's fills and
// the operations that read a result go through these views, which never touch a byte outside the record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace rules {

using RecordBytes = std::span<std::uint8_t>;
using ConstRecordBytes = std::span<const std::uint8_t>;

// 0 for a word that does not lie wholly inside the record.
inline int ReadRecordInt(ConstRecordBytes record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 4)
        return 0;
    const std::uint8_t* p = record.data() + offset;
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<int>(v);
}

// A word that would not fit is dropped.
inline void WriteRecordInt(RecordBytes record, std::size_t offset, int value) {
    if (offset > record.size() || record.size() - offset < 4)
        return;
    const auto v = static_cast<std::uint32_t>(value);
    std::uint8_t* p = record.data() + offset;
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline void WriteRecordInts(RecordBytes record, std::size_t offset, const int* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        WriteRecordInt(record, offset + 4 * i, values[i]);
}

// Copies up to `field` bytes of already cut text; the rest of the field is zeroed.
inline void WriteRecordText(RecordBytes record, std::size_t offset, std::size_t field, std::string_view text) {
    if (offset > record.size() || record.size() - offset < field)
        return;
    std::memset(record.data() + offset, 0, field);
    std::memcpy(record.data() + offset, text.data(), text.size() < field ? text.size() : field);
}

inline void ZeroRecord(RecordBytes record, std::size_t size) {
    std::memset(record.data(), 0, size < record.size() ? size : record.size());
}

} // namespace rules
