#include "framework/core/LobbyRecords.h"
#include "framework/core/PlayerTables.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace framework;

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

PlayerInfo Player(std::int32_t userId, std::int32_t chair, std::string_view name, std::string_view nick = "",
                  std::int32_t lookOn = 0) {
    PlayerInfo p;
    std::memset(&p, 0, sizeof p);
    p.userId = userId;
    p.chair = chair;
    p.lookOn = lookOn;
    p.SetUserName(name);
    p.SetNickName(nick);
    return p;
}

struct PayloadBuilder {
    GameInfo game{};
    TableInfo table{};
    std::vector<PlayerInfo> players;
    std::vector<PlayerInfo> onlookers;
    std::vector<std::uint8_t> levels;

    std::vector<std::uint8_t> Bytes(bool announce = true) {
        if (announce) {
            table.playerCount = static_cast<std::int32_t>(players.size());
            table.onlookerCount = static_cast<std::int32_t>(onlookers.size());
        }
        std::vector<std::uint8_t> out;
        AppendRecord(out, game);
        AppendRecord(out, table);
        for (const auto& p : players)
            AppendRecord(out, p);
        for (const auto& p : onlookers)
            AppendRecord(out, p);
        out.insert(out.end(), levels.begin(), levels.end());
        return out;
    }
};

} // namespace

TEST(PlayerRecords, FieldsSitAtTheirOffsetsAndTextsDecodeFromCp936) {
    std::vector<std::uint8_t> bytes(sizeof(PlayerInfo), 0);
    PutWord(bytes, 0, 777);
    PutWord(bytes, 4, 0x1000);
    PutWord(bytes, 72, 12);
    PutWord(bytes, 80, static_cast<std::uint32_t>(-5));
    PutWord(bytes, 136, 3600);
    PutWord(bytes, 144, 2);
    PutWord(bytes, 148, 1);
    PutWord(bytes, 160, 1);
    const std::uint8_t zhangSan[] = {0xD5, 0xC5, 0xC8, 0xFD};
    std::memcpy(&bytes[20], zhangSan, sizeof zhangSan);
    std::memset(&bytes[52], 'n', 16); // a nick that fills its field with no NUL

    const auto p = ReadRecord<PlayerInfo>(bytes);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->userId, 777);
    EXPECT_TRUE(p->IsPrivileged());
    EXPECT_EQ(p->faceId, 12);
    EXPECT_EQ(p->silver, -5);
    EXPECT_EQ(p->experienceSeconds, 3600);
    EXPECT_EQ(p->chair, 2);
    EXPECT_EQ(p->lookOn, 1);
    EXPECT_EQ(p->isFriend, 1);
    EXPECT_EQ(p->UserName(), "张三");
    EXPECT_EQ(p->NickName(), std::string(16, 'n'));
    EXPECT_EQ(p->DisplayName(), "张三[" + std::string(16, 'n') + "]");

    bytes.pop_back();
    EXPECT_FALSE(ReadRecord<PlayerInfo>(bytes)) << "a record one byte short is not read";
}

TEST(PlayerRecords, TextSettersCutAtWholeCharactersAndKeepTheNul) {
    PlayerInfo p = Player(1, 0, "");
    p.SetNickName("一二三四五六七八九"); // 18 bytes in code page 936, the field holds 15
    EXPECT_EQ(p.NickName(), "一二三四五六七");
    EXPECT_EQ(p.nickName[15], '\0');
}

TEST(PlayerRecords, EntryConversionCarriesTheSharedColumns) {
    TableListEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.userId = 5;
    entry.tableNo = 9;
    entry.chair = 1;
    entry.value20 = 20;
    entry.value32 = 32;
    entry.value112 = 112;
    entry.silver = 4000;
    std::memcpy(entry.userName, "\xC0\xEE\xCB\xC4", 4); // 李四
    std::memset(entry.reserved120, 0xAB, sizeof entry.reserved120);

    struct Case {
        std::int32_t seconds;
        std::int32_t minutes;
    };
    for (const Case c : {Case{59, 0}, Case{60, 1}, Case{-59, 0}, Case{-61, -1}, Case{3599, 59}}) {
        entry.experienceSeconds = c.seconds;
        PlayerInfo p = Player(0, 0, "");
        EntryToPlayerInfo(p, entry, "一二三四五六七八九十");
        EXPECT_EQ(p.experienceMinutes, c.minutes) << c.seconds;
        EXPECT_EQ(p.experienceSeconds, c.seconds);
        EXPECT_EQ(p.UserName(), "李四");
        EXPECT_EQ(p.LevelName(), "一二三四五六七") << "level names keep at most 15 bytes";
        EXPECT_EQ(p.value68, 20);
        EXPECT_EQ(p.value76, 32);
        EXPECT_EQ(p.value132, 112);
        EXPECT_EQ(p.tableNo, 9);
        EXPECT_EQ(p.silver, 4000);

        TableListEntry back;
        std::memset(&back, 0x11, sizeof back);
        PlayerInfoToEntry(back, p);
        EXPECT_EQ(std::memcmp(&back, &entry, offsetof(TableListEntry, reserved120)), 0);
        EXPECT_EQ(back.reserved120[0], 0x11) << "the entry's last bytes stay as they were";
    }
}

TEST(LobbyTablePayload, RefusesDataShorterThanItsTwoBlocks) {
    PayloadBuilder b;
    auto bytes = b.Bytes();
    bytes.pop_back();
    EXPECT_FALSE(LobbyTablePayload::Parse(bytes));
    CPlayerTables tables;
    tables.Game().optionsA = 7;
    EXPECT_FALSE(tables.LoadTableData(bytes, OwnSeat{1, 0, 0}));
    EXPECT_EQ(tables.Game().optionsA, 7) << "refused data changes nothing";
}

TEST(LobbyTablePayload, ReadsOnlyWhatTheTablesHoldAndWhatArrived) {
    struct Case {
        const char* what;
        int players;
        int onlookers;
        int announcedPlayers; // -1: as sent
        std::size_t cutBytes;
        std::size_t wantPlayers;
        std::size_t wantOnlookers;
        bool wantLevels;
    };
    const Case cases[] = {
        {"plain", 3, 2, -1, 0, 3, 2, true},
        {"more than 8 players", 10, 1, -1, 0, 8, 1, true},
        {"more than 64 onlookers", 0, 70, -1, 0, 0, 64, true},
        {"negative count", 2, 0, -3, 0, 0, 0, true},
        {"last onlooker cut off", 1, 2, -1, 360 + 1, 1, 1, false},
        {"announced players missing", 2, 0, 5, 360, 2, 0, false},
        {"level list shortened", 1, 0, -1, 200, 1, 0, true},
    };
    for (const Case& c : cases) {
        PayloadBuilder b;
        b.game.hasLevelNames = 1;
        for (int i = 0; i < c.players; ++i)
            b.players.push_back(Player(100 + i, i % 8, "p"));
        for (int i = 0; i < c.onlookers; ++i)
            b.onlookers.push_back(Player(500 + i, 0, "o", "", 1));
        b.levels.assign(kLevelListSize, 0);
        std::memcpy(b.levels.data(), "a|b", 3);
        auto bytes = b.Bytes();
        if (c.announcedPlayers != -1)
            PutWord(bytes, sizeof(GameInfo) + 8, static_cast<std::uint32_t>(c.announcedPlayers));
        bytes.resize(bytes.size() - c.cutBytes);

        const auto payload = LobbyTablePayload::Parse(bytes);
        ASSERT_TRUE(payload) << c.what;
        EXPECT_EQ(payload->players.size(), c.wantPlayers) << c.what;
        EXPECT_EQ(payload->onlookers.size(), c.wantOnlookers) << c.what;
        EXPECT_EQ(payload->levelList.has_value(), c.wantLevels) << c.what;
    }
}

TEST(LobbyTablePayload, LevelListIsBoundedWithoutItsNul) {
    PayloadBuilder b;
    b.game.hasLevelNames = 1;
    b.levels.assign(kLevelListSize + 40, 'x'); // no NUL anywhere, and more bytes than the list may have
    const auto payload = LobbyTablePayload::Parse(b.Bytes());
    ASSERT_TRUE(payload && payload->levelList);
    EXPECT_EQ(payload->levelList->size(), kLevelListSize);

    b.game.hasLevelNames = 0;
    EXPECT_FALSE(LobbyTablePayload::Parse(b.Bytes())->levelList) << "a list the game block does not announce";
}

TEST(PlayerTables, LoadsChairsByTheirOwnChairFieldAndSkipsChairsOutside) {
    PayloadBuilder b;
    b.players = {Player(11, 2, "a"), Player(12, 8, "outside"), Player(13, -1, "negative"), Player(14, 7, "b")};
    b.onlookers = {Player(21, 0, "o1", "", 1), Player(22, 0, "o2", "", 1)};
    CPlayerTables tables;
    tables.LoadTableData(b.Bytes(), OwnSeat{11, 2, 0});
    EXPECT_EQ(tables.GetChairUserId(2), 11);
    EXPECT_EQ(tables.GetChairUserId(7), 14);
    EXPECT_EQ(tables.GetChairUserId(0), 0);
    EXPECT_EQ(tables.FindPlayer(12), nullptr);
    EXPECT_EQ(tables.FindPlayer(13), nullptr);
    EXPECT_EQ(tables.Onlooker(0)->userId, 21);
    EXPECT_EQ(tables.Onlooker(1)->userId, 22);
    EXPECT_EQ(tables.GetChairUserId(8), 0);
    EXPECT_EQ(tables.GetChairDisplayName(-1), "");
}

TEST(PlayerTables, AcceptsTheDataOnlyWithTheOwnRecordWhereTheLobbySaid) {
    struct Case {
        OwnSeat own;
        bool accepted;
    };
    const Case cases[] = {
        {{11, 2, 0}, true}, {{11, 1, 0}, false}, {{11, 2, 1}, false},
        {{21, 0, 1}, true}, {{99, 0, 0}, false}, {{0, 0, 0}, false}, // an empty chair is nobody's seat
    };
    for (const Case& c : cases) {
        PayloadBuilder b;
        b.players = {Player(11, 2, "a")};
        b.onlookers = {Player(21, 0, "o", "", 1)};
        CPlayerTables tables;
        EXPECT_EQ(tables.LoadTableData(b.Bytes(), c.own), c.accepted) << c.own.userId << " " << c.own.chair;
        EXPECT_EQ(tables.GetChairUserId(2), 11) << "stored either way";
    }
}

TEST(PlayerTables, LevelNamesStopAtTheFirstEmptyOneAndOverwrite) {
    CPlayerTables tables;
    PayloadBuilder b;
    b.game.hasLevelNames = 1;
    const std::string first = "新手|入门||高手";
    for (const std::string& list : {first, std::string("新手2")}) {
        b.levels.assign(kLevelListSize, 0);
        const std::string cp936 = list == first ? std::string("\xD0\xC2\xCA\xD6|\xC8\xEB\xC3\xC5||\xB8\xDF\xCA\xD6")
                                                : std::string("\xD0\xC2\xCA\xD6"
                                                              "2");
        std::memcpy(b.levels.data(), cp936.data(), cp936.size());
        tables.LoadTableData(b.Bytes(), OwnSeat{});
        if (list == first) {
            EXPECT_EQ(tables.GetLevelName(0), "新手");
            EXPECT_EQ(tables.GetLevelName(1), "入门");
            EXPECT_EQ(tables.GetLevelName(2), "");
            EXPECT_EQ(tables.GetLevelName(3), "") << "names after the empty one are not stored";
        }
    }
    EXPECT_EQ(tables.GetLevelName(0), "新手2");
    EXPECT_EQ(tables.GetLevelName(1), "入门") << "the map is not cleared by a later list";
    EXPECT_EQ(tables.GetLevelName(-1), "");
}

TEST(PlayerTables, LooksUpChairsBeforeOnlookers) {
    PayloadBuilder b;
    PlayerInfo seated = Player(7, 1, "王五", "小王");
    seated.isFriend = 1;
    seated.faceId = 3;
    PlayerInfo watching = Player(7, 0, "王五-看", "", 1);
    watching.flags = static_cast<std::int32_t>(kPrivilegedFlag);
    watching.unwelcome = 1;
    PlayerInfo onlooker = Player(8, 0, "赵六", "", 1);
    onlooker.acquaintance = 1;
    b.players = {seated};
    b.onlookers = {watching, onlooker};
    CPlayerTables tables;
    tables.LoadTableData(b.Bytes(), OwnSeat{});

    EXPECT_EQ(tables.FindPlayer(7), tables.Chair(1));
    EXPECT_EQ(tables.IsOnlooker(7), 0);
    EXPECT_EQ(tables.IsPrivileged(7), 1) << "the onlooker record decides";
    EXPECT_EQ(tables.IsFriend(7), 1);
    EXPECT_EQ(tables.IsUnwelcome(7), 0);
    EXPECT_EQ(tables.GetFaceId(7), 3);
    EXPECT_EQ(tables.GetPlayerChair(7), 1);
    EXPECT_EQ(tables.GetPlayerDisplayName(7), "王五[小王]");
    EXPECT_EQ(tables.GetChairDisplayName(1), "王五[小王]");

    EXPECT_EQ(tables.IsOnlooker(8), 1);
    EXPECT_EQ(tables.IsKnown(8), 1);
    EXPECT_EQ(tables.GetPlayerDisplayName(8), "赵六");
    EXPECT_EQ(tables.GetPlayerChair(8), 0);

    for (std::int32_t nobody : {0, 99}) {
        EXPECT_EQ(tables.FindPlayer(nobody), nullptr);
        EXPECT_EQ(tables.GetPlayerChair(nobody), -1);
        EXPECT_EQ(tables.GetPlayerName(nobody), "");
        EXPECT_EQ(tables.IsPrivileged(nobody), 0);
        EXPECT_EQ(tables.IsOnlooker(nobody), 0);
    }
}

TEST(PlayerTables, OnlookerPlacesFillTheFirstFreeOneUntilFull) {
    CPlayerTables tables;
    for (int i = 0; i < kOnlookerCount; ++i)
        ASSERT_TRUE(tables.AddOnlooker(Player(1000 + i, 0, "o", "", 1)));
    EXPECT_FALSE(tables.AddOnlooker(Player(2000, 0, "late", "", 1)));
    std::memset(tables.Onlooker(5), 0, sizeof(PlayerInfo));
    EXPECT_TRUE(tables.AddOnlooker(Player(2001, 0, "late", "", 1)));
    EXPECT_EQ(tables.Onlooker(5)->userId, 2001);
}

namespace {

std::vector<std::uint8_t> RandomTableBytes(int tableNo, std::int32_t announced, const std::vector<std::int32_t>& ids,
                                           std::size_t gameBlock) {
    RandomTableHead head;
    std::memset(&head, 0, sizeof head);
    head.tableNo = tableNo;
    head.count = announced;
    for (std::size_t i = 0; i < ids.size() && i < 8; ++i)
        head.userIds[i] = ids[i];
    std::vector<std::uint8_t> out;
    AppendRecord(out, head);
    for (std::int32_t id : ids) {
        TableListEntry e;
        std::memset(&e, 0, sizeof e);
        e.userId = id;
        e.levelIndex = 0;
        AppendRecord(out, e);
    }
    out.insert(out.end(), gameBlock, 0xEE);
    return out;
}

} // namespace

TEST(RandomTableRecord, ReadsAtMostEightEntriesThatArrived) {
    struct Case {
        const char* what;
        std::int32_t announced;
        int sent;
        std::size_t cut;
        std::size_t wantEntries;
        std::size_t wantBlock;
    };
    const Case cases[] = {
        {"plain", 3, 3, 0, 3, 12},
        {"count above 8", 10, 10, 0, 8, 12},
        {"entries cut off", 3, 3, 12 + 1, 2, 0},
        {"negative count", -1, 0, 0, 0, 12},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < c.sent; ++i)
            ids.push_back(40 + i);
        auto bytes = RandomTableBytes(6, c.announced, ids, 12);
        bytes.resize(bytes.size() - c.cut);
        const auto record = RandomTableRecord::Parse(bytes);
        ASSERT_TRUE(record) << c.what;
        EXPECT_EQ(record->entries.size(), c.wantEntries) << c.what;
        EXPECT_EQ(record->userIds.size(), c.wantEntries) << c.what;
        EXPECT_EQ(record->gameBlock.size(), c.wantBlock) << c.what;
    }
    EXPECT_FALSE(RandomTableRecord::Parse(std::vector<std::uint8_t>(63, 0)));
}

TEST(PlayerTables, RandomTableRebuildsEveryChairAndFindsTheOwnOne) {
    CPlayerTables tables;
    PayloadBuilder b;
    b.players = {Player(1, 5, "old")};
    b.game.hasLevelNames = 1;
    b.levels.assign(kLevelListSize, 0);
    b.levels[0] = 'L';
    tables.LoadTableData(b.Bytes(), OwnSeat{});

    const auto record = RandomTableRecord::Parse(RandomTableBytes(6, 3, {40, 41, 42}, 0));
    std::int32_t chair = 0, table = 1;
    tables.LoadTablePlayers(*record, 42, chair, table);
    EXPECT_EQ(chair, 2);
    EXPECT_EQ(table, 6);
    EXPECT_EQ(tables.Table().tableNo, 6);
    EXPECT_EQ(tables.Table().playerCount, 3);
    EXPECT_EQ(tables.GetChairUserId(5), 0) << "chairs beyond the list are cleared";
    EXPECT_EQ(tables.Chair(1)->userId, 41);
    EXPECT_EQ(tables.Chair(1)->LevelName(), "L");

    tables.LoadTablePlayers(*record, 77, chair, table);
    EXPECT_EQ(chair, 2) << "an own id missing from the list keeps the chair";
}
