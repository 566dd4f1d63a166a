// A hand through what can go wrong: a client ended and started again in the middle of it, plays the
// server refuses (naming cards or none, with a resynchronisation that fails), the connection lost, and
// another player's client gone offline.

#include "support_hand_play.h"

#include "platform/ui/DialogTemplate.h"
#include "resources/TableViewDialog.h"
#include "rules/Cards.h"
#include "tools/testserver/core/GameCodes.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using testsupport::DriverLink;
using Player = e2e::TablePlayer;
namespace game = tools::game;

// Turns of 900 seconds keep an own turn from running out while a test works through it. The seed
// is left to each test because some lean on what it deals: with seed 11, chair 2 has to hold the
// diamond 4 that one of them raises.
tools::GameTableConfig PatientTable(std::uint32_t seed) {
    tools::GameTableConfig config;
    config.seed = seed;
    config.turnSeconds = 900;
    return config;
}

// Works on its own copy, so the caller's list keeps its order. Hands are compared through it
// because the client may show the cards in another order than the server holds them.
std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads the ids in the order the client lists them. A state with no table or no cards gives an
// empty list, so a caller that waits for a hand has to rule out the empty case itself.
std::vector<int> OwnIds(const QJsonObject& state) {
    std::vector<int> ids;
    for (const QJsonValue& card : DriverLink::Table(state)["ownCards"].toArray())
        ids.push_back(card["id"].toInt());
    return ids;
}

// Keeps the server's order of arrival and includes refused requests. The tests depend on both:
// they look at the request right after a refusal and at the last two plays of a user.
std::vector<tools::TableRequest> RequestsOf(const tools::CGameTableHost& host, std::int32_t userId) {
    std::vector<tools::TableRequest> mine;
    for (const tools::TableRequest& request : host.GetRequests())
        if (request.userId == userId)
            mine.push_back(request);
    return mine;
}

// The first client is killed outright, so it cannot leave the table or save anything. What the
// second client shows can therefore only come from the server, which must still be in the same
// hand.
TEST(HandFaults, AClientEndedMidHandAndStartedAgainEntersTheRunningHandAndPlaysItToTheEnd) {
    e2e::TableRun run(PatientTable(9));
    auto first = run.StartClient();
    ASSERT_TRUE(first->WaitForTable());
    Player before(*first, run.Host(), 0);
    ASSERT_TRUE(before.PressStart());
    // Two own turns go by first, so the second client meets a hand already under way and not a
    // fresh deal.
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_EQ(before.WaitForMomentPastBanker(resources::IDC_BANKER_0), Player::Moment::OwnTurn);
        ASSERT_TRUE(before.PlayTurn());
    }
    ASSERT_TRUE(run.Host().IsPlaying());
    const pid_t pid = first->Driver().PeerPid();
    // Must hold before the kill below: kill() with 0 would signal the test's own process group,
    // and with -1 every process it may signal.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(first->Driver().WaitGone());
    // The server notices the connection gone on its own time; the chair is free to take back then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!run.Host().IsOffline(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Tells a chair seen offline from a loop that merely used up its 60 seconds.
    ASSERT_TRUE(run.Host().IsOffline(0));

    auto again = run.StartClient();
    ASSERT_TRUE(again->WaitForTable());
    const auto restored = again->Driver().WaitFor("the running hand from the game data", [&](const QJsonObject& s) {
        // Before the game data arrives the client has no cards, so the empty list is ruled out
        // first; otherwise it could match an empty list from the server.
        return !OwnIds(s).empty() && Sorted(OwnIds(s)) == Sorted(run.Host().GetHeldCards(0));
    });
    ASSERT_TRUE(restored);
    EXPECT_FALSE(DriverLink::TableButtonShown(*restored, resources::IDC_START)) << "a resumed player does not start";
    Player after(*again, run.Host(), 0);
    ASSERT_TRUE(after.PlayHandToResult(resources::IDC_BANKER_0));
    // A count of one shows that the second client finished the interrupted hand and that no new
    // one was dealt for it.
    EXPECT_EQ(run.Host().GetHandsPlayed(), 1);
}

// At a later free lead of the own chair the test raises its highest card; the server refuses it naming
// its own lead card and a card the chair does not hold.
TEST(HandFaults, ARefusalNamingCardsRaisesExactlyTheHeldOnesOfThemAndPlaysAgain) {
    e2e::TableRun run(PatientTable(9));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 0);
    DriverLink& driver = player.Driver();
    // Whether a fitting lead comes up depends on the cards, so up to three hands of at most 64
    // steps are searched. The first one found is tested and ends the test; finding none fails it.
    for (int hand = 0; hand < 3; ++hand) {
        ASSERT_TRUE(player.PressStart());
        for (int step = 0; step < 64; ++step) {
            std::optional<QJsonObject> state;
            // The state that showed the moment is handed back too, so the cards and the clock read
            // below belong to this very turn.
            const Player::Moment moment = player.WaitForMoment(&state);
            if (moment == Player::Moment::Result)
                break;
            ASSERT_NE(moment, Player::Moment::Failed);
            if (moment == Player::Moment::BankerChoice) {
                ASSERT_TRUE(player.ChooseBanker(resources::IDC_BANKER_0));
                continue;
            }
            const std::vector<int> lead = run.Host().SuggestPlay(0);
            const std::vector<int> own = OwnIds(*state);
            const bool freeLead = DriverLink::Table(*state)["clock"].toObject()["freeLead"].toInt() == 1;
            // The case needs a lead of one card, so that the refusal can name exactly one held
            // card, and a second card to raise in its place. A move count of zero is the opening
            // lead, which is left out. Turns that do not fit are played normally.
            if (!freeLead || run.Host().GetMoveCount() == 0 || lead.size() != 1 || own.size() < 2) {
                ASSERT_TRUE(player.PlayTurn());
                continue;
            }
            // The lead card counts as -1 and so loses to every other id. With own cards 3, 20 and
            // 41 and lead 41, the values compared are 3, 20 and -1, and 20 is chosen.
            const int other = *std::max_element(own.begin(), own.end(), [&](int a, int b) {
                return (a == lead[0] ? -1 : a) < (b == lead[0] ? -1 : b);
            });
            ASSERT_NE(other, lead[0]);
            // Armed only now, just before the click, so that the refusal meets this play and none
            // of the turns played on the way here.
            run.Host().RejectNextPlays({tools::Rejection::NamingCards});
            const int moves = run.Host().GetMoveCount();
            ASSERT_TRUE(player.RaiseByClicks({other}));
            const auto ready = driver.WaitFor("the play button", [](const QJsonObject& s) {
                return DriverLink::TableButton(s, resources::IDC_PLAY).has_value();
            });
            ASSERT_TRUE(ready);
            ASSERT_TRUE(driver.Click(*DriverLink::TableButton(*ready, resources::IDC_PLAY)));
            const auto played = driver.WaitFor("the play made again", [&](const QJsonObject& s) {
                // The move count alone could rise through another chair's move, so the own hand
                // must also be one card shorter, for example nine cards after ten.
                return run.Host().GetMoveCount() > moves && OwnIds(s).size() == own.size() - 1;
            });
            ASSERT_TRUE(played);
            std::vector<tools::TableRequest> plays;
            for (const tools::TableRequest& request : RequestsOf(run.Host(), 1001))
                if (request.code == game::kPlayCards)
                    plays.push_back(request);
            // Stops here with fewer than two plays, since size() - 2 is unsigned and would wrap
            // around to a huge index.
            ASSERT_GE(plays.size(), 2u);
            EXPECT_TRUE(plays[plays.size() - 2].rejected);
            EXPECT_EQ(plays[plays.size() - 2].cards, std::vector<int>{other});
            EXPECT_EQ(plays.back().cards, lead) << "the held one of the named cards alone";
            const std::vector<int> left = OwnIds(*played);
            EXPECT_EQ(std::find(left.begin(), left.end(), lead[0]), left.end());
            EXPECT_NE(std::find(left.begin(), left.end(), other), left.end());
            // The rest of the hand is played as well, to show that the refusal left client and
            // server in agreement.
            ASSERT_TRUE(player.PlayHandToResult(resources::IDC_BANKER_0));
            return;
        }
        ASSERT_TRUE(player.ConfirmResult());
    }
    FAIL() << "no free lead of the own chair in three hands";
}

TEST(HandFaults, ARefusalNamingNoCardsResynchronisesAndTheHandGoesOn) {
    tools::GameTableConfig config = PatientTable(11);
    config.rejections = {tools::Rejection::NamingNone};
    e2e::TableRun run(config);
    // The third value is the chair, and the Player below must be given the same one.
    auto client = run.StartClient({"player", 1001, 2, 0, {}});
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 2);
    ASSERT_TRUE(player.PressStart());
    ASSERT_TRUE(player.PlayHandToResult(resources::IDC_BANKER_0));
    const std::vector<tools::TableRequest> mine = RequestsOf(run.Host(), 1001);
    const auto refused =
        std::find_if(mine.begin(), mine.end(), [](const tools::TableRequest& r) { return r.rejected; });
    ASSERT_NE(refused, mine.end());
    // Guards the look at the next request. The list holds this user's requests alone, so moves of
    // the other chairs cannot come between the refusal and what follows it.
    ASSERT_NE(refused + 1, mine.end());
    EXPECT_EQ((refused + 1)->code, game::kGameData) << "the resynchronisation follows the refusal";
}

TEST(HandFaults, AResynchronisationThatFailsRelaunchesTheClient) {
    tools::GameTableConfig config = PatientTable(11);
    // The two settings work in a chain: the refusal that names no cards makes the client ask for
    // the game data, and the one failed answer to that leaves it no way to go on but a new start.
    config.rejections = {tools::Rejection::NamingNone};
    config.failedGameData = 1;
    e2e::TableRun run(config);
    auto client = run.StartClient({"player", 1001, 2, 0, {}});
    ASSERT_TRUE(client->WaitForTable());
    // Taken while the first process is still connected, to be compared with the process that
    // connects after the relaunch.
    const pid_t firstPid = client->Driver().PeerPid();
    Player player(*client, run.Host(), 2);
    ASSERT_TRUE(player.PressStart());
    ASSERT_EQ(player.WaitForMomentPastBanker(resources::IDC_BANKER_0), Player::Moment::OwnTurn);
    // Succeeds only if chair 2 holds this card, which the seed decides.
    ASSERT_TRUE(player.RaiseByClicks({rules::CARD_DIAMOND_4}));
    const auto ready = player.Driver().WaitFor("the play button", [](const QJsonObject& s) {
        return DriverLink::TableButton(s, resources::IDC_PLAY).has_value();
    });
    ASSERT_TRUE(ready);
    ASSERT_TRUE(player.Driver().Click(*DriverLink::TableButton(*ready, resources::IDC_PLAY)));
    // The client goes, and starts itself again, which reaches the same driver.
    EXPECT_TRUE(player.Driver().WaitGone());
    ASSERT_TRUE(client->Driver().Accept());
    EXPECT_NE(client->Driver().PeerPid(), firstPid) << "a new process";
    const std::vector<tools::TableRequest> mine = RequestsOf(run.Host(), 1001);
    EXPECT_NE(
        std::find_if(mine.begin(), mine.end(), [](const tools::TableRequest& r) { return r.code == game::kGameData; }),
        mine.end());
}

TEST(HandFaults, AConnectionLostMidHandIsReportedAsALossDuringAGame) {
    e2e::TableRun run(PatientTable(9));
    auto client = run.StartClient();
    ASSERT_TRUE(client->WaitForTable());
    Player player(*client, run.Host(), 0);
    ASSERT_TRUE(player.PressStart());
    ASSERT_NE(player.WaitForMoment(), Player::Moment::Failed);
    // The cut has to fall inside a running hand; otherwise the client would have no game to report
    // as left.
    ASSERT_TRUE(run.Host().IsPlaying());
    run.Host().CutConnection(1001);
    // Limits the search to dialog windows, so that a control with the same id elsewhere is not
    // taken for the box's button.
    const auto inBox = [](const QJsonObject& w) { return w["dialog"].toBool(); };
    const auto box = player.Driver().WaitFor("the box that asks to come back soon", [&](const QJsonObject& s) {
        return DriverLink::ShowsText(s, QStringLiteral("请尽快重入房间续玩")) &&
               DriverLink::FindControl(s, platform::IDOK, inBox);
    });
    ASSERT_TRUE(box);
    // The player answers the box; the client ends.
    ASSERT_TRUE(player.Driver().Click(*DriverLink::FindControl(*box, platform::IDOK, inBox)));
    EXPECT_TRUE(client->WaitForEnd());
    // A window closed in the ordinary way is reported with kind=2, so kind=5 sets this ending
    // apart.
    EXPECT_NE(client->Lobby().Output().find("ingame=1"), std::string::npos) << client->Lobby().Output();
    EXPECT_NE(client->Lobby().Output().find("kind=5"), std::string::npos) << "the report of leaving during a game";
}

// Two players at the table; the second one's client dies at his turn. The first gets the 90-second wait
// for him and, at its end, asks the server once a second until the server moves the game on.
TEST(HandFaults, AnOfflineChairGetsTheWaitAndThenOneOfflineTimeOutASecondUntilTheGameMovesOn) {
    tools::GameTableConfig config = PatientTable(9);
    // The first two time-outs go unheeded and the third counts, which gives the three requests
    // expected at the end.
    config.offlineTimeoutsIgnored = 2;
    config.actForMs = 3600000; // only the offline time-outs move this turn
    e2e::TableRun run(config);
    auto mine = run.StartClient({"first", 1001, 0, 0, {}});
    ASSERT_TRUE(mine->WaitForTable());
    auto theirs = run.StartClient({"second", 1002, 1, 0, {}});
    ASSERT_TRUE(theirs->WaitForTable());
    Player me(*mine, run.Host(), 0);
    Player other(*theirs, run.Host(), 1);
    ASSERT_TRUE(me.PressStart());
    ASSERT_TRUE(other.PressStart());
    // Played until it is the second chair's turn.
    for (int step = 0; step < 40 && run.Host().GetCurrentChair() != 1; ++step) {
        // While chair 2 is on turn the test waits at the second client. When that client reports
        // its own turn nothing is played, and the loop ends because the current chair is now 1.
        const bool mineToPlay = run.Host().GetCurrentChair() == 0;
        Player& who = mineToPlay ? me : other;
        const Player::Moment moment = who.WaitForMoment();
        if (moment == Player::Moment::BankerChoice)
            ASSERT_TRUE(who.ChooseBanker(resources::IDC_BANKER_0));
        else if (moment == Player::Moment::OwnTurn && mineToPlay)
            ASSERT_TRUE(who.PlayTurn());
        else
            ASSERT_EQ(moment, Player::Moment::OwnTurn);
    }
    ASSERT_EQ(run.Host().GetCurrentChair(), 1);
    ASSERT_EQ(other.WaitForMoment(), Player::Moment::OwnTurn);
    ::kill(theirs->Driver().PeerPid(), SIGKILL);

    const auto waiting = me.Driver().WaitFor("the wait for the offline chair", [](const QJsonObject& s) {
        const QJsonObject table = DriverLink::Table(s);
        // Seen from chair 0, chair 1 sits at position 0, so the clock and the offline mark are
        // both looked for there.
        return table["waitedChair"].toInt() == 1 && table["clock"].toObject()["position"].toInt() == 0;
    });
    ASSERT_TRUE(waiting);
    // The wait begins at 90; the margin of five allows for seconds gone before the state was read.
    EXPECT_GE(DriverLink::Table(*waiting)["clock"].toObject()["seconds"].toInt(), 85);
    EXPECT_LE(DriverLink::Table(*waiting)["clock"].toObject()["seconds"].toInt(), 90);
    const auto timeouts = [&] {
        int count = 0;
        for (const tools::TableRequest& request : RequestsOf(run.Host(), 1001))
            count += request.code == game::kOfflineTimeout && request.chair == 1 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(DriverLink::Seat(*waiting, 0)["offline"].toInt(), 1) << "the offline mark";
    const int moves = run.Host().GetMoveCount();
    // The wait runs down a second at a time; nothing is asked before its end.
    std::optional<qint64> zeroAt;
    // About 90 steps run the clock down and a few more cover the requests, so 100 is enough and
    // still ends a game that never moves on.
    for (int second = 0; second < 100 && run.Host().GetMoveCount() == moves; ++second) {
        const QJsonObject state = me.Driver().State();
        const int seconds = DriverLink::Table(state)["clock"].toObject()["seconds"].toInt();
        const int asked = timeouts();
        if (seconds > 0)
            EXPECT_EQ(asked, 0) << "at " << seconds << " seconds";
        else if (!zeroAt)
            zeroAt = state["ticks"].toInteger();
        // Moves the client's clock on, so the 90 seconds need not pass in real time.
        ASSERT_TRUE(me.Driver().Advance(1000));
        ASSERT_TRUE(me.Driver().WaitFor("the next second of the wait", [&](const QJsonObject& s) {
            // Above zero the changed number ends this wait. At zero the number stays put, so only
            // a further request or the server's move can end it.
            return DriverLink::Table(s)["clock"].toObject()["seconds"].toInt() != seconds || timeouts() > asked ||
                   run.Host().GetMoveCount() > moves;
        }));
    }
    ASSERT_GT(run.Host().GetMoveCount(), moves) << "the server moved the game on";
    ASSERT_TRUE(zeroAt);
    EXPECT_EQ(timeouts(), 3) << "the two unheeded ones and the one that counted";
    const qint64 waitedMs = me.Driver().State()["ticks"].toInteger() - *zeroAt;
    EXPECT_GE(waitedMs, 2000) << "a second apart: the third came two seconds after the first at the earliest";
    // Once the game moved on, no more are sent.
    const int sent = timeouts();
    // Three more seconds would bring about three more requests if the client were still asking.
    ASSERT_TRUE(me.Driver().Advance(3000));
    me.Driver().Ask("next 0 300");
    EXPECT_EQ(timeouts(), sent);
}

} // namespace
