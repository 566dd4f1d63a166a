#pragma once
// The player record that the lobby sends whole and that the table lists of the server are turned into,
// and the server's shorter form of it.

#include "framework/core/WireRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

inline constexpr std::uint32_t kPrivilegedFlag = 0x1000;

struct PlayerInfo {
    std::int32_t userId; // 0: an empty record
    std::int32_t flags;
    std::int32_t value8;
    std::uint8_t reserved12[8];
    char userName[32];
    char nickName[16];
    std::int32_t value68;
    std::int32_t faceId;
    std::int32_t value76;
    std::int32_t silver;
    std::int32_t levelIndex;
    char levelName[16];
    std::int32_t score;
    std::int32_t experienceMinutes;
    std::int32_t disconnections;
    std::int32_t netSpeed;
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t draws;
    std::int32_t value132;
    std::int32_t experienceSeconds;
    std::int32_t tableNo;
    std::int32_t chair;
    std::int32_t lookOn;
    std::uint8_t reserved152[8];
    std::int32_t isFriend;
    std::int32_t unwelcome;
    std::int32_t acquaintance;
    std::uint8_t reserved172[20];
    char watching[128]; // the player an onlooker watches

    std::string UserName() const { return FieldText(userName); }
    std::string NickName() const { return FieldText(nickName); }
    std::string LevelName() const { return FieldText(levelName); }
    std::string Watching() const { return FieldText(watching); }
    void SetUserName(std::string_view utf8) { SetFieldText(userName, utf8); }
    void SetNickName(std::string_view utf8) { SetFieldText(nickName, utf8); }
    void SetLevelName(std::string_view utf8) { SetFieldText(levelName, utf8); }
    void SetWatching(std::string_view utf8) { SetFieldText(watching, utf8); }

    bool IsEmpty() const { return userId == 0; }
    bool IsPrivileged() const { return (static_cast<std::uint32_t>(flags) & kPrivilegedFlag) != 0; }
    // "name[nick]", or the bare name when there is no nick.
    std::string DisplayName() const;
};
static_assert(sizeof(PlayerInfo) == 320);
static_assert(offsetof(PlayerInfo, userName) == 20 && offsetof(PlayerInfo, nickName) == 52);
static_assert(offsetof(PlayerInfo, faceId) == 72 && offsetof(PlayerInfo, silver) == 80);
static_assert(offsetof(PlayerInfo, levelIndex) == 84 && offsetof(PlayerInfo, levelName) == 88);
static_assert(offsetof(PlayerInfo, score) == 104 && offsetof(PlayerInfo, netSpeed) == 116);
static_assert(offsetof(PlayerInfo, wins) == 120 && offsetof(PlayerInfo, draws) == 128);
static_assert(offsetof(PlayerInfo, experienceSeconds) == 136 && offsetof(PlayerInfo, tableNo) == 140);
static_assert(offsetof(PlayerInfo, chair) == 144 && offsetof(PlayerInfo, lookOn) == 148);
static_assert(offsetof(PlayerInfo, isFriend) == 160 && offsetof(PlayerInfo, acquaintance) == 168);
static_assert(offsetof(PlayerInfo, watching) == 192);

struct TableListEntry {
    std::int32_t userId;
    std::int32_t flags;
    std::int32_t value8;
    std::int32_t tableNo;
    std::int32_t chair;
    std::int32_t value20;
    std::int32_t faceId;
    std::int32_t netSpeed;
    std::int32_t value32;
    char userName[32];
    char nickName[16];
    std::int32_t silver;
    std::int32_t levelIndex;
    std::int32_t score;
    std::int32_t disconnections;
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t draws;
    std::int32_t value112;
    std::int32_t experienceSeconds;
    std::uint8_t reserved120[16];
};
static_assert(sizeof(TableListEntry) == 136);
static_assert(offsetof(TableListEntry, tableNo) == 12 && offsetof(TableListEntry, value32) == 32);
static_assert(offsetof(TableListEntry, userName) == 36 && offsetof(TableListEntry, nickName) == 68);
static_assert(offsetof(TableListEntry, silver) == 84 && offsetof(TableListEntry, draws) == 108);
static_assert(offsetof(TableListEntry, experienceSeconds) == 116 && offsetof(TableListEntry, reserved120) == 120);

// The display name of a possibly missing record: empty for none.
std::string DisplayNameOf(const PlayerInfo* player);

// Copies the columns the two forms share; the level name comes from `levelName` (cut to 15 bytes) and the
// minutes of experience are the seconds / 60, rounded toward zero. Other fields of `record` stay.
void EntryToPlayerInfo(PlayerInfo& record, const TableListEntry& entry, std::string_view levelName);
// The same columns back, level name and minutes left out; the entry's last 16 bytes stay.
void PlayerInfoToEntry(TableListEntry& entry, const PlayerInfo& record);

} // namespace framework
