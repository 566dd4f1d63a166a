// The table view's timers through a hand: the clock running out for the own chair and for the others,
// the time-outs counted against the room's limit, acting for a chair, the unbeatable pass, the offline
// wait and automatic play.

#include "support_card_area.h"
#include "support_hand_table.h"

#include "client/MainApp.h"
#include "framework/GameTableView.h"
#include "platform/ui/Messages.h"
#include "resources/TableViewDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

using namespace client;
using namespace handtest;
using cardtest::Cards;

using Strings = std::vector<std::string>;

// Runs the clock's one-second timer that many times.
void Tick(CTableView& view, int seconds) {
    // Calls the handler directly, so no real time passes and the view's other timers stay still
    // unless a test fires them.
    for (int k = 0; k < seconds; ++k)
        view.OnTimer(framework::TIMER_GAME_CLOCK);
}

TEST_F(HandTableTest, TheOwnTurnRunningOutPlaysTheLeadCardOrPasses) {
    Seat();
    // The last argument 1 gives the chair a free lead; with 0, as further down, there is a play to
    // beat and running out means a pass.
    MidHand({"S9", "D4", "H10"}, kOwnChair, 1);
    // The reply is queued before the clock runs, because the request goes out within Tick.
    requests->plays.push_back({kRightChair, 0, {}});
    Tick(*view, 20);
    EXPECT_EQ(requests->log, (Strings{"play D4"}));
    // Keeps the sounds inside the countdown's range and leaves out others the turn may play.
    std::vector<int> countdown;
    for (const auto& [sound, flags] : App().sounds)
        if (sound >= SND_COUNTDOWN && sound < SND_COUNTDOWN + kCountdownSeconds)
            countdown.push_back(sound);
    // Seven sounds, each once and in falling order, from 29000 + 6 down to 29000.
    EXPECT_EQ(countdown, (std::vector<int>{29006, 29005, 29004, 29003, 29002, 29001, 29000}));

    // Emptied so that the second half sees its own request alone.
    requests->log.clear();
    MidHand({"S9", "H10"}, kOwnChair, 0);
    requests->passes.push_back({kRightChair, 0});
    Tick(*view, 20);
    EXPECT_EQ(requests->log, (Strings{"pass"}));
}

TEST_F(HandTableTest, AnotherChairsTurnRunningOutIsActedForFiveSecondsLater) {
    Seat();
    MidHand({"S9"}, kLeftChair, 0);
    Tick(*view, 20);
    // The clock running out sends nothing for another chair yet; it sets this timer, which the
    // test then fires by hand.
    EXPECT_EQ(view->GetCardArea().GetActTimer(), TIMER_ACT_FOR_CHAIR);
    EXPECT_TRUE(App().sounds.empty()) << "only the own turn counts down aloud";
    view->OnTimer(TIMER_ACT_FOR_CHAIR);
    EXPECT_EQ(requests->log, (Strings{"pass for 0"}));
    // Once is enough.
    view->OnTimer(TIMER_ACT_FOR_CHAIR);
    EXPECT_EQ(requests->log.size(), 1u);

    requests->log.clear();
    // This chair has a free lead and cannot pass, so the request is a play in its name.
    MidHand({"S9"}, kRightChair, 1);
    Tick(*view, 20);
    view->OnTimer(TIMER_ACT_FOR_CHAIR);
    EXPECT_EQ(requests->log, (Strings{"play for 1"}));
}

TEST_F(HandTableTest, NobodyIsActedForWhenTheGameMovedOnOrNoCardsAreBeingPlayed) {
    Seat();
    MidHand({"S9"}, kLeftChair, 0);
    Tick(*view, 20);
    // The late pass arrives between the clock running out and the act, which is the gap this test
    // is about.
    PushPass(kLeftChair, kOwnChair);
    view->OnTimer(TIMER_ACT_FOR_CHAIR);
    EXPECT_TRUE(requests->log.empty()) << "the chair's pass killed the act";

    MidHand({"S9"}, kLeftChair, 0);
    // Cleared after MidHand so that its setup cannot put the bits back.
    Data().stateBits = 0;
    Tick(*view, 20);
    EXPECT_EQ(view->GetCardArea().GetActTimer(), 0u);
    // The position is still noted although no timer was started, so it does not by itself mean
    // that an act is pending.
    EXPECT_EQ(view->GetCardArea().GetActPosition(), POS_LEFT);
}

TEST_F(HandTableTest, AnOnlookerNeverActsAndNeverCountsTimeOuts) {
    Seat(1);
    MidHand({"S9"}, kOwnChair, 0);
    // With a limit of 1 a single counted time-out would already end a player's stay, so the
    // smallest slip would show.
    Data().timeoutsTolerated = 1;
    Tick(*view, 20);
    MidHand({"S9"}, kLeftChair, 0);
    Tick(*view, 20);
    view->OnTimer(TIMER_ACT_FOR_CHAIR);
    EXPECT_TRUE(requests->log.empty());
    EXPECT_EQ(app->GetRoundInfo().GetTimeoutCount(), 0);
}

// One room setting and a number of time-outs in a row, with everything the player should see
// afterwards.
struct TimeoutCase {
    const char* name;
    // Time-outs tolerated; 0 switches the counting off.
    int limit;
    int hosted;
    int timeouts;
    Strings boxes;
    int leaves;
    int closes;
    bool autoPlay;
    // Whether the seat panel ends up marked as hosted, as opposed to hosted above, which is the
    // room's setting going in.
    bool hostedFlag;
};

class Timeouts : public HandTableTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(Timeouts, RepeatedTimeOutsHandThePlayerOverOrEndHisStay) {
    const TimeoutCase& c = GetParam();
    Seat();
    for (int k = 0; k < c.timeouts; ++k) {
        // Each round deals afresh, then writes the limit and the hosted bit after the deal so that
        // they hold for this turn.
        MidHand({"S9", "H10"}, kOwnChair, 0);
        Data().timeoutsTolerated = c.limit;
        Data().anyChairBit16384 = c.hosted;
        requests->passes.push_back({kRightChair, 0});
        Tick(*view, 20);
        // Leaving and closing may travel as posted messages, so these are delivered before the
        // next round or the checks.
        DeliverPosted();
    }
    // Text and seconds are joined into one string, which is why the expected texts end in 10 or 5.
    Strings boxes;
    for (const auto& box : App().timedBoxes)
        boxes.push_back(box.text + " " + std::to_string(box.seconds));
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(App().leaves, c.leaves);
    EXPECT_EQ(mainWindow.closes, c.closes);
    EXPECT_EQ(view->IsAutoPlayOn() != 0, c.autoPlay);
    EXPECT_EQ(view->AutoPlayOffButton()->isVisible(), c.autoPlay);
    EXPECT_EQ(view->GetSeatPanel().IsHosted() != 0, c.hostedFlag);
}

// With a limit of 4 the second time-out switches automatic play on. With 2 the first one is the
// last allowed and brings a warning, worded by whether the room is hosted. Reaching the limit, as
// the first of 1 does, ends the stay with a box, or in a hosted room hands the player over without
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Timeouts,
    ::testing::Values(
        TimeoutCase{"FirstOfFourIsQuiet", 4, 0, 1, {}, 0, 0, false, false},
        TimeoutCase{"SecondOfFourSwitchesAutomaticPlayOn", 4, 0, 2, {}, 0, 0, true, false},
        TimeoutCase{"FirstOfTwoWarns", 2, 0, 1,
                    {"警告！您已经有1次自动出牌/放弃，再次出现这种情况，系统将作断线逃跑处理！！！ 10"}, 0, 0, false, false},
        TimeoutCase{"FirstOfTwoInAHostedRoomWarnsOfTheTakeOver", 2, 1, 1,
                    {"警告！您已经有1次自动出牌/放弃，再次出现这种情况，系统将接管牌局！！！ 10"}, 0, 0, false, false},
        TimeoutCase{"FirstOfOneLeavesTheTable", 1, 0, 1, {"您已经有1次自动出牌/放弃，系统对此作断线逃跑处理。 5"}, 1, 1,
                    false, false},
        TimeoutCase{"FirstOfOneInAHostedRoomTakesThePlayerOver", 1, 1, 1, {}, 0, 0, false, true},
        TimeoutCase{"NoLimitCountsNothing", 0, 0, 3, {}, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandTableTest, ATakenOverPlayerGetsTheLongerTurn) {
    Seat();
    MidHand({"S9", "H10"}, kLeftChair, 0);
    view->SetHosted();
    PushPlay(kLeftChair, kOwnChair, {"C5"});
    EXPECT_EQ(view->GetSeatPanel().GetClockSeconds(), 3);
    // Set up a second time because the turn can also reach the own chair by a pass, and both ways
    // must give the same clock.
    MidHand({"S9", "H10"}, kLeftChair, 0);
    view->SetHosted();
    PushPass(kLeftChair, kOwnChair);
    EXPECT_EQ(view->GetSeatPanel().GetClockSeconds(), 3);
}

TEST_F(HandTableTest, AnUnbeatablePlayIsPassedASecondLater) {
    Seat();
    // Neither card beats the king that follows, so the play starts the pass timer.
    MidHand({"D4", "C5"}, kLeftChair, 0);
    PushPlay(kLeftChair, kOwnChair, {"HK"});
    ASSERT_EQ(view->GetCardArea().GetUnbeatableTimer(), TIMER_UNBEATABLE_PASS);
    requests->passes.push_back({kRightChair, 0});
    view->OnTimer(TIMER_UNBEATABLE_PASS);
    EXPECT_EQ(requests->log, (Strings{"pass"}));
    view->OnTimer(TIMER_UNBEATABLE_PASS);
    EXPECT_EQ(requests->log.size(), 1u) << "the timer went with its pass";
}

TEST_F(HandTableTest, AnOfflineChairIsWaitedForThenTimedOutEverySecond) {
    Seat();
    MidHand({"S9"}, kOwnChair, 0);
    view->OnPlayerOffline(kLeftChair);
    const CSeatPanel& seats = view->GetSeatPanel();
    EXPECT_EQ(view->GetWaitedChair(), kLeftChair);
    EXPECT_EQ(seats.GetClockPosition(), POS_LEFT);
    EXPECT_EQ(seats.GetClockSeconds(), kOfflineWaitSeconds);
    EXPECT_EQ(seats.IsOffline(kLeftChair), 1);
    // The clock must tick before the wait timer in each round, since the wait acts on what the
    // clock then shows.
    for (int second = 0; second < kOfflineWaitSeconds + 3; ++second) {
        view->OnTimer(framework::TIMER_GAME_CLOCK);
        view->OnTimer(TIMER_OFFLINE_WAIT);
    }
    // The round in which the clock reaches zero sends the first request and the three extra rounds
    // send one each, which makes four.
    EXPECT_EQ(requests->log, (Strings{"offline 0", "offline 0", "offline 0", "offline 0"}));
    // The server moves the game on: the chair's next play ends the wait.
    requests->log.clear();
    PushPass(kLeftChair, kOwnChair);
    view->OnTimer(TIMER_OFFLINE_WAIT);
    EXPECT_EQ(view->GetWaitedChair(), -1);
    EXPECT_TRUE(requests->log.empty());
}

TEST_F(HandTableTest, APlayerBackGetsAFreshTurn) {
    Seat();
    MidHand({"S9"}, kLeftChair, 0);
    view->GetSeatPanel().SetOfflineMark(kLeftChair, 1);
    // Leaves 5 of the 20 seconds, so a clock back at 20 has been restarted and not merely resumed.
    Tick(*view, 15);
    view->OnPlayerBack(kLeftChair);
    EXPECT_EQ(view->GetSeatPanel().IsOffline(kLeftChair), 0);
    EXPECT_EQ(view->GetSeatPanel().GetClockSeconds(), 20);
}

// ---- Automatic play.

TEST_F(HandTableTest, AutomaticPlayIsSwitchedOnByItsButtonAndOffByAClickOnTheTable) {
    Seat();
    MidHand({"S9", "H10"}, kLeftChair, 0);
    // Brings the switch-on button into view, which the press below starts from.
    view->StopAutoPlay();
    ASSERT_TRUE(view->AutoPlayOnButton()->isVisible());
    view->OnCommand(resources::IDC_AUTO_PLAY_ON);
    EXPECT_EQ(view->IsAutoPlayOn(), 1);
    EXPECT_EQ(view->GetCardArea().IsAutoPlay(), 1) << "the banner is up";
    EXPECT_TRUE(view->AutoPlayOffButton()->isVisible());
    EXPECT_FALSE(view->AutoPlayOnButton()->isVisible());

    // A point near the corner, on the bare table away from cards and buttons.
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    // The click takes effect through a posted message, so the state is checked after delivery.
    DeliverPosted();
    EXPECT_EQ(view->IsAutoPlayOn(), 0);
    EXPECT_EQ(view->GetCardArea().IsAutoPlay(), 0);
    EXPECT_TRUE(view->AutoPlayOnButton()->isVisible());
    // A step still pending does nothing once it is off.
    view->OnTimer(TIMER_AUTO_PLAY_STEP);
    EXPECT_TRUE(requests->log.empty());
}

struct AutoCase {
    const char* name;
    int lastChair;   // whose play is to beat; -1 a free lead
    std::vector<const char*> last;
    // Decides whether the player can tell partner from opponent.
    int bankerKnown;
    std::vector<const char*> own;
    Strings log;
};

class AutoSteps : public HandTableTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoSteps, PlayTheTurnForThePlayer) {
    const AutoCase& c = GetParam();
    Seat();
    MidHand({}, kOwnChair, c.lastChair < 0 ? 1 : 0);
    // Empties the hand first, then the case's own cards are laid into the slots.
    cardtest::SetOwnHand(view->GetCardArea(), {});
    view->GetCardArea().SetHand(POS_BOTTOM, kHandSlots, cardtest::ListOf({c.own.begin(), c.own.end()}));
    // The play to beat and its chair are set by hand after MidHand, in place of a pushed play that
    // would move the turn on.
    view->GetCardArea().SetLastPlay(cardtest::ListOf({c.last.begin(), c.last.end()}));
    view->GetCardArea().SetLastPlayChair(c.lastChair);
    // Chair 0 is the banker; chairs 1 and 2 play together once that is known.
    Data().banker = kLeftChair;
    // The banker stands in the data in all cases; this call is what makes it known to the view.
    if (c.bankerKnown)
        view->OnBankerShown(kLeftChair);
    view->OnAutoPlayOn();
    // Replies for both requests are queued, as the case decides which of them is sent.
    requests->plays.push_back({kRightChair, 0, {}});
    requests->passes.push_back({kRightChair, 0});
    view->OnTimer(TIMER_AUTO_PLAY_STEP);
    EXPECT_EQ(requests->log, c.log);
}

// The fourth and sixth cases hold the same cards and differ in bankerKnown alone: S10 stays back
// from a known partner's S9 but beats it while partners are unknown. In the fifth S10 is the whole
// hand, so it goes out even over the partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoSteps,
    ::testing::Values(AutoCase{"FreeLeadPutsOutTheLeadCard", -1, {}, 0, {"S9", "D4", "H10"}, {"play D4"}},
                      AutoCase{"AnOpponentsPlayIsBeaten", kLeftChair, {"S9"}, 1, {"S10", "D4"}, {"play S10"}},
                      AutoCase{"WhatCannotBeBeatenIsPassed", kLeftChair, {"S2"}, 1, {"S10", "D4"}, {"pass"}},
                      AutoCase{"ThePartnersPlayIsLeftStanding", kRightChair, {"S9"}, 1, {"S10", "D4"}, {"pass"}},
                      AutoCase{"UnlessTheWholeHandGoesOut", kRightChair, {"S9"}, 1, {"S10"}, {"play S10"}},
                      AutoCase{"NoPartnersBeforeTheBankerIsKnown", kRightChair, {"S9"}, 0, {"S10", "D4"},
                               {"play S10"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandTableTest, AutomaticPlayWaitsForTheOwnTurn) {
    Seat();
    MidHand({"S9"}, kLeftChair, 0);
    view->OnAutoPlayOn();
    // A step fired during another chair's turn must send nothing and must leave automatic play on
    // for later.
    view->OnTimer(TIMER_AUTO_PLAY_STEP);
    EXPECT_TRUE(requests->log.empty());
    // The own turn's buttons start the next step.
    PushPlay(kLeftChair, kOwnChair, {"D5"});
    requests->plays.push_back({kRightChair, 0, {}});
    view->OnTimer(TIMER_AUTO_PLAY_STEP);
    // S9 beats the D5 just played, so the step that did nothing before now makes the play.
    EXPECT_EQ(requests->log, (Strings{"play S9"}));
}

} // namespace
