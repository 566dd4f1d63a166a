#pragma once
// Records from the lobby and the server are structs of fixed-size fields that mirror their bytes. They are
// copied in only when the bytes hold the whole record, and their texts (code page 936, NUL-ended within the
// field) turn into UTF-8 only through the accessors below.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace framework {

// The structs hold their words in native order; this machine's order is the wire's.
static_assert(std::endian::native == std::endian::little, "records are read as little-endian words");

using ConstBytes = std::span<const std::uint8_t>;

// The record at `offset`, or nothing when the bytes end before it does.
template <class T>
std::optional<T> ReadRecord(ConstBytes bytes, std::size_t offset = 0) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T record;
    std::memcpy(&record, bytes.data() + offset, sizeof(T));
    return record;
}

// The 32-bit word that starts `offset` bytes in, 0 when the bytes end before it does.
inline std::int32_t WordAt(ConstBytes bytes, std::size_t offset) {
    return ReadRecord<std::int32_t>(bytes, offset).value_or(0);
}

template <class T>
void AppendRecord(std::vector<std::uint8_t>& out, const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    // resize and copy rather than insert: g++ 12 at -O2 misreads the insert into an empty vector as an
    // overflow (-Wstringop-overflow).
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &record, sizeof(T));
}

// The field's code page 936 bytes up to its first NUL (or its end, when the sender left none).
std::string_view FieldBytes(const char* field, std::size_t size);
std::string FieldToUtf8(const char* field, std::size_t size);
// Writes the text cut to size - 1 bytes at a whole character; the rest of the field is zeroed.
void Utf8ToField(std::string_view utf8, char* field, std::size_t size);

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return FieldToUtf8(field, N);
}
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view utf8) {
    Utf8ToField(utf8, field, N);
}

} // namespace framework
