#pragma once
// The server's own players: what a robot plays at its turn, and what the server suggests to a client whose
// play it refused. Robots play the weakest single, pair or triple that beats the last play, pass against
// anything bigger, and lead their lead card.

#include "rules/Cards.h"
#include "rules/MainTable.h"

#include <vector>

namespace tools {

// This game's table as the server runs it: the rules' check of a play against the table, open to the server.
class CServerMainTable : public rules::CMainTable {
public:
    using rules::CMainTable::CheckPlayAgainstTable;
    using rules::CMainTable::CMainTable;
};

// The ids the chair plays, none to pass. On a free lead it always plays: the lead card, which is the four of
// diamonds when the chair holds it.
std::vector<int> ChooseRobotPlay(const CServerMainTable& table, int chair);

} // namespace tools
