// The turn clock's second with the own turn's countdown, and what a turn that ran out asks of the table
// for the own chair and for the others.

#include "support_card_area.h"
#include "support_seat_app.h"

#include "client/TableViewClock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using client::ChairAct;
using client::ClockExpiry;
using client::TurnClock;

namespace {

// Stands in for the table behind the seat panel: it reports 0 cards for whichever seat is asked
// about, so these tests depend on the clock alone.
class NoCards : public client::ISeatHost {
public:
    int CountSeatCards(int) const override { return 0; }
    controls::COLORREF GetBankerColor() const override { return client::kDefaultBankerColor; }
};

// Drives a real seat panel through TickTurnClock, one call standing for one second, and reads the
// results from the panel's seconds and the sounds recorded by app.
struct Clock : ::testing::Test {
    Clock() : view(app), seats(app, view, host) {}
    // The clock as a turn or the offline wait leaves it.
    void Start(int position, int seconds, int warning = 1, int active = 1) {
        // The two flags are set after the start, so the values given here are the ones in force at
        // the first tick.
        seats.StartWaitClock(position, seconds);
        seats.SetClockWarning(warning);
        seats.SetClockActive(active);
    }
    // Ticks until the clock stops counting; the seconds at which it reported running out.
    std::vector<int> RunDown(int ticks) {
        // Holds zero-based tick numbers, so a clock started at 8 seconds that runs out on its
        // eighth tick gives {7}. An empty result means it did not run out within the given ticks.
        std::vector<int> expiries;
        for (int k = 0; k < ticks; ++k)
            if (client::TickTurnClock(seats, app))
                expiries.push_back(k);
        return expiries;
    }
    // Members are built in this order: view takes app, and seats takes app, view and host. Keep
    // seats last, so that what it was built from exists before it and outlives it.
    cardtest::SoundApp app;
    NoCards host;
    seattest::TableTestView view;
    client::CSeatPanel seats;
};

TEST_F(Clock, OwnTurnSoundsItsLastSevenSecondsAndRunsOutOnce) {
    // Four ticks more than the ten seconds need, so a second report of running out or a sound
    // after 0 would show up.
    Start(client::POS_BOTTOM, 10);
    EXPECT_EQ(RunDown(14), std::vector<int>{9}) << "the tenth tick reaches 0, later ones do nothing";
    EXPECT_EQ(seats.GetClockSeconds(), 0);
    // One entry for each second from 6 down to 0, that is 29006 to 29000. Comparing the whole list
    // also proves that 9, 8 and 7 were silent and that the order is right.
    std::vector<std::pair<int, int>> expected;
    for (int s = 6; s >= 0; --s)
        expected.emplace_back(29000 + s, 1);
    EXPECT_EQ(app.sounds, expected);
}

TEST_F(Clock, OtherTurnsAndUnwarnedClocksCountSilently) {
    // Eight seconds pass through the whole range 6 to 0 in which the own warned clock would sound.
    // The sounds are checked once at the end, as app collects them over all three runs.
    for (int position : {client::POS_LEFT, client::POS_RIGHT}) {
        Start(position, 8);
        EXPECT_EQ(RunDown(8), std::vector<int>{7});
    }
    // The own position again, so here only the cleared warning flag can keep the clock silent.
    Start(client::POS_BOTTOM, 8, /*warning=*/0);
    EXPECT_EQ(RunDown(8), std::vector<int>{7});
    EXPECT_TRUE(app.sounds.empty());
}

TEST_F(Clock, StoppedClockNeitherCountsNorRunsOut) {
    // Five ticks would be enough to run out a 3 second clock, so the unchanged 3 shows that the
    // inactive flag stops the counting itself.
    Start(client::POS_BOTTOM, 3, 1, /*active=*/0);
    EXPECT_TRUE(RunDown(5).empty());
    EXPECT_EQ(seats.GetClockSeconds(), 3);
    EXPECT_TRUE(app.sounds.empty());
}

// Builds an active clock for the decision tests. The stopped rows below therefore come from the
// separate running argument, not from this clock's own flag.
TurnClock At(int position, int seconds, int freeLead) {
    TurnClock clock;
    clock.position = position;
    clock.seconds = seconds;
    clock.freeLead = freeLead;
    clock.active = 1;
    return clock;
}

// One row of the expiry table; the three flags stand in the order in which DecideClockExpiry takes
// them.
struct ExpiryCase {
    const char* name;
    TurnClock clock;
    bool lookOn;
    bool running;
    bool playing;
    ClockExpiry expected;
};

class Expiry : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(Expiry, DecidesByWhoseTurnRanOut) {
    const ExpiryCase& c = GetParam();
    EXPECT_EQ(client::DecideClockExpiry(c.clock, c.lookOn, c.running, c.playing), c.expected);
}

// Position 3 gets the own chair's results, 0 and 2 those of the others. For the own chair freeLead
// picks between PlayLead and Pass; for another chair playing picks between ActLater and Remember.
// Looking on or a stopped clock gives Nothing. The row names become test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Clock, Expiry,
    ::testing::Values(ExpiryCase{"OwnFreeLead", At(3, 0, 1), false, true, true, ClockExpiry::PlayLead},
                      ExpiryCase{"OwnAnswer", At(3, 0, 0), false, true, true, ClockExpiry::Pass},
                      ExpiryCase{"OtherWhilePlaying", At(0, 0, 0), false, true, true, ClockExpiry::ActLater},
                      ExpiryCase{"OtherBeforePlay", At(2, 0, 1), false, true, false, ClockExpiry::Remember},
                      ExpiryCase{"Onlooker", At(3, 0, 1), true, true, true, ClockExpiry::Nothing},
                      ExpiryCase{"OnlookerOther", At(0, 0, 1), true, true, true, ClockExpiry::Nothing},
                      ExpiryCase{"ClockStopped", At(3, 0, 0), false, false, true, ClockExpiry::Nothing}),
    [](const auto& info) { return info.param.name; });

// remembered is the position whose turn ran out earlier, or -1 for none; it is weighed against the
// position in clock as it stands now.
struct ActCase {
    const char* name;
    TurnClock clock;
    int remembered;
    bool lookOn;
    bool running;
    ChairAct expected;
};

class ActForChair : public ::testing::TestWithParam<ActCase> {};

TEST_P(ActForChair, ActsOnlyWhileThatTurnStillStandsAtZero) {
    const ActCase& c = GetParam();
    EXPECT_EQ(client::DecideActForChair(c.clock, c.remembered, c.lookOn, c.running), c.expected);
}

// To act, the remembered position must equal the clock's: 2 against 2 passes, 2 against 0 does
// nothing. The seconds must also still be 0, so 25 left means the clock was started again.
// Position 3 does nothing even when it matches.
INSTANTIATE_TEST_SUITE_P(Clock, ActForChair,
                         ::testing::Values(ActCase{"FreeLeadIsPlayed", At(0, 0, 1), 0, false, true, ChairAct::Play},
                                           ActCase{"AnswerIsPassed", At(2, 0, 0), 2, false, true, ChairAct::Pass},
                                           ActCase{"TurnMovedOn", At(2, 0, 0), 0, false, true, ChairAct::Nothing},
                                           ActCase{"ClockRestarted", At(0, 25, 0), 0, false, true, ChairAct::Nothing},
                                           ActCase{"NothingRemembered", At(0, 0, 0), -1, false, true,
                                                   ChairAct::Nothing},
                                           ActCase{"NowOwnTurn", At(3, 0, 0), 3, false, true, ChairAct::Nothing},
                                           ActCase{"Onlooker", At(0, 0, 0), 0, true, true, ChairAct::Nothing},
                                           ActCase{"ClockStopped", At(0, 0, 0), 0, false, false, ChairAct::Nothing}),
                         [](const auto& info) { return info.param.name; });

} // namespace
