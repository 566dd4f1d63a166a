#include "net/PacketKey.h"

#include "net/EventLog.h"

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

const PacketKey& DefaultPacketKey()
{
    static constexpr PacketKey key = {0x5b, 0x1e, 0x93, 0xc4, 0x07, 0xa8, 0x6d, 0xf2,
                                      0x31, 0xbe, 0x49, 0x80, 0xd7, 0x2c, 0x65, 0x1a};
    return key;
}

bool ParsePacketKey(std::string_view hex, PacketKey& key)
{
    if (hex.size() != 2 * key.size())
        return false;
    PacketKey parsed{};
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

PacketKey LoadPacketKey(const std::string& iniPath)
{
    PacketKey key = DefaultPacketKey();
    const std::string text = platform::GetPrivateProfileString(kPacketKeySection, kPacketKeyName, "", iniPath);
    // The setting is named, never its value: it is the key, or a slip of one.
    if (!text.empty() && !ParsePacketKey(text, key))
        LogEvent("[NET] PacketKey unusable", "not 32 hex digits; the built-in key is used");
    return key;
}

} // namespace net
