#pragma once
// The AES-128 key of the packet cipher, shared with the game server. It is a setting of the program's INI,
// section "NET", key "PacketKey", as 32 hexadecimal digits; without a usable value the built-in key
// serves. The key is never logged or shown.

#include "net/KeySetting.h"

#include <string>
#include <string_view>

namespace net {

using PacketKey = Key128;

inline constexpr std::string_view kPacketKeySection = "NET";
inline constexpr std::string_view kPacketKeyName = "PacketKey";
inline constexpr int kPacketKeyBits = 128;

const PacketKey& DefaultPacketKey();
// The key of the INI at `iniPath`; the default when the file, the key or a well-formed value is missing.
PacketKey LoadPacketKey(const std::string& iniPath);

} // namespace net
