// The table layer: start checks, levels and stakes, the turn clock, users, and the money side of a result.

#include "rules/GameTable.h"
#include "rules/ResultOffsets.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace rules {
namespace {

// Runs the table layer through a thin subclass that seats numbered users and lets tests set stakes
// directly, so level, turn, user and money rules can be checked one at a time on small hand-made
// tables. A second subclass replaces the scoring step with fixed figures, which lets a whole
// result pass through settling, fees, level changes and the players' records. Those result tests
// depend on order: seat the users, start the game, finish it into a byte record, then build the
// reports from that record. Replaying needs the reports as well as a stored result.
StartParams OpenParams() {
    StartParams p;
    p.leastScore = -1000000;
    p.greatestScore = 1000000;
    p.playLimit = 1000;
    p.boutLimit = 1000;
    return p;
}

// The two using-declarations open the base deposit and the start parameters to the tests, so fee
// and loss-cap rules can be tried without starting a game first.
class Table : public CGameTable {
public:
    explicit Table(int options = 0, int chairs = 3) : CGameTable(7, 0, 1, chairs, options, 0, 3) {}
    using CGameTable::m_baseDeposit;
    using CGameTable::m_params;

    // The user id is 100 plus the chair, which is why later checks look for 101 or 102. The table
    // takes ownership of the user; the returned pointer is only borrowed and must not be used once
    // the user has been removed.
    CTableUser* Seat(int chair, int score, int deposit) {
        auto user = std::make_unique<CTableUser>();
        user->userId = 100u + static_cast<std::uint32_t>(chair);
        user->score = score;
        user->deposit = deposit;
        CTableUser* added = AddUser(std::move(user));
        SeatPlayer(added->userId, chair);
        return added;
    }
};

// Per-chair figures in the result lie side by side as four-byte integers, so chair 2 is read 8
// bytes past the column's offset.
int Column(const std::vector<std::uint8_t>& record, std::size_t offset, int chair) {
    return ReadRecordInt(record, offset + 4 * static_cast<std::size_t>(chair));
}

TEST(TableLevels, LevelIndexAndBases) {
    Table table;
    struct Case {
        int value, unit, level;
    };
    // The unit scales the value: 100 at unit 2 lands on level 2, where 50 would at unit 1. Zero
    // and negative values stay on level 0 instead of giving a negative index.
    for (const Case& c :
         {Case{9, 1, 0}, Case{10, 1, 1}, Case{86640, 1, 19}, Case{0, 1, 0}, Case{100, 2, 2}, Case{-5, 1, 0}})
        EXPECT_EQ(table.GetLevelIndex(c.value, c.unit), c.level) << c.value << " unit " << c.unit;

    ChairInts values{};
    values.fill(100000);
    values[1] = 350;
    // One poor chair sets the base for the whole table; the 100000 held everywhere else has no
    // effect. Below, 99 still gives a base of 1, not 0.
    EXPECT_EQ(table.GetBaseByMinimum(values, 20), 6);
    values[1] = 99;
    EXPECT_EQ(table.GetBaseByMinimum(values, 0), 1);
    // The zeros belong to chairs a three-seat table doesn't have. If they were counted, the
    // minimum would be 0 instead of 30. The base is one more than the level.
    values = {200, 5000, 30, 0, 0, 0, 0, 0};
    // The smallest of the three chairs, 30, is level 2.
    EXPECT_EQ(table.GetBaseByLevel(values, 0), 3);
}

TEST(TableStart, RefusalsNameTheChair) {
    {
        Table table;
        table.Seat(0, 0, 0);
        table.Seat(1, 0, 0);
        int chair = -1;
        EXPECT_EQ(table.StartGame(chair, OpenParams()), START_ERR_EMPTY_CHAIR);
        EXPECT_EQ(chair, 2);
        // An empty chair is refused before the bout number moves. The refusals below come after
        // that step, so they leave it at 1.
        EXPECT_EQ(table.BoutNumber(), 0);
    }
    struct Case {
        const char* what;
        int expected;
        int chair;
    };
    // Each case spoils one condition of an otherwise open start. The play limit is checked chair
    // by chair and so names chair 0; the bout limit concerns the whole table and names none.
    for (const Case& c : {Case{"score low", START_ERR_VALUE_LOW, 1}, Case{"score high", START_ERR_VALUE_HIGH, 2},
                          Case{"deposit low", START_ERR_DEPOSIT_LOW, 0}, Case{"plays", START_ERR_PLAY_LIMIT, 0},
                          Case{"bouts", START_ERR_ROUND_LIMIT, -1}}) {
        Table table;
        StartParams p = OpenParams();
        table.Seat(0, 10, 50);
        table.Seat(1, 10, 500);
        table.Seat(2, 10, 500);
        // Copied into a string because comparing two char pointers with == would compare
        // addresses, not text.
        const std::string what = c.what;
        if (what == "score low") {
            table.PlayerAt(1)->score = -5;
            p.leastScore = 0;
        } else if (what == "score high") {
            table.PlayerAt(2)->score = 99;
            p.greatestScore = 50;
        } else if (what == "deposit low") {
            table.StateWords().fill(4);
            p.depositBaseParam = 1;
            // Chair 0 brought 50, which is under this floor; the other two brought 500.
            p.leastDeposit = 100;
        } else if (what == "plays") {
            p.playLimit = 0;
        } else {
            p.boutLimit = 0;
        }
        int chair = -1;
        EXPECT_EQ(table.StartGame(chair, p), c.expected) << c.what;
        EXPECT_EQ(chair, c.chair) << c.what;
        EXPECT_EQ(table.BoutNumber(), 1) << c.what;
        EXPECT_EQ(table.StateBits() & STATE_PLAYING, 0) << c.what;
    }
}

TEST(TableStart, StartsAGameWithBaseAndId) {
    Table table;
    for (int c = 0; c < 3; ++c)
        table.Seat(c, 30 + c * 100, 1000);
    int chair = -1;
    ASSERT_EQ(table.StartGame(chair, OpenParams()), 1);
    EXPECT_EQ(table.BaseScore(), 3); // the smallest score, 30, is level 2
    EXPECT_EQ(table.StateBits() & STATE_PLAYING, STATE_PLAYING);
    // The plain table lets the banker move first. A game's own table may choose another leader, as
    // the one that leads with the diamond 4 does.
    EXPECT_EQ(table.GetCurrentChair(), table.Banker());
    EXPECT_EQ(table.GameId().size(), 30u);
    EXPECT_EQ(table.BoutCount(), 1);
    for (int c = 0; c < 3; ++c) {
        // Every chair starts on its own side, so each plays against the other two.
        EXPECT_EQ(table.Sides()[static_cast<std::size_t>(c)], c);
        EXPECT_EQ(table.PlayerAt(c)->gamesPlayed, 1);
    }
    // The dice are random, so only their range can be checked.
    for (int die : table.Dice()) {
        EXPECT_GE(die, 1);
        EXPECT_LE(die, 6);
    }
}

TEST(TableTurns, NextChairAndTheClock) {
    // Time moves only when the test advances this clock, which makes the millisecond figures
    // exact.
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    Table table;
    // Turns go down through the chair numbers and wrap from 0 to 2, while NextIndex counts upward
    // and wraps from 2 to 0.
    EXPECT_EQ(table.NextChair(0), 2);
    EXPECT_EQ(table.NextChair(2), 1);
    EXPECT_EQ(table.NextIndex(2), 0);

    table.SetCurrentChair(1);
    clock.Advance(1500);
    table.SetCurrentChair(0);
    // A chair is charged for its thinking time when the turn leaves it, not while it is still
    // thinking.
    EXPECT_EQ(table.UsedMs()[1], 1500);
    table.SetCurrentChair(0); // already current: no charge, no restart
    clock.Advance(21000);
    // The answer is the current chair once its 20 seconds are over, and otherwise the chair that
    // was passed in. Asking with 2 tells the two apart: 0 after 21 seconds, 2 after the restart.
    EXPECT_EQ(table.CheckTurnTimeout(2, 20), 0);
    EXPECT_EQ(table.CheckTurnTimeout(0, 20), 0);
    table.RestartTurnClock();
    EXPECT_EQ(table.CheckTurnTimeout(2, 20), 2);
}

TEST(TableUsers, RemovingAUserLeavesNoSeatPointingAtIt) {
    Table table;
    CTableUser* player = table.Seat(1, 0, 0);
    table.AddOnlooker(player->userId, 2);
    table.RemovePlayer(player->userId, 0);
    EXPECT_EQ(table.PlayerAt(1), nullptr);
    // Looked up by the literal id because the player pointer must not be followed after the
    // removal.
    EXPECT_EQ(table.FindPlayer(101), nullptr);
    EXPECT_EQ(table.HasUsers(), 0);

    CTableUser* seated = table.Seat(2, 5, 0);
    std::unique_ptr<CTableUser> kept;
    // With a third argument the leaving user is handed to the caller with its score intact. The
    // return value is the chair that was left, or -1 for an unknown id.
    EXPECT_EQ(table.LeaveChair(seated->userId, false, &kept), 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->score, 5);
    EXPECT_EQ(table.PlayerAt(2), nullptr);
    EXPECT_EQ(table.Sides()[2], -1);
    EXPECT_EQ(table.LeaveChair(999, true), -1);
}

TEST(TableMoney, SettlingCapsTheLoserAndTakesTheShortfallFromWinners) {
    Table table;
    ChairInts deposits = {500, 500, 200, 0, 0, 0, 0, 0};
    ChairInts changes = {300, 100, -600, 0, 0, 0, 0, 0};
    // The loss of 600 is cut to 200, and the missing 400 is taken from the winners in proportion
    // to their gains, 300 and 100. The return value is the sum of the changes afterwards.
    EXPECT_EQ(table.SettleLosses(deposits, changes), -200);
    EXPECT_EQ(changes[0], 0);
    EXPECT_EQ(changes[1], 0);
    EXPECT_EQ(changes[2], -200);

    // Nobody ahead: the loss is capped and there is nobody to divide by.
    changes = {0, -50, -600, 0, 0, 0, 0, 0};
    EXPECT_EQ(table.SettleLosses(deposits, changes), -250);
    EXPECT_EQ(changes[2], -200);

    // With the own-deposit rule each loser is capped by what it brought.
    Table own(OPT_OWN_DEPOSIT_LIMIT);
    deposits = {1000, 50, 400, 0, 0, 0, 0, 0};
    changes = {600, -300, -300, 0, 0, 0, 0, 0};
    // Chair 1 can lose only its 50, so the winner gives up the missing 250. Chair 2 has 400 and
    // pays its 300 in full; a cap at the smallest deposit would have cut it to 50 too.
    own.SettleLosses(deposits, changes);
    EXPECT_EQ(changes[1], -50);
    EXPECT_EQ(changes[2], -300);
    EXPECT_EQ(changes[0], 350);
}

TEST(TableMoney, FeesByMode) {
    Table table;
    table.m_params.feeMode = 6;
    table.m_params.feePer100 = 1;
    struct Case {
        int win, fee;
    };
    // The rate depends on the size of the win: 100 pays nothing, 5000 and 15000 pay 1 per 100, and
    // 250000 pays 5 per 100. The loser's change is left alone.
    for (const Case& c : {Case{100, 0}, Case{5000, 50}, Case{15000, 150}, Case{250000, 12500}}) {
        ChairInts changes = {c.win, -c.win, 0, 0, 0, 0, 0, 0};
        ChairInts fees{};
        EXPECT_EQ(table.TakeFees(changes, fees), c.fee) << c.win;
        EXPECT_EQ(changes[0], c.win - c.fee);
        EXPECT_EQ(fees[0], c.fee);
        EXPECT_EQ(changes[1], -c.win);
    }
    table.m_params.feePer100 = 9; // above the cap of 5 per 100
    ChairInts changes = {5000, 0, 0, 0, 0, 0, 0, 0};
    ChairInts fees{};
    EXPECT_EQ(table.TakeFees(changes, fees), 250);

    // Mode 1: a fixed fee; what a poor chair can't pay comes out of the winners in chair order.
    Table fixed;
    fixed.Seat(0, 0, 100);
    fixed.Seat(1, 0, 3);
    fixed.Seat(2, 0, 100);
    fixed.m_params.feeMode = 1;
    fixed.m_params.fixedFee = 10;
    changes = {40, -2, -38, 0, 0, 0, 0, 0};
    fees = {};
    // Chair 1 has 3 and loses 2, so it can pay only 1 of its 10. Chair 0 pays its own 10 and the
    // missing 9, and the total still comes to 30.
    EXPECT_EQ(fixed.TakeFees(changes, fees), 30);
    EXPECT_EQ(changes[0], 40 - 10 - 9);
    EXPECT_EQ(changes[1], -3);
    EXPECT_EQ(changes[2], -48);
    EXPECT_EQ(fees[1], 1);

    changes = {10, 0, 0, 0, 0, 0, 0, 0};
    fees = {1, 0, 0, 0, 0, 0, 0, 0};
    // A gain of 10 and a fee of 1 with nobody losing can't balance, so both lists are cleared.
    EXPECT_EQ(table.CheckMoneyBalance(changes, fees, 0), 0);
    EXPECT_EQ(changes[0], 0);
    EXPECT_EQ(fees[0], 0);
}

TEST(TableMoney, SharesAndLossCaps) {
    Table table;
    table.AssignSides();
    EXPECT_EQ(table.ShareOf(0, 0, 100), 0);
    // 101 split between chairs 2 and 1; chair 2 comes first after chair 0 and takes the remainder.
    EXPECT_EQ(table.ShareOf(2, 0, 101), 51);
    EXPECT_EQ(table.ShareOf(1, 0, 101), 50);
    // With everybody on one side there is no opponent to share the amount.
    table.Sides().fill(0);
    EXPECT_EQ(table.ShareOf(1, 0, 100), 0);

    table.Seat(0, 0, 30);
    table.m_baseDeposit = 10;
    table.m_params.lossPercent = 50;
    int out = 0;
    // Five times the base of 10 is a loss of 50, but the chair holds only 30. The 15 written out
    // is 50 percent of that 30. The later cap of 20 is tighter than the deposit and takes over.
    EXPECT_EQ(table.CapLoss(0, -5, out), -30);
    EXPECT_EQ(out, 15);
    table.m_params.lossCap = 20;
    EXPECT_EQ(table.CapLoss(0, -5, out), -20);
}

// A game whose hand ends with fixed score and deposit changes, to run a whole result through settlement.
class MoneyTable : public Table {
public:
    // Overrides the scoring step that FinishGame calls and ignores the record it gets. The scores
    // add up to zero; the deposit changes do not, and they exceed what chair 2 owns in the tests
    // below.
    int CalcRoundScores(ConstRecordBytes, int, ChairInts& scores, ChairInts& deposits) override {
        scores = {6, 2, -8, 0, 0, 0, 0, 0};
        deposits = {300, 100, -600, 0, 0, 0, 0, 0};
        return 0;
    }
};

TEST(TableResult, FinishGameSettlesTakesFeesAndApplies) {
    MoneyTable table;
    table.Seat(0, 95, 1000);
    table.Seat(1, 5, 1000);
    table.Seat(2, 0, 200);
    table.StateWords().fill(4);
    StartParams p = OpenParams();
    p.depositBaseParam = 1;
    p.feeMode = 6;
    p.feePer100 = 1;
    int chair = -1;
    ASSERT_EQ(table.StartGame(chair, p), 1);
    ASSERT_NE(table.BaseDeposit(), 0);

    // Titles are keyed by level, and 4 is the level chair 0 reaches through this result. The bytes
    // are escaped so that the test doesn't depend on the encoding of the source.
    LevelTitleMap titles = {{4, "\xC5\xA9\xC3\xF1"}};
    std::vector<std::uint8_t> result(static_cast<std::size_t>(table.GetGameResultSize()));
    table.FinishGame(result, 0, 0, false, titles);

    EXPECT_EQ(Column(result, res::kScoreChange, 0), 6);
    // The loser is capped at the smallest deposit (200); the winners give back the 400 short.
    EXPECT_EQ(Column(result, res::kDepositChange, 0), 0);
    EXPECT_EQ(Column(result, res::kDepositChange, 1), 0);
    EXPECT_EQ(Column(result, res::kDepositChange, 2), -200);
    EXPECT_EQ(Column(result, res::kLevelAfter, 0), 4); // 95 + 6 = 101
    EXPECT_EQ(Column(result, res::kLevelAfter, 1), 0);
    EXPECT_EQ(table.PlayerAt(0)->score, 101);
    EXPECT_EQ(table.PlayerAt(2)->deposit, 0);
    EXPECT_EQ(table.PlayerAt(0)->level, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(result.data() + res::kTitles), "\xC5\xA9\xC3\xF1");
    // Recomputed from the deposits after the game: the smallest is now 0, so the base falls from 2 to 1.
    EXPECT_EQ(table.BaseDeposit(), 2);
    EXPECT_EQ(ReadRecordInt(result, res::kDepositBaseAgain), 1);
}

TEST(TableResult, LevelTitlesAreCutOnAWholeCharacter) {
    MoneyTable table;
    for (int c = 0; c < 3; ++c)
        table.Seat(c, 5, 0); // level 0, kept because the changes are cleared
    int chair = -1;
    ASSERT_EQ(table.StartGame(chair, OpenParams()), 1);
    // Fourteen ASCII bytes and a double-byte character: the 16th byte would split it.
    LevelTitleMap titles = {{0, "ABCDEFGHIJKLMN\xC5\xA9"}};
    std::vector<std::uint8_t> result(static_cast<std::size_t>(table.GetGameResultSize()));
    // The true clears the changes. Without it chair 0 would go from 5 to 11 and reach level 1, for
    // which the map has no title.
    table.FinishGame(result, 0, 0, true, titles);
    const char* title = reinterpret_cast<const char*>(result.data() + res::kTitles);
    EXPECT_EQ(std::string(title), "ABCDEFGHIJKLMN");
    // Cleared changes leave the players as they were.
    EXPECT_EQ(Column(result, res::kScoreChange, 0), 0);
    EXPECT_EQ(table.PlayerAt(0)->score, 5);
}

TEST(TableResult, ReportsRecordsAndAReplayedResult) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    MoneyTable table;
    for (int c = 0; c < 3; ++c)
        table.Seat(c, 20, 0);
    int chair = -1;
    ASSERT_EQ(table.StartGame(chair, OpenParams()), 1);
    clock.Advance(125000);
    std::vector<std::uint8_t> result(static_cast<std::size_t>(table.GetGameResultSize()));
    table.FinishGame(result, 0, 0, false, {});

    std::vector<std::uint8_t> record(CGameTable::kGameRecordHeadSize + 3 * CGameTable::kPlayerReportSize);
    // Both spans are views into the record, so the figures written through them further down are
    // what the replay reads.
    const RecordBytes head = RecordBytes(record).first(CGameTable::kGameRecordHeadSize);
    const RecordBytes reports = RecordBytes(record).subspan(CGameTable::kGameRecordHeadSize);
    EXPECT_EQ(table.FillGameRecord(result, 0, 0, 77, head, reports), 3);
    EXPECT_EQ(ReadRecordInt(head, 0), 3);
    EXPECT_EQ(ReadRecordInt(head, 4), 7);
    EXPECT_EQ(ReadRecordInt(head, 8), 77);
    EXPECT_EQ(ReadRecordInt(head, 16), 1) << "not every chair plays for deposits";
    const auto report = [&](int c, std::size_t field) {
        return ReadRecordInt(reports, CGameTable::kPlayerReportSize * static_cast<std::size_t>(c) + field);
    };
    EXPECT_EQ(report(2, 0), 102);
    EXPECT_EQ(report(2, 4), 7);
    EXPECT_EQ(report(2, 12), 2);
    EXPECT_EQ(report(2, 28), 20);
    EXPECT_EQ(report(2, 64), -8);
    EXPECT_EQ(report(2, 56), 1);
    EXPECT_EQ(report(0, 52), 1);
    EXPECT_EQ(report(0, 36), 2);
    // Bytes 36 and 40 hold the same playing time in whole minutes and in seconds: 125 seconds make
    // 2 minutes, and the remaining 5 seconds are dropped.
    EXPECT_EQ(report(0, 40), 125);
    table.AddMinutesPlayed(reports);
    EXPECT_EQ(table.PlayerAt(1)->minutesPlayed, 2);

    // Replaying a stored result puts the reports' figures back on the players.
    EXPECT_EQ(table.ReplayStoredResult(record, {}), 0) << "nothing stored";
    table.SetStoredResult(std::vector<std::uint8_t>(static_cast<std::size_t>(table.GetGameResultSize())), 0);
    WriteRecordInt(reports, 64, 50); // chair 0 won 50 instead
    EXPECT_EQ(table.ReplayStoredResult(record, {}), 1);
    // The replay starts from the score in the report, 20, and not from the 26 the player holds
    // after FinishGame; otherwise the result would be 76.
    EXPECT_EQ(table.PlayerAt(0)->score, 70);
    EXPECT_EQ(table.PlayerAt(2)->score, 12);
    // The head now claims two players at a table of three. The replay still answers 1 but must
    // leave the marker score of 1 untouched.
    WriteRecordInt(head, 0, 2);
    table.PlayerAt(0)->score = 1;
    EXPECT_EQ(table.ReplayStoredResult(record, {}), 1);
    EXPECT_EQ(table.PlayerAt(0)->score, 1) << "a record of another table size changes nothing";

    std::vector<std::uint8_t> scores(4 + 3 * CGameTable::kScoreEntrySize);
    EXPECT_EQ(table.FillScoreRecords(scores, {}), 0);
    table.ChairFlags().fill(1);
    EXPECT_EQ(table.FillScoreRecords(scores, {{0, "x"}}), 1);
    EXPECT_EQ(ReadRecordInt(scores, 0), 3);
    // The entries follow a four-byte count and take 52 bytes each, so this reads the user id in
    // the second entry, that of chair 1.
    EXPECT_EQ(ReadRecordInt(scores, 4 + 52 + 16), 101);
    EXPECT_EQ(ReadRecordInt(scores, 4 + 52 + 24), table.PlayerAt(1)->score);
}

} // namespace
} // namespace rules
