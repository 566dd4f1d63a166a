// The lobby's command-line record: parsing, the option bits it seeds, and the record the client starts
// itself again with.

#include "support_app.h"

#include "framework/core/LobbyArgs.h"
#include "platform/core/Cp936.h"

#include <gtest/gtest.h>

using framework::LobbyArgs;
using framework::ParseLobbyArgs;

namespace {

// Checks how a record of fields split by bars is parsed, applied to the application and written
// out again for a new start. Some tests call ParseLobbyArgs directly and look at the result; the
// others give a TestApp its command line and then call ParseCommandLine, which has to come before
// the room queries, Relaunch or RunSelf. TestApp notes message boxes and launches in lists that
// the tests read afterwards. The full record here serves both the parsing and the relaunch tests.
const std::string kFifteen = "7|game.example|301|4711|99|1234|5|2|0|0|Table five|21500|4|66|8";

// The fields after accepted are compared only for accepted records; rejected rows fill them with
// blanks and zeros.
struct ParseCase {
    const char* name;
    std::string record;
    bool accepted;
    std::string host;
    std::string title;
    int port;
    int reentry;
};

TEST(LobbyArgs, ParsesTheRecordInItsForms) {
    // The shortest record that is accepted. It has no re-entry flag, title or port, so these come
    // out as 0, empty and the default port passed to the parser.
    const std::string nine = "7|game.example|301|4711|99|1234|5|2|1";
    // A port that reads as 0 gives way to the default: both "0" and "abc" end as 21430, while "
    // 8080x" reads as 8080 and is kept.
    const std::vector<ParseCase> cases = {
        {"nine fields", nine, true, "game.example", "", 21430, 0},
        {"fifteen fields", kFifteen, true, "game.example", "Table five", 21500, 0},
        {"quoted", "\"" + kFifteen + "\"", true, "game.example", "Table five", 21500, 0},
        // Only a quote at the end is the closing one: the last field keeps its digit.
        {"opening quote only", "\"" + nine, true, "game.example", "", 21430, 0},
        {"eight fields", "7|game.example|301|4711|99|1234|5|2", false, "", "", 0, 0},
        {"empty", "", false, "", "", 0, 0},
        {"port 0", "7|h|301|4711|99|1234|5|2|0|1|T|0", true, "h", "T", 21430, 1},
        {"port not a number", "7|h|301|4711|99|1234|5|2|0|0|T|abc", true, "h", "T", 21430, 0},
        {"port after blanks", "7|h|301|4711|99|1234|5|2|0|0|T|  8080x", true, "h", "T", 8080, 0},
    };
    for (const ParseCase& c : cases) {
        const auto args = ParseLobbyArgs(c.record, 21430);
        ASSERT_EQ(args.has_value(), c.accepted) << c.name;
        if (!args)
            continue;
        EXPECT_EQ(args->serverHost, c.host) << c.name;
        EXPECT_EQ(args->title, c.title) << c.name;
        EXPECT_EQ(args->port, c.port) << c.name;
        EXPECT_EQ(args->reentry, c.reentry) << c.name;
    }
}

TEST(LobbyArgs, StoresEveryFieldAndLeavesAbsentWordsUnset) {
    const auto full = ParseLobbyArgs(kFifteen, 21430);
    ASSERT_TRUE(full);
    // Counted from 0, passOn4 is field 4 and passOn14 is field 14. Host, re-entry flag, title and
    // port, which are fields 1, 9, 10 and 11, are checked in the test above.
    EXPECT_EQ(full->gameId, 7);
    EXPECT_EQ(full->roomId, 301);
    EXPECT_EQ(full->lobbyWnd, 4711u);
    EXPECT_EQ(full->passOn4, 99);
    EXPECT_EQ(full->userId, 1234);
    EXPECT_EQ(full->tableNo, 5);
    EXPECT_EQ(full->chair, 2);
    EXPECT_EQ(full->lookOn, 0);
    EXPECT_EQ(full->optionsA, 4);
    EXPECT_EQ(full->optionsB, 66);
    EXPECT_EQ(full->passOn14, 8);

    const auto nine = ParseLobbyArgs("7|h|301|4711|99|1234|5|2|1", 21430);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->lookOn, 1);
    // Unset is not the same as 0: ParseCommandLine leaves the game block's word alone when the
    // record has none.
    EXPECT_FALSE(nine->optionsA);
    EXPECT_FALSE(nine->optionsB);
    EXPECT_FALSE(nine->passOn14);
}

TEST(LobbyArgs, CutsLongTextsAtAWholeCharacterOfTheirFileForm) {
    // 40 letters go in and 31 come out.
    const std::string host(40, 'h');
    // 70 characters make 140 bytes in code page 936. Of the 127 that fit, 63 characters use 126,
    // and the last byte stays free because it would hold half a character. The size is therefore
    // measured after converting back from UTF-8.
    std::string title;
    for (int i = 0; i < 70; ++i)
        title += "桌"; // two bytes each in the file form
    const auto args = ParseLobbyArgs("1|" + host + "|2|3|4|5|6|0|0|0|" + title, 21430);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->serverHost, std::string(31, 'h'));
    EXPECT_EQ(platform::Utf8ToCp936(args->title).size(), 126u) << "63 whole characters fit 127 bytes";
}

TEST(LobbyArgs, TheCommandLineIsTheArgumentsAfterTheProgram) {
    // The program's path is left out and the rest is joined with single blanks, so a count of 1
    // gives an empty line.
    const char* const argv[] = {"/opt/kmqt/kmqt", "7|h|301|4711|99|1234|5|2|0|0|Table", "five|21500"};
    EXPECT_EQ(framework::CGameApp::JoinArguments(3, argv), "7|h|301|4711|99|1234|5|2|0|0|Table five|21500")
        << "a title split by a shell comes back whole";
    EXPECT_EQ(framework::CGameApp::JoinArguments(1, argv), "");
}

TEST(LobbyArgs, NumbersReadAsAtoiReadsThem) {
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and text without leading digits gives 0.
    EXPECT_EQ(framework::AtoiField(" -12x"), -12);
    EXPECT_EQ(framework::AtoiField("+7"), 7);
    EXPECT_EQ(framework::AtoiField("x7"), 0);
    EXPECT_EQ(framework::AtoiField(""), 0);
}

TEST(LobbyArgs, FewerThanNineFieldsOffersTheLobbyAndEnds) {
    for (const int answer : {framework::IDYES, framework::IDNO}) {
        apptest::TestApp app;
        // Must be set before ParseCommandLine, which asks the question while it runs.
        app.messageBoxAnswer = answer;
        app.SetCommandLine("7|h|301|4711|99|1234|5|2");
        EXPECT_FALSE(app.ParseCommandLine());
        ASSERT_EQ(app.messageBoxes.size(), 1u);
        EXPECT_EQ(app.messageBoxes[0], "该程序必须从游戏大厅中启动,是否启动游戏大厅？");
        // Without a platform INI no lobby is named, so Yes finds nothing to start here; the record's
        // own test of StartLobby is below.
        EXPECT_TRUE(app.launches.empty());
    }
}

TEST(LobbyArgs, OptionWordsSeedTheRoomBits) {
    struct BitCase {
        int a;
        int b;
        int silver, locked, autoReady, random;
    };
    // In the first word bit 2 means silver and bit 14 locked; in the second bit 1 means auto-ready
    // and bit 6 random. The last row sets all bits but one in each word, which makes them -5 and
    // -65: the negative numbers must survive parsing, and only the cleared bits may read as 0.
    const std::vector<BitCase> cases = {
        {0, 0, 0, 0, 0, 0},      {1 << 2, 0, 1, 0, 0, 0}, {1 << 14, 0, 0, 1, 0, 0},
        {0, 1 << 1, 0, 0, 1, 0}, {0, 1 << 6, 0, 0, 0, 1}, {~(1 << 2), ~(1 << 6), 0, 1, 1, 0},
    };
    for (const BitCase& c : cases) {
        apptest::TestApp app;
        app.SetCommandLine(apptest::Record({"7", "h", "301", "4711", "99", "1234", "5", "2", "0", "0", "T", "0",
                                            std::to_string(c.a), std::to_string(c.b), "3"}));
        ASSERT_TRUE(app.ParseCommandLine());
        EXPECT_EQ(app.IsSilverRoom(), c.silver) << c.a;
        EXPECT_EQ(app.IsLeaveLocked(), c.locked) << c.a;
        EXPECT_EQ(app.IsAutoReady(), c.autoReady) << c.b;
        EXPECT_EQ(app.IsRandomTable(), c.random) << c.b;
        EXPECT_EQ(app.GetTables().Game().relaunchValue, 3);
    }
    apptest::TestApp nine;
    // Set before parsing, to show that a record of nine fields doesn't overwrite it.
    nine.GetTables().Game().optionsA = 1 << 2;
    nine.SetCommandLine("7|h|301|4711|99|1234|5|2|0");
    ASSERT_TRUE(nine.ParseCommandLine());
    EXPECT_EQ(nine.IsSilverRoom(), 1) << "an absent word keeps the game block's";
    EXPECT_EQ(nine.GetServerPort(), 21430);
}

TEST(LobbyArgs, RelaunchHandsOnTheQuotedRecordAsOneArgument) {
    apptest::TestApp app;
    app.SetCommandLine("\"" + kFifteen + "\"");
    ASSERT_TRUE(app.ParseCommandLine());
    app.SetOptionsA(12); // the server's word replaces the placeholder
    ASSERT_TRUE(app.Relaunch());
    ASSERT_EQ(app.launches.size(), 1u);
    const apptest::Launch& launch = app.launches[0];
    ASSERT_EQ(launch.argv.size(), 2u);
    EXPECT_EQ(launch.argv[0], launch.path);
    // Against the record that came in, just two fields differ: the re-entry flag went from 0 to 1
    // and the first option word from 4 to 12. The quotes are part of the argument's text, and the
    // parser takes them off again.
    EXPECT_EQ(launch.argv[1], "\"7|game.example|301|4711|99|1234|5|2|0|1|Table five|21500|12|66|8\"");

    // The record parses back to the same seat, now re-entering and playing.
    const auto again = ParseLobbyArgs(launch.argv[1], 21430);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reentry, 1);
    EXPECT_EQ(again->lookOn, 0);
    EXPECT_EQ(again->userId, 1234);
    EXPECT_EQ(again->optionsA, 12);
}

TEST(LobbyArgs, RunSelfPassesItsArgumentsAlone) {
    apptest::TestApp app;
    app.SetCommandLine("7|h|301|4711|99|1234|5|2|1");
    ASSERT_TRUE(app.ParseCommandLine());
    // Blanks and shell characters must arrive as one unchanged argument, which shows that no shell
    // splits or runs them.
    ASSERT_TRUE(app.RunSelf("a; rm -rf / | b"));
    ASSERT_EQ(app.launches.size(), 1u);
    EXPECT_EQ(app.launches[0].argv, (std::vector<std::string>{app.launches[0].path, "a; rm -rf / | b"}));
    // The record had no re-entry flag and was an onlooker's; RunSelf leaves the application marked
    // as re-entering and playing.
    EXPECT_EQ(app.GetLobbyArgs().reentry, 1);
    EXPECT_EQ(app.IsLookOn(), 0);
}

} // namespace
