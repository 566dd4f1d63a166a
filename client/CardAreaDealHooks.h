#pragma once
// What the deal and the rebuilding of the table ask of the table around the cards: the seat panel's turn
// clock and marks, the view's buttons, the stake panel, the chat and scoreboard panes. The table view
// gives the card area one; without it the cards alone are dealt and drawn. Every operation does nothing
// unless overridden.

#include <array>

namespace client {

class CDealTableHooks {
public:
    virtual ~CDealTableHooks() = default;

    // The turn clock: active, shown and warning at the position, counting from `seconds`.
    virtual void StartTurnClock(int /*position*/, int /*seconds*/, bool /*freeLead*/) {}
    virtual void MarkBanker(int /*chair*/) {}
    virtual void SetSeatScores(int /*chair*/, int /*boutScore*/, int /*total*/) {}
    virtual void RefreshScoreboard(const std::array<int, 3>& /*boutScores*/, const std::array<int, 3>& /*totals*/) {}
    // The chat pane's bout line.
    virtual void ShowBoutLine() {}
    // A player's controls for a running hand: the sort buttons shown, automatic play reset.
    virtual void ShowPlayerControls() {}
    // The play and pass buttons shown, with their enabled states brought up to date.
    virtual void ShowTurnButtons() {}
    virtual void ShowBankerButtons() {}
    // The stake panel slides in from x.
    virtual void StartStakeSlide(int /*startX*/) {}
    // A player's own cards are missing: they are asked of the server.
    virtual void RequestOwnCards() {}
};

} // namespace client
