#pragma once
// The timed side of the table's turns: one second of the turn clock with the countdown of the own turn,
// and what the table does when a turn runs out, for the own chair and for the others. The decisions are
// made here over the seat panel's clock record so that the view's timer handlers only carry them out, and
// so that every client at the table reaches the same decision from the same clock.

#include "client/SeatPanel.h"
#include "platform/ui/WindowTypes.h"

namespace framework {
class CGameApp;
} // namespace framework

namespace client {

// The view's timers of this side of the table; the clock itself is the framework's TIMER_GAME_CLOCK.
inline constexpr platform::UINT_PTR TIMER_AUTO_PLAY_STEP = 30;
inline constexpr platform::UINT_PTR TIMER_OFFLINE_WAIT = 34;
inline constexpr unsigned kActForChairMs = 5000;
inline constexpr unsigned kAutoPlayStepMs = 1000;
inline constexpr unsigned kOfflineWaitTickMs = 1000;
// How long the table waits for a player whose connection dropped.
inline constexpr int kOfflineWaitSeconds = 90;

// The countdown of the own turn's last seconds: the sound of second n is this plus n.
inline constexpr int SND_COUNTDOWN = 29000;
inline constexpr int kCountdownSeconds = 7;
inline constexpr int SND_AUTO_PLAY = 29010;

// One second of the turn clock: counts down while the clock is active, redraws the digits and sounds the
// own turn's last seconds when the clock may warn. True when the clock has just reached 0.
bool TickTurnClock(CSeatPanel& seats, framework::CGameApp& app);

enum class ClockExpiry {
    Nothing,
    ActLater, // another chair's turn: act for it after kActForChairMs unless the game moves on
    Remember, // another chair's turn while no cards are played: only its position is kept
    PlayLead, // the own free lead: the lead card goes out, and the time-out counts
    Pass, // the own turn against a play: passed, and the time-out counts
};

// What a clock that ran out asks of the table. An onlooker, and a clock whose timer no longer runs, ask
// nothing.
ClockExpiry DecideClockExpiry(const TurnClock& clock, bool lookOn, bool clockRunning, bool cardsBeingPlayed);

enum class ChairAct { Nothing, Play, Pass };

// The act for another chair when its turn ran out `rememberedPosition`'s clock five seconds ago: only
// when the clock still stands at 0 at that same position, for a player, while the clock runs. The server
// takes the first act it gets, so every client may send it.
ChairAct DecideActForChair(const TurnClock& clock, int rememberedPosition, bool lookOn, bool clockRunning);

// The offline wait's second: the time-out of the waited-for chair is due whenever the clock stands at 0,
// and again every second until the server moves the game on.
inline bool IsOfflineTimeoutDue(const TurnClock& clock) {
    return clock.seconds == 0;
}

} // namespace client
