/*
 * Turns a 32-digit hexadecimal INI setting into a 16-byte key, keeping the caller's fallback key
 * when the text is empty or doesn't parse.
 */
#include "net/KeySetting.h"

#include "net/EventLog.h"

#include "platform/core/Ini.h"

#include <string>

namespace net {
namespace {

// The -1 lies outside the digit values 0 to 15, so the caller can tell a bad character by its
// sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseHexKey(std::string_view hex, Key128& key) {
    if (hex.size() != 2 * key.size())
        return false;
    // Collected in a local first: a bad digit halfway through must not leave the caller with a
    // half-replaced key.
    Key128 parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The pair "3f" gives 3 << 4 | 15 = 63.
        parsed[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    key = parsed;
    return true;
}

Key128 LoadKeySetting(const std::string& iniPath, std::string_view section, std::string_view name,
                      const Key128& builtIn) {
    Key128 key = builtIn;
    const std::string text = platform::GetPrivateProfileString(section, name, "", iniPath);
    // The setting is named, never its value: it is the key, or a slip of one.
    if (!text.empty() && !ParseHexKey(text, key))
        LogEvent("[" + std::string(section) + "] " + std::string(name) + " unusable",
                 "not 32 hex digits; the built-in key is used");
    return key;
}

} // namespace net
