// The frame's enter sequence and the lobby's other data: table data for the own seat leads to the enter
// request, the game-entered message and the heartbeat; a failed entry shows its reason and closes; onlookers,
// player details and a player leaving in the lobby.

#include "support_frame.h"

#include "platform/core/Clock.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace frametest;
using framework::CGameFrameWnd;
using framework::PlayerInfo;

namespace {

// Tells only whether the exact text occurs, not how often or in what order, for tests where other
// calls may stand in the list.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Handling a message can post another one, so a single pass might stop halfway through a chain;
// five passes let it run out without waiting on real time.
void Deliver() {
    for (int i = 0; i < 5; ++i)
        platform::ProcessPendingMessages();
}

// One set of table data and what it leads to. The two results are separate because a player can
// enter without a notice timer.
struct TableCase {
    const char* name;
    int ownChair;
    int lookOn;
    int noticePeriod;
    bool enters;
    bool noticeTimer;
};

// Only data for the own chair that does not mark the player as looking on leads to entering. The
// notice timer also needs a period above zero: 30 starts it, while 0 and -5 enter without it.
TEST(FrameEnter, TableDataForTheOwnSeatEntersAndStartsTheTimers) {
    const std::vector<TableCase> cases = {
        {"own seat", apptest::kChair, 0, 30, true, true},
        {"no notice period", apptest::kChair, 0, 0, true, false},
        {"negative notice period", apptest::kChair, 0, -5, true, false},
        {"another chair", 1, 0, 30, false, false},
        {"looking on instead", apptest::kChair, 1, 30, false, false},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the fixture, so that the frame's timers run on it from the start and it
        // outlives them.
        platform::ManualClock clock;
        platform::ScopedClock scoped(clock);
        FrameFixture f;
        f.SendLobbyData(framework::LOBBY_DATA_TABLE, TablePayload(c.ownChair, c.noticePeriod, c.lookOn));
        Deliver();
        // The data is kept either way.
        ASSERT_NE(f.app.FindPlayer(77), nullptr);
        EXPECT_EQ(f.app.GetTables().Game().RoomName(), "新手房");
        EXPECT_EQ(Has(f.Connection().calls, "enter"), c.enters);
        EXPECT_EQ(f.frame->entered, c.enters ? 1 : 0);
        EXPECT_EQ(f.frame->GetTimerId(framework::TIMER_NOTICE) != 0, c.noticeTimer);
        EXPECT_EQ(f.frame->GetTimerId(framework::TIMER_HEARTBEAT) != 0, c.enters);
        // The watch over the lobby does not depend on entering, so it must run in the refused rows
        // too.
        EXPECT_NE(f.frame->GetTimerId(framework::TIMER_LOBBY_WATCH), 0u);
        if (!c.enters)
            continue;
        // 59999 ms must bring no heartbeat and one more, 60000 in all, must bring it. This pins
        // the period from both sides.
        clock.Advance(59999);
        Deliver();
        EXPECT_FALSE(Has(f.Connection().calls, "heartbeat"));
        clock.Advance(1);
        Deliver();
        EXPECT_TRUE(Has(f.Connection().calls, "heartbeat")) << "every 60 s after entering";
    }
}

// A refused entry must leave the player time to read the reason, then go through the full close so
// that the table is left and the lobby informed.
TEST(FrameEnter, AFailedEntryShowsItsReasonAndClosesThreeSecondsLater) {
    apptest::FastClock fast;
    FrameFixture f;
    // The status text passes through this thread, so without it the reason would not arrive and
    // the wait below would fail.
    ASSERT_TRUE(f.app.StartCommThread());
    f.Connection().enterSucceeds = false;
    // Taken before the data is sent, so the measured span covers the whole delay and cannot come
    // out too short.
    const std::uint32_t start = platform::GetTickCount();
    f.SendLobbyData(framework::LOBBY_DATA_TABLE, TablePayload(apptest::kChair));
    const auto& status = *f.app.statusLog;
    const apptest::StatusEvent reason{"进入游戏失败。", 0};
    // The text travels through the communication thread, which may hand it on just before it ends.
    ASSERT_TRUE(PumpUntil(
        [&] { return f.frame->IsDestroyed() && std::find(status.begin(), status.end(), reason) != status.end(); }));
    // Only a lower bound, because pumping may notice the end somewhat later than the timer fires.
    EXPECT_GE(platform::GetTickCount() - start, 3000u);
    EXPECT_EQ(f.frame->entered, 0);
    EXPECT_EQ(f.frame->GetTimerId(framework::TIMER_HEARTBEAT), 0u);
    // The close that follows is the ordinary one: it leaves the table and tells the lobby.
    EXPECT_TRUE(Has(f.Connection().calls, "leave 1234/2"));
    EXPECT_EQ(f.LobbyReports().size(), 1u);
    EXPECT_FALSE(f.app.HasCommThread());
    EXPECT_FALSE(platform::IsWindow(f.app.GetMainWnd()));
    EXPECT_EQ(f.frame->loopEnds, 1) << "the main window's end ends the program";
}

// Fills all the places with users from 5000 on, then frees number 5. A user id of 0 marks a place
// as free, so the first newcomer must land exactly there and the second finds nothing.
TEST(FrameEnter, OnlookersTakeTheFirstFreePlaceAndAreDroppedWhenAllAreTaken) {
    FrameFixture f(0, 0, true);
    auto& tables = f.app.GetTables();
    for (int i = 0; i < framework::kOnlookerCount; ++i)
        *tables.Onlooker(i) = Player(5000 + i, "看客", -1);
    tables.Onlooker(5)->userId = 0;

    const PlayerInfo newcomer = Player(6001, "新看客", 2);
    f.SendLobbyData(framework::LOBBY_DATA_ONLOOKER, framework::BytesOf(newcomer));
    EXPECT_EQ(tables.Onlooker(5)->userId, 6001);
    EXPECT_TRUE(f.HasRow(6001));
    // One arrival gives one line in the chat. The count is checked again after the second
    // newcomer, who must not be announced.
    ASSERT_EQ(f.frame->chat->lines.size(), 1u);
    EXPECT_NE(f.frame->chat->lines[0].find("新看客进入旁观"), std::string::npos);

    const PlayerInfo another = Player(6002, "又一个", 2);
    f.SendLobbyData(framework::LOBBY_DATA_ONLOOKER, framework::BytesOf(another));
    EXPECT_EQ(f.app.FindPlayer(6002), nullptr) << "all 64 places are taken";
    EXPECT_FALSE(f.HasRow(6002));
    EXPECT_EQ(f.frame->chat->lines.size(), 1u);
}

// The record must arrive unchanged at the game frame, which decides how to show it.
TEST(FrameEnter, LobbyPlayerDetailsGoToTheGameFrameWhole) {
    FrameFixture f;
    const PlayerInfo shown = Player(88, "路人", 1);
    f.SendLobbyData(framework::LOBBY_DATA_PLAYER_INFO, framework::BytesOf(shown));
    ASSERT_EQ(f.frame->shownPlayers.size(), 1u);
    EXPECT_EQ(f.frame->shownPlayers[0].userId, 88);
    EXPECT_EQ(f.frame->shownPlayers[0].UserName(), "路人");

    // A block too short for a player record shows nothing.
    f.SendLobbyData(framework::LOBBY_DATA_PLAYER_INFO, framework::BytesOf(shown).first(200));
    EXPECT_EQ(f.frame->shownPlayers.size(), 1u);
}

// handled and leaves are separate because an onlooker's game ends as well, but without a leave
// request to the server.
struct AbortCase {
    const char* name;
    std::int32_t tableNo;
    std::uint32_t lobbyWnd;
    bool tableActive;
    int lookOn;
    bool handled;
    bool leaves;
};

// Three things must agree before the game is ended: table 5, the own lobby window, and a table
// that is still active. Each of the last three rows breaks just one of them.
TEST(FrameEnter, APlayerLeavingInTheLobbyEndsTheGameOnlyForTheOwnTableAndLobby) {
    const std::vector<AbortCase> cases = {
        {"own table", 5, apptest::kLobbyWnd, true, 0, true, true},
        {"onlooker", 5, apptest::kLobbyWnd, true, 1, true, false},
        {"another table", 6, apptest::kLobbyWnd, true, 0, false, false},
        {"another lobby window", 5, apptest::kLobbyWnd + 1, true, 0, false, false},
        {"table already over", 5, apptest::kLobbyWnd, false, 0, false, false},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::FastClock fast;
        FrameFixture f(0, c.lookOn);
        ASSERT_TRUE(f.app.StartCommThread());
        // Loaded straight into the app instead of being sent to the frame, so the enter sequence
        // does not run and adds no calls.
        f.app.LoadTableData(TablePayload(apptest::kChair, 30, c.lookOn));
        if (!c.tableActive)
            f.frame->ClearTableActive();
        const framework::LobbyAbortRecord abort{c.lobbyWnd, 77, c.tableNo, 0};
        f.SendLobbyData(framework::LOBBY_DATA_ABORT, framework::BytesOf(abort));

        // The request names user 77 from the lobby's record, unlike the "leave 1234/2" of an
        // ordinary close.
        EXPECT_EQ(Has(f.Connection().calls, "leave 77/0"), c.leaves);
        EXPECT_EQ(f.frame->table->calls, c.handled ? std::vector<std::string>{"reset"} : std::vector<std::string>{});
        EXPECT_EQ(f.frame->GetTimerId(framework::TIMER_DELAYED_CLOSE) != 0, c.handled);
        // An ignored message leaves nothing to wait for, so the test pumps for a short while and
        // checks that the frame is still there.
        if (!c.handled) {
            apptest::PumpFor(50);
            EXPECT_FALSE(f.frame->IsDestroyed());
            continue;
        }
        const auto& status = *f.app.statusLog;
        const apptest::StatusEvent gone{"对手已经退出,游戏结束。", 3};
        EXPECT_TRUE(PumpUntil(
            [&] { return f.frame->IsDestroyed() && std::find(status.begin(), status.end(), gone) != status.end(); }));
    }
}

// The close is put off for 3 seconds, and the server may end the table in between. The timer must
// then run out without closing the frame or reporting to the lobby.
TEST(FrameEnter, ADelayedCloseDoesNothingOnceTheServerEndedTheTable) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    FrameFixture f;
    f.app.LoadTableData(TablePayload(apptest::kChair));
    const framework::LobbyAbortRecord abort{apptest::kLobbyWnd, 77, 5, 0};
    f.SendLobbyData(framework::LOBBY_DATA_ABORT, framework::BytesOf(abort));
    ASSERT_NE(f.frame->GetTimerId(framework::TIMER_DELAYED_CLOSE), 0u);
    // Has to follow the abort message: on a table already inactive the message would be ignored
    // and no timer set.
    f.frame->ClearTableActive();
    clock.Advance(3000);
    Deliver();
    // The timer is gone although nothing was closed, so it does not fire again.
    EXPECT_EQ(f.frame->GetTimerId(framework::TIMER_DELAYED_CLOSE), 0u);
    EXPECT_FALSE(f.frame->IsDestroyed());
    EXPECT_TRUE(f.LobbyReports().empty());
}

// Calls the check directly instead of waiting for its timer. With the lobby's window gone it
// returns 0 and ends the message loop once.
TEST(FrameEnter, TheLobbyWatchNoticesTheLobbyGoing) {
    FrameFixture f;
    EXPECT_EQ(f.frame->CheckLobbyAlive(), 1);
    EXPECT_EQ(f.frame->loopEnds, 0);
    f.lobby.reset();
    EXPECT_EQ(f.frame->CheckLobbyAlive(), 0);
    EXPECT_EQ(f.frame->loopEnds, 1);
}

} // namespace
