#pragma once
// The state of the table the client sits at: the lobby's game and table blocks, the 8 chair records, the
// 64 onlooker places and the level names. Players are looked up chairs first, then onlookers; an empty
// record (user id 0) is never found.

#include "framework/core/LobbyRecords.h"

#include <array>
#include <span>
#include <string>
#include <unordered_map>

namespace framework {

// Where the lobby's command line says the own user sits.
struct OwnSeat {
    std::int32_t userId = 0;
    std::int32_t chair = -1;
    std::int32_t lookOn = 0;
};

class CPlayerTables {
public:
    CPlayerTables();

    // Stores the lobby's table data and answers whether the own record sits at the seat the command line
    // named. Data too short for its two blocks is refused whole (false, nothing changes).
    bool LoadTableData(ConstBytes payload, const OwnSeat& own);
    bool LoadTableData(const LobbyTablePayload& payload, const OwnSeat& own);
    // Rebuilds every chair from the server's list; the own chair follows the own user id when it is
    // listed, and the table number moves to the list's.
    void LoadTablePlayers(const RandomTableRecord& record, std::int32_t ownUserId, std::int32_t& ownChair,
                          std::int32_t& tableNo);
    void EntryToPlayerInfo(PlayerInfo& record, const TableListEntry& entry) const;

    // Empty for an index that was never named.
    std::string GetLevelName(std::int32_t levelIndex) const;

    GameInfo& Game() { return m_game; }
    const GameInfo& Game() const { return m_game; }
    TableInfo& Table() { return m_table; }
    const TableInfo& Table() const { return m_table; }

    // Null outside 0..7 (chairs) or 0..63 (onlooker places).
    PlayerInfo* Chair(int chair);
    const PlayerInfo* Chair(int chair) const;
    PlayerInfo* Onlooker(int place);
    const PlayerInfo* Onlooker(int place) const;
    std::span<PlayerInfo> Chairs() { return m_chairs; }
    std::span<const PlayerInfo> Chairs() const { return m_chairs; }
    std::span<PlayerInfo> Onlookers() { return m_onlookers; }
    std::span<const PlayerInfo> Onlookers() const { return m_onlookers; }
    // Into the first free place; false when all 64 are taken.
    bool AddOnlooker(const PlayerInfo& record);

    PlayerInfo* FindPlayer(std::int32_t userId);
    const PlayerInfo* FindPlayer(std::int32_t userId) const;
    int IsFriend(std::int32_t userId) const;
    int IsUnwelcome(std::int32_t userId) const;
    int IsKnown(std::int32_t userId) const;
    // A user both seated and watching is judged by the onlooker record.
    int IsPrivileged(std::int32_t userId) const;
    // Only for a user who watches and is not also seated.
    int IsOnlooker(std::int32_t userId) const;
    std::int32_t GetFaceId(std::int32_t userId) const;
    std::int32_t GetPlayerChair(std::int32_t userId) const; // -1 for nobody
    std::string GetPlayerName(std::int32_t userId) const;
    std::string GetPlayerDisplayName(std::int32_t userId) const;

    std::int32_t GetChairUserId(int chair) const;
    std::string GetChairPlayerName(int chair) const;
    std::string GetChairDisplayName(int chair) const;

private:
    void StoreLevelNames(const std::string& list);

    GameInfo m_game;
    TableInfo m_table;
    std::array<PlayerInfo, kChairCount> m_chairs;
    std::array<PlayerInfo, kOnlookerCount> m_onlookers;
    std::unordered_map<std::int32_t, std::string> m_levelNames;
};

} // namespace framework
