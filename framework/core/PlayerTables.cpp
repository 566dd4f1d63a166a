/*
 * Holds the records of one table and answers questions about its players by linear search, with
 * lookups by user id sharing FindIn. Lobby data should be loaded first, because it brings the
 * level names that LoadTablePlayers needs when it later rebuilds the chairs from a server list.
 * Pointers returned by the lookups lead into the member arrays, so a later load changes the record
 * behind them.
 */
#include "framework/core/PlayerTables.h"

#include "net/TextUtil.h"

#include <algorithm>
#include <cstring>

namespace framework {

namespace {

template <class Table>
auto* FindIn(Table& table, std::int32_t userId) {
    // Empty records carry user id 0, so without the zero test a search for 0 would return the
    // first empty place as a player.
    auto it = std::find_if(table.begin(), table.end(),
                           [userId](const PlayerInfo& p) { return userId != 0 && p.userId == userId; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

// Zeroed records count as empty, so lookups find nobody and AddOnlooker starts at place 0.
CPlayerTables::CPlayerTables() {
    std::memset(&m_game, 0, sizeof m_game);
    std::memset(&m_table, 0, sizeof m_table);
    std::memset(m_chairs.data(), 0, sizeof m_chairs);
    std::memset(m_onlookers.data(), 0, sizeof m_onlookers);
}

bool CPlayerTables::LoadTableData(ConstBytes bytes, const OwnSeat& own) {
    const auto payload = LobbyTablePayload::Parse(bytes);
    // False can mean two things: parsing failed and nothing was stored, or the data was stored but
    // the own seat does not match.
    return payload && LoadTableData(*payload, own);
}

bool CPlayerTables::LoadTableData(const LobbyTablePayload& payload, const OwnSeat& own) {
    m_game = payload.game;
    m_table = payload.table;
    // The record's chair number picks the slot, not its position in the payload. Numbers out of
    // range are dropped, a later record for the same chair wins, and chairs not mentioned keep
    // their contents.
    for (const PlayerInfo& player : payload.players)
        if (player.chair >= 0 && player.chair < kChairCount)
            m_chairs[static_cast<std::size_t>(player.chair)] = player;
    // Onlookers, unlike chairs, are placed by their position in the payload.
    std::copy_n(payload.onlookers.begin(), std::min<std::size_t>(payload.onlookers.size(), kOnlookerCount),
                m_onlookers.begin());
    if (payload.levelList)
        StoreLevelNames(*payload.levelList);

    // Searched after storing, so the new records are judged. An own id of 0 finds nobody and gives
    // false.
    const PlayerInfo* self = FindPlayer(own.userId);
    return self && self->lookOn == own.lookOn && self->chair == own.chair;
}

void CPlayerTables::StoreLevelNames(const std::string& list) {
    // SplitFields takes writable characters, so it gets a copy that must outlive the field
    // pointers.
    std::string text = list;
    std::array<char*, kMaxLevelNames> fields{};
    const int count = net::SplitFields(text.data(), fields.data(), kMaxLevelNames, nullptr);
    // The position becomes the level index, and the first empty field ends the list: with fields
    // "A", "B", "", "C" only 0 and 1 are stored.
    for (int i = 0; i < count && fields[static_cast<std::size_t>(i)][0] != '\0'; ++i)
        m_levelNames[i] = fields[static_cast<std::size_t>(i)];
}

void CPlayerTables::LoadTablePlayers(const RandomTableRecord& record, std::int32_t ownUserId, std::int32_t& ownChair,
                                     std::int32_t& tableNo) {
    const auto own = std::find(record.userIds.begin(), record.userIds.end(), ownUserId);
    // The position in userIds is the chair: an own id found third gives chair 2. If it is not
    // listed, ownChair keeps the caller's value.
    if (ownUserId != 0 && own != record.userIds.end())
        ownChair = static_cast<std::int32_t>(own - record.userIds.begin());
    tableNo = record.tableNo;
    m_table.tableNo = record.tableNo;
    m_table.playerCount = static_cast<std::int32_t>(record.entries.size());
    // Cleared first so that chairs beyond a short list end up empty: three entries leave chairs 3
    // to 7 without a player.
    std::memset(m_chairs.data(), 0, sizeof m_chairs);
    for (std::size_t i = 0; i < record.entries.size() && i < m_chairs.size(); ++i)
        EntryToPlayerInfo(m_chairs[i], record.entries[i]);
}

void CPlayerTables::EntryToPlayerInfo(PlayerInfo& record, const TableListEntry& entry) const {
    // The qualifier is needed because the member's name hides the free function that does the
    // conversion.
    framework::EntryToPlayerInfo(record, entry, GetLevelName(entry.levelIndex));
}

std::string CPlayerTables::GetLevelName(std::int32_t levelIndex) const {
    const auto it = m_levelNames.find(levelIndex);
    return it == m_levelNames.end() ? std::string() : it->second;
}

PlayerInfo* CPlayerTables::Chair(int chair) {
    return chair >= 0 && chair < kChairCount ? &m_chairs[static_cast<std::size_t>(chair)] : nullptr;
}

const PlayerInfo* CPlayerTables::Chair(int chair) const {
    // The non-const overload only computes a pointer, so both can share one range check.
    return const_cast<CPlayerTables*>(this)->Chair(chair);
}

PlayerInfo* CPlayerTables::Onlooker(int place) {
    return place >= 0 && place < kOnlookerCount ? &m_onlookers[static_cast<std::size_t>(place)] : nullptr;
}

const PlayerInfo* CPlayerTables::Onlooker(int place) const {
    return const_cast<CPlayerTables*>(this)->Onlooker(place);
}

bool CPlayerTables::AddOnlooker(const PlayerInfo& record) {
    const auto free =
        std::find_if(m_onlookers.begin(), m_onlookers.end(), [](const PlayerInfo& p) { return p.IsEmpty(); });
    if (free == m_onlookers.end())
        return false;
    *free = record;
    return true;
}

PlayerInfo* CPlayerTables::FindPlayer(std::int32_t userId) {
    if (PlayerInfo* seated = FindIn(m_chairs, userId))
        return seated;
    return FindIn(m_onlookers, userId);
}

const PlayerInfo* CPlayerTables::FindPlayer(std::int32_t userId) const {
    return const_cast<CPlayerTables*>(this)->FindPlayer(userId);
}

int CPlayerTables::IsFriend(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    return p ? p->isFriend : 0;
}

int CPlayerTables::IsUnwelcome(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    return p ? p->unwelcome : 0;
}

int CPlayerTables::IsKnown(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    return p ? p->acquaintance : 0;
}

int CPlayerTables::IsPrivileged(std::int32_t userId) const {
    // Reverse of FindPlayer's order, so it cannot simply call that.
    const PlayerInfo* p = FindIn(m_onlookers, userId);
    if (!p)
        p = FindIn(m_chairs, userId);
    return p && p->IsPrivileged() ? 1 : 0;
}

int CPlayerTables::IsOnlooker(std::int32_t userId) const {
    return !FindIn(m_chairs, userId) && FindIn(m_onlookers, userId) ? 1 : 0;
}

std::int32_t CPlayerTables::GetFaceId(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    return p ? p->faceId : 0;
}

std::int32_t CPlayerTables::GetPlayerChair(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    // This is the chair stored in the record, not the index where it was found, so an onlooker's
    // record also supplies one.
    return p ? p->chair : -1;
}

std::string CPlayerTables::GetPlayerName(std::int32_t userId) const {
    const PlayerInfo* p = FindPlayer(userId);
    return p ? p->UserName() : std::string();
}

std::string CPlayerTables::GetPlayerDisplayName(std::int32_t userId) const {
    // An unknown id reaches DisplayNameOf as null, which decides the text for nobody.
    return DisplayNameOf(FindPlayer(userId));
}

std::int32_t CPlayerTables::GetChairUserId(int chair) const {
    const PlayerInfo* p = Chair(chair);
    // 0 stands for both an empty chair and a number out of range.
    return p ? p->userId : 0;
}

std::string CPlayerTables::GetChairPlayerName(int chair) const {
    const PlayerInfo* p = Chair(chair);
    return p ? p->UserName() : std::string();
}

std::string CPlayerTables::GetChairDisplayName(int chair) const {
    return DisplayNameOf(Chair(chair));
}

} // namespace framework
