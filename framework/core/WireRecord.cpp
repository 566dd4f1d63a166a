/*
 * Converts fixed-size text fields to UTF-8 and back, tolerating a missing terminator when reading
 * and leaving one when writing.
 */
#include "framework/core/WireRecord.h"

#include "platform/core/Cp936.h"

namespace framework {

std::string_view FieldBytes(const char* field, std::size_t size) {
    const void* nul = std::memchr(field, 0, size);
    return {field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size};
}

std::string FieldToUtf8(const char* field, std::size_t size) {
    return platform::Cp936ToUtf8(FieldBytes(field, size));
}

void Utf8ToField(std::string_view utf8, char* field, std::size_t size) {
    std::memset(field, 0, size);
    // For size 0, size - 1 would wrap to the largest std::size_t and lift the bound.
    if (size == 0)
        return;
    const std::string cp936 = platform::Utf8ToCp936Bounded(utf8, size - 1);
    std::memcpy(field, cp936.data(), cp936.size());
}

} // namespace framework
