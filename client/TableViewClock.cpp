/*
 * Counts the turn clock down and turns its state into decisions, which the caller carries out.
 */
#include "client/TableViewClock.h"

#include "framework/GameApp.h"

namespace client {

bool TickTurnClock(CSeatPanel& seats, framework::CGameApp& app) {
    // A reference to the panel's record, so the checks below see the seconds already decremented.
    const TurnClock& clock = seats.Clock();
    if (!clock.active || clock.seconds <= 0)
        return false;
    seats.DecrementClock();
    seats.TickClock();
    // Going from 7 to 6 plays sound 29006, and reaching 0 plays 29000.
    if (clock.warning && clock.seconds < kCountdownSeconds && clock.position == POS_BOTTOM)
        app.PlaySound(SND_COUNTDOWN + clock.seconds, 1);
    return clock.seconds == 0;
}

ClockExpiry DecideClockExpiry(const TurnClock& clock, bool lookOn, bool clockRunning, bool cardsBeingPlayed) {
    if (lookOn || !clockRunning)
        return ClockExpiry::Nothing;
    if (clock.position != POS_BOTTOM)
        return cardsBeingPlayed ? ClockExpiry::ActLater : ClockExpiry::Remember;
    return clock.freeLead ? ClockExpiry::PlayLead : ClockExpiry::Pass;
}

ChairAct DecideActForChair(const TurnClock& clock, int rememberedPosition, bool lookOn, bool clockRunning) {
    if (lookOn || !clockRunning || rememberedPosition < 0)
        return ChairAct::Nothing;
    // A clock that moved on or was restarted since the position was remembered fails this test, so
    // no late act goes out.
    if (clock.position != rememberedPosition || clock.position == POS_BOTTOM || clock.seconds != 0)
        return ChairAct::Nothing;
    return clock.freeLead ? ChairAct::Play : ChairAct::Pass;
}

} // namespace client
