#pragma once
// A player at the card table as a test plays: through the window only, with the server's robot telling
// it what to play at each turn (the cards it clicks, then the play button, or the pass button).

#include "support_table_run.h"

#include <optional>
#include <vector>

namespace e2e {

class TablePlayer {
public:
    TablePlayer(TableClient& client, tools::CGameTableHost& host, int chair);

    testsupport::DriverLink& Driver() { return m_client.Driver(); }

    // The start button pressed; true once the server counts the chair ready or a hand began.
    bool PressStart();

    enum class Moment { OwnTurn, BankerChoice, Result, Failed };
    // Waits for the next moment the player has to act in: his turn with its buttons, the banker's choice,
    // or the result of the hand.
    Moment WaitForMoment(std::optional<QJsonObject>* state = nullptr);

    // As WaitForMoment, with a banker choice on the way answered with `bankerButton`: never BankerChoice.
    Moment WaitForMomentPastBanker(int bankerButton, std::optional<QJsonObject>* state = nullptr);
    // One of the banker choice buttons (1051, 1052, 1053).
    bool ChooseBanker(int buttonId);
    // The own cards with those ids raised by clicks, every other own card lowered.
    bool RaiseByClicks(const std::vector<int>& ids);
    // The robot's choice played by clicks, or the turn passed; true once the server took the move.
    bool PlayTurn();
    // The turn played to the hand's end. Each banker choice is answered with `bankerButton`.
    // The state with the result dialog, or nothing.
    std::optional<QJsonObject> PlayHandToResult(int bankerButton);
    // OK on the result dialog; true once the start button is back.
    bool ConfirmResult();

    enum class TurnEnd { TimedOut, MovedEarly, Failed };
    // Lets the own turn run out on the program's clock, a second at a time; how the turn ended: by its
    // time-out, or earlier by the client itself (a hand that cannot beat the last play passes at once).
    TurnEnd LetOwnTurnRunOut();
    // The move count of the server once the turn is over, for the caller's next wait.
    int MovesSeen() const { return m_movesSeen; }

    // The requests of this code this player's client sent to the table so far.
    int CountRequests(std::uint32_t code) const;
    // How many times a banker choice was made by this player.
    int BankerChoices() const { return m_bankerChoices; }

private:
    TableClient& m_client;
    tools::CGameTableHost& m_host;
    int m_chair;
    int m_bankerChoices = 0;
    int m_movesSeen = 0;
};

// The own chair's seat at the bottom of the table, its total; and the scoreboard's totals by chair.
int SeatTotal(const QJsonObject& state, int position);
std::vector<int> ScoreboardTotals(const QJsonObject& state);

} // namespace e2e
