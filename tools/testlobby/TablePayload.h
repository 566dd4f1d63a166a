#pragma once
// The table data the test lobby hands over: the own user at the seat it was given and two more players.

#include "LobbyOptions.h"

#include <cstdint>
#include <vector>

namespace tools {

std::vector<std::uint8_t> BuildTablePayload(const LobbyOptions& options);

} // namespace tools
