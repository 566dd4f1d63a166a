#pragma once
// Card lists written the way a player reads them: "7h Ks Td 2c sj bj" (d diamonds, c clubs, h hearts,
// s spades; T for the "10"; sj and bj the small and big joker), so test tables show the hands they test.

#include "rules/Cards.h"

#include <string_view>
#include <vector>

namespace rules::test {

// The id of one card name; throws std::invalid_argument for a name that is no card.
int Card(std::string_view name);
std::vector<int> Cards(std::string_view names);

// The cards at the front of a list of n entries, the rest -1.
HandList Hand(std::string_view names);
PlayList Play(std::string_view names);

} // namespace rules::test
