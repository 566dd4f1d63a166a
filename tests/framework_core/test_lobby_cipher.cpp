#include "framework/core/LobbyCipher.h"
#include "framework/core/PlayerTables.h"
#include "platform/core/Ini.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace framework;

TEST(LobbyCipher, TheKeyIsASettingWithABuiltInDefault) {
    const auto ini = std::filesystem::temp_directory_path() / ("kmqt-lobby-key-" + std::to_string(::getpid()) + ".ini");
    std::filesystem::remove(ini);
    EXPECT_EQ(LoadLobbyKey(ini.string()), DefaultLobbyKey());
    for (const char* malformed : {"00", "zz0102030405060708090a0b0c0d0e0f", "000102030405060708090a0b0c0d0e0f00"}) {
        ASSERT_TRUE(platform::WritePrivateProfileString("LOBBY", "LobbyKey", malformed, ini.string()));
        EXPECT_EQ(LoadLobbyKey(ini.string()), DefaultLobbyKey()) << malformed;
    }
    ASSERT_TRUE(
        platform::WritePrivateProfileString("LOBBY", "LobbyKey", "000102030405060708090A0B0C0D0E0F", ini.string()));
    const LobbyKey want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(LoadLobbyKey(ini.string()), want);
    std::filesystem::remove(ini);
}

TEST(LobbyCipher, TableDataSurvivesTheRoundTripOnlyUnderTheSameKey) {
    GameInfo game;
    std::memset(&game, 0, sizeof game);
    SetFieldText(game.areaName, "测试区");
    TableInfo table;
    std::memset(&table, 0, sizeof table);
    table.playerCount = 1;
    PlayerInfo me;
    std::memset(&me, 0, sizeof me);
    me.userId = 9;
    me.chair = 2;
    std::vector<std::uint8_t> plain;
    AppendRecord(plain, game);
    AppendRecord(plain, table);
    AppendRecord(plain, me);
    ASSERT_EQ(plain.size() % 16, 12u);

    const auto sent = EncipherLobbyData(DefaultLobbyKey(), plain);
    ASSERT_EQ(sent.size(), plain.size() + 4) << "the tail is padded into one more block";
    EXPECT_NE(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 32),
              std::vector<std::uint8_t>(plain.begin(), plain.begin() + 32));

    const auto back = DecipherLobbyData(DefaultLobbyKey(), sent);
    ASSERT_EQ(back.size(), sent.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));
    CPlayerTables tables;
    EXPECT_TRUE(tables.LoadTableData(back, OwnSeat{9, 2, 0}));
    EXPECT_EQ(tables.Game().AreaName(), "测试区");

    LobbyKey other = DefaultLobbyKey();
    other[0] ^= 1;
    CPlayerTables wrong;
    EXPECT_FALSE(wrong.LoadTableData(DecipherLobbyData(other, sent), OwnSeat{9, 2, 0}));

    const std::vector<std::uint8_t> partial(sent.begin(), sent.end() - 1);
    EXPECT_EQ(DecipherLobbyData(DefaultLobbyKey(), partial).size(), sent.size() - 16) << "a cut block is left out";
}
