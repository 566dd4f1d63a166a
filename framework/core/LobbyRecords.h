#pragma once
// The table data the lobby hands over, the server's random-table list, and the records the client sends
// back to the lobby.

#include "framework/core/PlayerInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// Window messages to the lobby (values as the lobby knows them: WM_APP + n).
inline constexpr unsigned kWmGameLobbyAttach = 0x8000 + 4357;
inline constexpr unsigned kWmGameLobbyForward = 0x8000 + 4359;
inline constexpr unsigned kWmGameLobbyPlayerInfo = 0x8000 + 4360;

// Kinds of the lobby's WM_COPYDATA.
inline constexpr std::uint32_t LOBBY_DATA_TABLE = 1;
inline constexpr std::uint32_t LOBBY_DATA_ONLOOKER = 4;
inline constexpr std::uint32_t LOBBY_DATA_ABORT = 6;
inline constexpr std::uint32_t LOBBY_DATA_PLAYER_INFO = 7;
inline constexpr std::uint32_t LOBBY_DATA_CUSTOM = 13;
// Kinds of the client's report.
inline constexpr std::uint32_t LOBBY_REPORT_EXIT = 2;
inline constexpr std::uint32_t LOBBY_REPORT_EXIT_INGAME = 5;

inline constexpr int kChairCount = 8;
inline constexpr int kOnlookerCount = 64;
inline constexpr std::size_t kLevelListSize = 360;
inline constexpr int kMaxLevelNames = 60;

struct GameInfo {
    std::uint8_t reserved0[12];
    std::int32_t noticeFileId;
    std::int32_t optionsA;
    char areaName[64];
    char advertBase[64];
    char noticeBase[64];
    char roomName[68];
    std::int32_t noticePeriod; // seconds
    std::uint8_t reserved284[8];
    std::int32_t optionsB;
    std::uint8_t reserved296[8];
    std::int32_t enterValue;
    std::int32_t relaunchValue;
    std::uint8_t reserved312[8];
    std::int32_t hasLevelNames;
    std::uint8_t reserved324[120];

    std::string AreaName() const { return FieldText(areaName); }
    std::string AdvertBase() const { return FieldText(advertBase); }
    std::string NoticeBase() const { return FieldText(noticeBase); }
    std::string RoomName() const { return FieldText(roomName); }
};
static_assert(sizeof(GameInfo) == 444);
static_assert(offsetof(GameInfo, noticeFileId) == 12 && offsetof(GameInfo, optionsA) == 16);
static_assert(offsetof(GameInfo, areaName) == 20 && offsetof(GameInfo, advertBase) == 84);
static_assert(offsetof(GameInfo, noticeBase) == 148 && offsetof(GameInfo, roomName) == 212);
static_assert(offsetof(GameInfo, noticePeriod) == 280 && offsetof(GameInfo, optionsB) == 292);
static_assert(offsetof(GameInfo, enterValue) == 304 && offsetof(GameInfo, relaunchValue) == 308);
static_assert(offsetof(GameInfo, hasLevelNames) == 320);

struct TableInfo {
    std::int32_t tableNo;
    std::int32_t value4;
    std::int32_t playerCount;
    std::int32_t onlookerCount;
    std::uint8_t rest[160];
};
static_assert(sizeof(TableInfo) == 176);
static_assert(offsetof(TableInfo, playerCount) == 8 && offsetof(TableInfo, onlookerCount) == 12);

// The plain content of LOBBY_DATA_TABLE, as far as it lies within the received bytes.
struct LobbyTablePayload {
    static constexpr std::size_t kHeadSize = sizeof(GameInfo) + sizeof(TableInfo);

    GameInfo game;
    TableInfo table;
    // At most 8 and 64: the sender's further records are left out, as are records cut off by the end.
    std::vector<PlayerInfo> players;
    std::vector<PlayerInfo> onlookers;
    // Present only when the game block says so; ends at its first NUL, its 360 bytes or the data's end.
    std::optional<std::string> levelList; // UTF-8

    // Nothing when the bytes do not hold both blocks.
    static std::optional<LobbyTablePayload> Parse(ConstBytes bytes);
};

// The head of the server's random-table push; then the entries in chair order, then the game's block.
struct RandomTableHead {
    std::int32_t value0;
    std::int32_t tableNo;
    std::int32_t count;
    std::int32_t userIds[8];
    std::uint8_t rest[20];
};
static_assert(sizeof(RandomTableHead) == 64);
static_assert(offsetof(RandomTableHead, userIds) == 12);

struct RandomTableRecord {
    std::int32_t tableNo = 0;
    // At most 8, and only the entries that lie wholly within the data.
    std::vector<TableListEntry> entries;
    std::vector<std::int32_t> userIds; // as many as entries
    ConstBytes gameBlock; // points into the parsed bytes

    static std::optional<RandomTableRecord> Parse(ConstBytes bytes);
};

// What the client tells the lobby at its end.
struct LobbyReport {
    std::uint32_t mainWnd; // 0 when the client ends before it has one
    std::int32_t userId;
    std::int32_t tableNo;
    std::int32_t chair;
    std::int32_t requiredMajor;
    std::int32_t lookOn;
    std::int32_t inGameAtDisconnection;
    std::int32_t gameId;
    std::int32_t requiredMinor;
    std::int32_t zero[38];
};
static_assert(sizeof(LobbyReport) == 188);
static_assert(offsetof(LobbyReport, inGameAtDisconnection) == 24 && offsetof(LobbyReport, requiredMinor) == 32);

inline std::uint32_t LobbyReportKind(const LobbyReport& report) {
    return report.inGameAtDisconnection ? LOBBY_REPORT_EXIT_INGAME : LOBBY_REPORT_EXIT;
}

struct LobbyAbortRecord {
    std::uint32_t lobbyWnd;
    std::int32_t userId;
    std::int32_t tableNo;
    std::int32_t chair;
};
static_assert(sizeof(LobbyAbortRecord) == 16);

} // namespace framework
