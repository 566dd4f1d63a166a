#pragma once
// The table data the test lobby hands over: the own user at the seat it was given and two more players;
// and, when the client asks for a player's details, that player's record as the lobby keeps it.

#include "LobbyOptions.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tools {

std::vector<std::uint8_t> BuildTablePayload(const LobbyOptions& options);
// The one-record payload of the player-details kind for a user of the table; nothing for anybody else.
std::optional<std::vector<std::uint8_t>> BuildPlayerDetails(const LobbyOptions& options, std::int32_t userId);

} // namespace tools
