/*
 * Cuts delimited text in place and appends or copies text for callers that own the buffers,
 * without allocating except where the hex string grows.
 */
#include "net/TextUtil.h"

#include <cstring>

namespace net {

int SplitFields(char* text, char** fields, int max, char** rest) {
    if (rest != nullptr)
        *rest = nullptr;
    if (text == nullptr)
        return 0;
    const int limit = max < 1 ? 1 : max;
    int count = 0;
    char* cursor = text;
    for (;;) {
        // Empty fields count too: "a||b" gives "a", "" and "b", and an empty text gives one empty
        // field.
        fields[count++] = cursor;
        char* bar = std::strchr(cursor, '|');
        if (bar == nullptr)
            return count;
        *bar = '\0';
        cursor = bar + 1;
        if (count == limit) {
            // With max 2, "a|b|c" leaves "c" in rest, while "a|b|" leaves it null, just as "a|b"
            // does.
            if (*cursor != '\0' && rest != nullptr)
                *rest = cursor;
            return count;
        }
    }
}

void BytesToHex(const void* data, int length, std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (data == nullptr || length <= 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    text.reserve(text.size() + static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        // The bytes are unsigned, so the shift yields 0 to 15: 0xAF becomes "af".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
}

void CopyStringBounded(char* destination, const char* source, int n) {
    if (destination == nullptr || source == nullptr || n < -1)
        return;
    if (n == -1)
        std::strcpy(destination, source);
    else
        std::strncpy(destination, source, static_cast<std::size_t>(n));
}

} // namespace net
