#pragma once
// Automatic play of the own turn: which cards the client puts down for the player, switched on by the
// button or by repeated time-outs. The choice is made on the card area, where it leaves the chosen cards
// raised, and the view then plays them or passes.

#include "client/CardArea.h"

#include <functional>

namespace client {

// Once the banker is known, the two chairs that are not the banker play together.
bool IsPartnerPlay(bool bankerKnown, int ownChair, int banker, int chair);

enum class AutoTurn { Play, Pass };

// The own turn played automatically. A free lead puts the lead card out; against another's play the hint
// answers it; against the partner's play the hand only goes out when it is one legal play, since beating a
// partner helps nobody. `canPlay` is the view's test of the raised cards; none given asks the rule check
// against the last play.
AutoTurn ChooseAutoTurn(CCardArea& area, bool freeLead, bool partnerPlay, const std::function<bool()>& canPlay = {});

} // namespace client
