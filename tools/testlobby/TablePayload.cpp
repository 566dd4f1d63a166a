/*
 * Makes up the people at a table and writes them as the binary records a client receives. PeopleAt
 * decides who sits where from the options alone, and both builders call it, so a player's details
 * agree with the table data on ids and chairs. The table payload is a plain run of records in
 * fixed order: game, table, players, onlookers, level names.
 */
#include "TablePayload.h"

#include "framework/core/LobbyRecords.h"

#include <cstring>
#include <string>

namespace tools {

namespace {

framework::PlayerInfo Player(int userId, int chair, int tableNo, int lookOn, const std::string& name) {
    framework::PlayerInfo p;
    // Fields not set below go out as zero instead of leftover memory.
    std::memset(&p, 0, sizeof p);
    p.userId = userId;
    p.chair = chair;
    p.tableNo = tableNo;
    p.lookOn = lookOn;
    // Keeps the number within 0 to 49; user 1001 gets 1.
    p.faceId = userId % 50;
    p.silver = 1000;
    p.SetUserName(name);
    return p;
}

struct TablePeople {
    std::vector<framework::PlayerInfo> players;
    std::vector<framework::PlayerInfo> onlookers;
};

TablePeople PeopleAt(const LobbyOptions& o) {
    TablePeople people;
    // With dataChair set, the table data can seat the user elsewhere than the command-line record
    // says.
    const int ownChair = o.dataChair.value_or(o.chair);
    for (int chair = 0; chair < 3; ++chair) {
        // An onlooker takes no seat, so then all three chairs go to invented players. Their ids
        // are built from the own one: for user 1001, chair 2 gets 1001 + 100 + 2 = 1103.
        if (chair == ownChair && !o.lookOn)
            people.players.push_back(Player(o.userId, chair, o.tableNo, 0, "本人"));
        else
            people.players.push_back(
                Player(o.userId + 100 + chair, chair, o.tableNo, 0, "玩家" + std::to_string(chair)));
    }
    if (o.lookOn)
        people.onlookers.push_back(Player(o.userId, ownChair, o.tableNo, 1, "本人"));
    return people;
}

} // namespace

// Gives nothing for an id that is not at this table.
std::optional<std::vector<std::uint8_t>> BuildPlayerDetails(const LobbyOptions& o, std::int32_t userId) {
    const TablePeople people = PeopleAt(o);
    for (const auto* list : {&people.players, &people.onlookers}) {
        // A copy, since the additions below belong to this answer only.
        for (framework::PlayerInfo p : *list) {
            if (p.userId != userId)
                continue;
            // The lobby knows more of a player than the table data carries: his record of games.
            p.SetLevelName("新手");
            p.score = 120;
            p.wins = 12;
            p.losses = 8;
            p.draws = 1;
            p.experienceMinutes = 300;
            std::vector<std::uint8_t> out;
            framework::AppendRecord(out, p);
            return out;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> BuildTablePayload(const LobbyOptions& o) {
    framework::GameInfo game;
    std::memset(&game, 0, sizeof game);
    game.optionsA = o.optionsA;
    game.optionsB = o.optionsB;
    game.noticePeriod = 600;
    game.hasLevelNames = 1;
    framework::SetFieldText(game.areaName, "测试区");
    framework::SetFieldText(game.roomName, "测试房间");
    framework::SetFieldText(game.advertBase, "http://127.0.0.1");
    framework::SetFieldText(game.noticeBase, "http://127.0.0.1");

    const TablePeople people = PeopleAt(o);
    const std::vector<framework::PlayerInfo>& players = people.players;
    const std::vector<framework::PlayerInfo>& onlookers = people.onlookers;

    framework::TableInfo table;
    std::memset(&table, 0, sizeof table);
    table.tableNo = o.tableNo;
    // Both counts come from the very lists appended below; they have to match, as nothing else in
    // the payload marks where the players end and the onlookers begin.
    table.playerCount = static_cast<std::int32_t>(players.size());
    table.onlookerCount = static_cast<std::int32_t>(onlookers.size());

    std::vector<std::uint8_t> out;
    framework::AppendRecord(out, game);
    framework::AppendRecord(out, table);
    for (const auto& p : players)
        framework::AppendRecord(out, p);
    for (const auto& p : onlookers)
        framework::AppendRecord(out, p);
    // The full array is appended whatever the length of the text, so this last part has a constant
    // size, with zeros after the names.
    char levels[framework::kLevelListSize] = {};
    framework::Utf8ToField("新手|入门|高手", levels, sizeof levels);
    out.insert(out.end(), levels, levels + sizeof levels);
    return out;
}

} // namespace tools
