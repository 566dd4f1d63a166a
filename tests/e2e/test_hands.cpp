// Hands played from the real window against the test server's robots: the driver clicks the start
// button, the own cards where the card area has them, play, pass, a banker choice and the result's OK.

#include "support_hand_play.h"

#include "resources/TableViewDialog.h"
#include "tools/testserver/core/GameCodes.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DriverLink;
using namespace resources;

// Turns long enough that no own turn runs out while the test plays it.
tools::GameTableConfig PatientTable(std::uint32_t seed) {
    tools::GameTableConfig config;
    config.seed = seed;
    config.turnSeconds = 900;
    return config;
}

// The same scores are checked in three places against the server's: the result dialog after each
// hand, then the seats and the scoreboard after the last one.
TEST(Hands, ThreeHandsInARowArePlayedToTheirResultsAndTheScoresAddUpToTheServers) {
    e2e::TableRun run(PatientTable(7));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    e2e::TablePlayer player(*client, run.Host(), 0);

    // The seats carry the three names once the table is entered.
    const auto named = player.Driver().WaitFor(
        "the seat names", [](const QJsonObject& s) { return !DriverLink::Seat(s, 3)["name"].toString().isEmpty(); });
    ASSERT_TRUE(named);

    for (int hand = 0; hand < 3; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand + 1));
        ASSERT_TRUE(player.PressStart());
        // The button given here matters only in a hand where the player is asked to choose; the
        // check on BankerChoices() after the loop makes sure that this happened.
        const auto result = player.PlayHandToResult(hand == 0 ? IDC_BANKER_1 : IDC_BANKER_2);
        ASSERT_TRUE(result);
        const auto results = run.Host().GetResults();
        // One result for each hand so far, two after the second for example, so back() below is
        // the hand just played and not an older one.
        ASSERT_EQ(results.size(), static_cast<std::size_t>(hand + 1));
        const QJsonArray shown = DriverLink::Table(*result)["resultDialog"].toObject()["scores"].toArray();
        for (int chair = 0; chair < 3; ++chair)
            EXPECT_EQ(shown.at(chair).toInt(), results.back().changes[static_cast<std::size_t>(chair)]) << chair;
        // The result has to be confirmed before the start button can be pressed for the next hand.
        ASSERT_TRUE(player.ConfirmResult());
    }

    EXPECT_GE(player.BankerChoices(), 1) << "the seed makes the player the banker at least once";
    const tools::HandResult last = run.Host().GetResults().back();
    const QJsonObject state = player.Driver().State();
    for (const QJsonValue& seat : DriverLink::Table(state)["seats"].toArray()) {
        const int chair = seat["chair"].toInt();
        // A seat with a negative chair has no entry in the totals; cast to an unsigned index, -1
        // would point far outside them.
        if (chair >= 0) {
            EXPECT_EQ(seat["total"].toInt(), last.totals[static_cast<std::size_t>(chair)]) << "seat of chair " << chair;
        }
    }
    const std::vector<int> board = e2e::ScoreboardTotals(state);
    // Stops the test on a short scoreboard, because the loop below reads the first three entries
    // by index.
    ASSERT_GE(board.size(), 3u);
    for (std::size_t chair = 0; chair < 3; ++chair)
        EXPECT_EQ(board[chair], last.totals[chair]) << "scoreboard of chair " << chair;
    int sum = 0;
    for (const int total : last.totals)
        sum += total;
    EXPECT_EQ(sum, 0) << "what one chair wins the others lose";
}

// The test clicks just twice, on start and on the automatic-play button. Every later own move must
// come from the client.
TEST(Hands, AutomaticPlaySwitchedOnFromItsButtonPlaysTheHandOutWithNoMoreClicks) {
    e2e::TableRun run(PatientTable(11));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    e2e::TablePlayer player(*client, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());

    const auto dealt = player.Driver().WaitFor("the automatic-play button", [](const QJsonObject& s) {
        return DriverLink::TableButton(s, IDC_AUTO_PLAY_ON).has_value();
    });
    ASSERT_TRUE(dealt);
    ASSERT_TRUE(player.Driver().Click(*DriverLink::TableButton(*dealt, IDC_AUTO_PLAY_ON)));
    const auto on = player.Driver().WaitFor("automatic play on", [](const QJsonObject& s) {
        // Asks for the setting and for the button that switches it off again, so a click that
        // changed only one of them does not pass.
        return DriverLink::Table(s)["autoPlay"].toInt() == 1 && DriverLink::TableButtonShown(s, IDC_AUTO_PLAY_OFF);
    });
    ASSERT_TRUE(on);

    // Waits on the driver alone; PlayHandToResult() would play the own turns itself and hide an
    // automatic play that does nothing.
    const auto result = player.Driver().WaitFor(
        "the hand played out", [](const QJsonObject& s) { return DriverLink::Table(s)["resultDialog"].isObject(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(run.Host().GetHandsPlayed(), 1);
    // A finished hand does not yet prove who played it, so the plays and passes that came from
    // this user are counted at the server. Passes count too, since automatic play may well choose
    // them.
    int ownMoves = 0;
    for (const tools::TableRequest& request : run.Host().GetRequests())
        if (request.userId == 1001 && (request.code == tools::game::kPlayCards || request.code == tools::game::kPass))
            ++ownMoves;
    EXPECT_GT(ownMoves, 0) << "the client played the own turns itself";
}

} // namespace
