#include "net/KeySetting.h"

#include "platform/core/Ini.h"

namespace net {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseHexKey(std::string_view hex, Key128& key)
{
    if (hex.size() != 2 * key.size())
        return false;
    Key128 parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    key = parsed;
    return true;
}

Key128 LoadKeySetting(const std::string& iniPath, std::string_view section, std::string_view name,
                      const Key128& builtIn)
{
    Key128 key = builtIn;
    ParseHexKey(platform::GetPrivateProfileString(section, name, "", iniPath), key);
    return key;
}

} // namespace net
