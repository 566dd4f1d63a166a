// Own turns that run out, on the program's clock moved by the test: the second time-out of a hand hands
// the player to automatic play; with a limit of one a runaway is sent off the table, while a hosted room
// takes him over and gives his next turns the longer time.

#include "support_hand_play.h"

#include "resources/TableViewDialog.h"
#include "tools/testserver/core/GameCodes.h"
#include "tools/testserver/core/StartupProtocol.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DriverLink;
using Player = e2e::TablePlayer;

tools::GameTableConfig TimedTable(int limit, bool hosted) {
    tools::GameTableConfig config;
    config.seed = 5;
    config.turnSeconds = 8;
    config.timeoutLimit = limit;
    config.hostedRoom = hosted;
    config.hostedTurnSeconds = 30;
    return config;
}

// Lets own turns run out until `count` of them timed out; false when the hand ended first.
bool TimeOut(Player& player, int count, const std::function<void(int)>& after = {}) {
    for (int timedOut = 0; timedOut < count;) {
        if (player.WaitForMomentPastBanker(resources::IDC_BANKER_0) != Player::Moment::OwnTurn)
            return false;
        const Player::TurnEnd end = player.LetOwnTurnRunOut();
        if (end == Player::TurnEnd::Failed)
            return false;
        if (end == Player::TurnEnd::TimedOut && after)
            after(++timedOut);
        else if (end == Player::TurnEnd::TimedOut)
            ++timedOut;
    }
    return true;
}

TEST(TimeOuts, WithALimitOfFourTheSecondOwnTimeOutSwitchesAutomaticPlayOn) {
    e2e::TableRun run(TimedTable(4, false));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());
    ASSERT_TRUE(TimeOut(player, 2, [&](int n) {
        const QJsonObject state = player.Driver().State();
        if (n == 1) {
            EXPECT_EQ(DriverLink::Table(state)["autoPlay"].toInt(), 0) << "the first time-out only plays or passes";
            EXPECT_FALSE(DriverLink::ShowsText(state, QStringLiteral("警告"))) << "and shows no box";
        }
    }));
    EXPECT_TRUE(player.Driver().WaitFor("automatic play on", [](const QJsonObject& s) {
        return DriverLink::Table(s)["autoPlay"].toInt() == 1 &&
               DriverLink::TableButtonShown(s, resources::IDC_AUTO_PLAY_OFF);
    }));
    // Automatic play finishes the hand with no more help.
    EXPECT_TRUE(player.Driver().WaitFor(
        "the hand played out", [](const QJsonObject& s) { return DriverLink::Table(s)["resultDialog"].isObject(); }));
}

TEST(TimeOuts, WithALimitOfOneOutsideAHostedRoomTheRunawayLeavesWithItsBoxAndTheClientEnds) {
    e2e::TableRun run(TimedTable(1, false));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());
    ASSERT_TRUE(TimeOut(player, 1));
    const auto box = player.Driver().WaitFor("the runaway box", [](const QJsonObject& s) {
        return DriverLink::ShowsText(s, QStringLiteral("系统对此作断线逃跑处理"));
    });
    ASSERT_TRUE(box);
    bool left = false;
    for (const tools::TableRequest& request : run.Host().GetRequests())
        left = left || (request.userId == 1001 && request.code == tools::startup::kLeaveTable);
    EXPECT_TRUE(left) << "the table is left before the box";
    // The box stays its five seconds, then the client closes.
    player.Driver().Advance(6000);
    EXPECT_EQ(client->WaitForEnd(), 0) << client->Lobby().Output();
}

TEST(TimeOuts, InAHostedRoomTheTimedOutPlayerIsTakenOverAndHisNextTurnsGetTheLongerTime) {
    e2e::TableRun run(TimedTable(1, true));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());
    ASSERT_TRUE(TimeOut(player, 1));
    const auto next = player.Driver().WaitFor("the next own turn, taken over", [&](const QJsonObject& s) {
        const QJsonObject clock = DriverLink::Table(s)["clock"].toObject();
        return clock["hosted"].toInt() == 1 && clock["position"].toInt() == 3 &&
               DriverLink::TableButtonShown(s, resources::IDC_PLAY) && run.Host().GetCurrentChair() == 0;
    });
    ASSERT_TRUE(next);
    const int seconds = DriverLink::Table(*next)["clock"].toObject()["seconds"].toInt();
    EXPECT_GT(seconds, 8) << "longer than an ordinary turn";
    EXPECT_LE(seconds, 30);
    EXPECT_FALSE(DriverLink::ShowsText(*next, QStringLiteral("逃跑"))) << "nobody is sent away";
    EXPECT_FALSE(client->Lobby().Wait(0)) << "the client stays";
}

} // namespace
