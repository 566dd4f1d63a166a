// An onlooker's client at the same table as a player's: it follows the hand, asks to see the watched
// hand, gets it face up once the player agrees in his window, and face down again when he takes it back.

#include "support_hand_play.h"

#include "resources/LookOnRequestDialog.h"
#include "resources/TableViewDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::DriverLink;

std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> HeldIds(const QJsonObject& state, int position) {
    std::vector<int> ids;
    for (const QJsonValue& id : DriverLink::Seat(state, position)["heldIds"].toArray())
        ids.push_back(id.toInt());
    return ids;
}

TEST(Onlooker, FollowsTheHandSeesTheWatchedCardsWhenAllowedAndLosesThemOnARefusal) {
    tools::GameTableConfig config;
    config.seed = 3;
    config.turnSeconds = 900;
    e2e::TableRun run(config);
    auto playerClient = run.StartClient({"player", 1001, 0, 0, {}});
    ASSERT_TRUE(playerClient->WaitForTable());
    auto watcher = run.StartClient({"onlooker", 1002, 0, 1, {}});
    ASSERT_TRUE(watcher->WaitForTable());
    DriverLink& eyes = watcher->Driver();
    e2e::TablePlayer player(*playerClient, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());

    // The watched hand comes face down, and the look button with it.
    const auto dealt = eyes.WaitFor("the watched hand face down", [](const QJsonObject& s) {
        return DriverLink::Seat(s, 3)["held"].toInt() == 13 && DriverLink::Seat(s, 3)["faceUp"].toInt() == 0 &&
               DriverLink::TableButton(s, resources::IDC_LOOK_CARDS).has_value();
    });
    ASSERT_TRUE(dealt);
    EXPECT_FALSE(DriverLink::TableButtonShown(*dealt, resources::IDC_START)) << "onlookers never start";
    ASSERT_TRUE(eyes.Click(*DriverLink::TableButton(*dealt, resources::IDC_LOOK_CARDS)));

    // The player agrees in the popup that comes up in his window.
    const auto asked = player.Driver().WaitFor("the look request", [](const QJsonObject& s) {
        return DriverLink::FindControl(s, resources::IDC_LOOKON_AGREE,
                                       [](const QJsonObject& w) { return !e2e::IsMainWindow(w); })
            .has_value();
    });
    ASSERT_TRUE(asked);
    ASSERT_TRUE(player.Driver().Click(*DriverLink::FindControl(
        *asked, resources::IDC_LOOKON_AGREE, [](const QJsonObject& w) { return !e2e::IsMainWindow(w); })));
    const auto shown = eyes.WaitFor("the watched hand face up", [&](const QJsonObject& s) {
        return DriverLink::Seat(s, 3)["faceUp"].toInt() == 1 &&
               Sorted(HeldIds(s, 3)) == Sorted(run.Host().GetHeldCards(0));
    });
    ASSERT_TRUE(shown);

    // The player takes it back: the hand turns face down.
    run.Host().RefuseLook(1002);
    EXPECT_TRUE(eyes.WaitFor("the watched hand face down again",
                             [](const QJsonObject& s) { return DriverLink::Seat(s, 3)["faceUp"].toInt() == 0; }));

    // The onlooker follows the hand to its result.
    const auto result = player.PlayHandToResult(resources::IDC_BANKER_0);
    ASSERT_TRUE(result);
    const auto seen = eyes.WaitFor("the result at the onlooker's table", [](const QJsonObject& s) {
        return DriverLink::Table(s)["resultDialog"].isObject();
    });
    ASSERT_TRUE(seen);
    const auto last = run.Host().GetResults().back();
    const QJsonArray scores = DriverLink::Table(*seen)["resultDialog"].toObject()["scores"].toArray();
    for (int chair = 0; chair < 3; ++chair)
        EXPECT_EQ(scores.at(chair).toInt(), last.changes[static_cast<std::size_t>(chair)]);
}

} // namespace
