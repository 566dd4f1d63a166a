#pragma once
// The program's 128-bit keys (the packet key, the lobby key, the allow-list key) are settings: 32
// hexadecimal digits under a section and a name of an INI file, with a built-in key where the file, the
// name or a well-formed value is missing. The keys are never logged or shown.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

using Key128 = std::array<std::uint8_t, 16>;

// Exactly 32 hexadecimal digits (either case); false leaves `key` alone.
bool ParseHexKey(std::string_view hex, Key128& key);
// The key at `section`/`name` of the INI at `iniPath`, else `builtIn`.
Key128 LoadKeySetting(const std::string& iniPath, std::string_view section, std::string_view name,
                      const Key128& builtIn);

} // namespace net
