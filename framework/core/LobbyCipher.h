#pragma once
// The lobby's data arrives enciphered with AES-128 in ECB mode under the lobby key, a key the lobby and
// the client share. It is a setting of the game INI, section "LOBBY", key "LobbyKey", as 32 hexadecimal
// digits; without a usable value the built-in key serves. The key is never logged or shown.

#include "framework/core/WireRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

using LobbyKey = std::array<std::uint8_t, 16>;

inline constexpr std::string_view kLobbyKeySection = "LOBBY";
inline constexpr std::string_view kLobbyKeyName = "LobbyKey";

const LobbyKey& DefaultLobbyKey();
// The key of the INI at `iniPath`; the default when the file, the key or a well-formed value is missing.
LobbyKey LoadLobbyKey(const std::string& iniPath);

// The plain bytes of the enciphered data's whole blocks (a trailing partial block is left out); empty on
// failure.
std::vector<std::uint8_t> DecipherLobbyData(const LobbyKey& key, ConstBytes data);
// The lobby's side: the data zero-padded into whole blocks (always at least one more).
std::vector<std::uint8_t> EncipherLobbyData(const LobbyKey& key, ConstBytes plain);

} // namespace framework
