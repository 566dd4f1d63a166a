/*
 * Builds display names and copies the shared columns between the full player record and the
 * shorter list entry. Both directions walk one list of member pairs, so a column added there is
 * copied both ways. Level name and minutes have no column in the entry and are filled separately,
 * on the way to the record only.
 */
#include "framework/core/PlayerInfo.h"

#include <cstring>

namespace framework {

std::string PlayerInfo::DisplayName() const {
    std::string name = UserName();
    const std::string nick = NickName();
    if (!nick.empty())
        name += "[" + nick + "]";
    return name;
}

std::string DisplayNameOf(const PlayerInfo* player) {
    return player ? player->DisplayName() : std::string();
}

namespace {

// The columns the two forms share, as (record field, entry field) pairs.
template <class Visit>
void ForEachSharedColumn(Visit&& visit) {
    // Pairs go by member, not by position, so different names and offsets are fine: value68 lies
    // at byte 68 of the record and value20 at byte 20 of the entry.
    visit(&PlayerInfo::userId, &TableListEntry::userId);
    visit(&PlayerInfo::flags, &TableListEntry::flags);
    visit(&PlayerInfo::value8, &TableListEntry::value8);
    visit(&PlayerInfo::tableNo, &TableListEntry::tableNo);
    visit(&PlayerInfo::chair, &TableListEntry::chair);
    visit(&PlayerInfo::value68, &TableListEntry::value20);
    visit(&PlayerInfo::faceId, &TableListEntry::faceId);
    visit(&PlayerInfo::netSpeed, &TableListEntry::netSpeed);
    visit(&PlayerInfo::value76, &TableListEntry::value32);
    visit(&PlayerInfo::userName, &TableListEntry::userName);
    visit(&PlayerInfo::nickName, &TableListEntry::nickName);
    visit(&PlayerInfo::silver, &TableListEntry::silver);
    visit(&PlayerInfo::levelIndex, &TableListEntry::levelIndex);
    visit(&PlayerInfo::score, &TableListEntry::score);
    visit(&PlayerInfo::disconnections, &TableListEntry::disconnections);
    visit(&PlayerInfo::wins, &TableListEntry::wins);
    visit(&PlayerInfo::losses, &TableListEntry::losses);
    visit(&PlayerInfo::draws, &TableListEntry::draws);
    visit(&PlayerInfo::value132, &TableListEntry::value112);
    visit(&PlayerInfo::experienceSeconds, &TableListEntry::experienceSeconds);
}

template <class To, class From>
void CopyField(To& to, const From& from) {
    // Stops the build when a pair differs in size, as the copy below would then read or write past
    // one of the fields.
    static_assert(sizeof(To) == sizeof(From));
    // A byte copy serves integers and char arrays alike, since arrays cannot be assigned. Names
    // pass over unconverted, in the encoding they arrived in.
    std::memcpy(&to, &from, sizeof to);
}

} // namespace

void EntryToPlayerInfo(PlayerInfo& record, const TableListEntry& entry, std::string_view levelName) {
    ForEachSharedColumn([&](auto recordField, auto entryField) { CopyField(record.*recordField, entry.*entryField); });
    record.SetLevelName(levelName);
    // Whole minutes only: 59 seconds give 0 and 150 give 2.
    record.experienceMinutes = entry.experienceSeconds / 60;
}

void PlayerInfoToEntry(TableListEntry& entry, const PlayerInfo& record) {
    ForEachSharedColumn([&](auto recordField, auto entryField) { CopyField(entry.*entryField, record.*recordField); });
}

} // namespace framework
