/*
 * Plays hands at the card table by driving a real client's window while checking the server's
 * table in the same process. Each step reads a JSON snapshot of the window, clicks something in
 * it, and waits until a later snapshot or the host's move count shows the effect. A whole hand is
 * a loop that waits for the next moment to act, answers a banker choice or plays the turn the host
 * suggests, and stops at the result dialog. Confirming that dialog brings back the start button,
 * from which the next hand can begin. Failures and time-outs travel up as false, an empty optional
 * or a Failed value.
 */
#include "support_hand_play.h"

#include "resources/TableViewDialog.h"
#include "tools/testserver/core/GameCodes.h"

#include <algorithm>

namespace e2e {

namespace {

using testsupport::DriverLink;
using namespace resources;

// A position as the client's snapshot gives it on the table's clock; the host is asked with
// m_chair instead, and the two numbers must not be mixed.
constexpr int kOwnPosition = 3;

// A missing clock reads as position 0, which is not the own one, so a snapshot without a table
// gives false. The buttons need only be shown here; PlayTurn waits for the one it clicks to be
// enabled.
bool OwnTurnShown(const QJsonObject& state) {
    const QJsonObject table = DriverLink::Table(state);
    return table["clock"].toObject()["position"].toInt() == kOwnPosition &&
           DriverLink::TableButtonShown(state, IDC_PLAY) && DriverLink::TableButtonShown(state, IDC_PASS);
}

bool BankerButtonsShown(const QJsonObject& state) {
    return DriverLink::TableButton(state, IDC_BANKER_0).has_value();
}

bool ResultShown(const QJsonObject& state) {
    return DriverLink::Table(state)["resultDialog"].isObject();
}

std::vector<int> RaisedIds(const QJsonObject& state) {
    std::vector<int> raised;
    for (const QJsonValue& card : DriverLink::Table(state)["ownCards"].toArray())
        if (card["raised"].toBool())
            raised.push_back(card["id"].toInt());
    return raised;
}

} // namespace

TablePlayer::TablePlayer(TableClient& client, tools::CGameTableHost& host, int chair)
    : m_client(client), m_host(host), m_chair(chair) {}

bool TablePlayer::PressStart() {
    // The snapshot that ended the wait is the one used for the click, so its button is known to be
    // there.
    const auto state = Driver().WaitFor(
        "the start button", [](const QJsonObject& s) { return DriverLink::TableButton(s, IDC_START).has_value(); });
    if (!state || !Driver().Click(*DriverLink::TableButton(*state, IDC_START)))
        return false;
    return Driver()
        .WaitFor("the start button gone",
                 [](const QJsonObject& s) { return !DriverLink::TableButtonShown(s, IDC_START); })
        .has_value();
}

// The predicate notes which moment it saw as it accepts a snapshot. The result and the banker
// choice are tested before the turn, so they win if a snapshot shows signs of more than one.
TablePlayer::Moment TablePlayer::WaitForMoment(std::optional<QJsonObject>* seen) {
    Moment moment = Moment::Failed;
    const auto state = Driver().WaitFor("the own turn, the banker choice or the result", [&](const QJsonObject& s) {
        if (ResultShown(s))
            moment = Moment::Result;
        else if (BankerButtonsShown(s))
            moment = Moment::BankerChoice;
        else if (OwnTurnShown(s) && m_host.GetCurrentChair() == m_chair)
            moment = Moment::OwnTurn;
        else
            return false;
        return true;
    });
    // Written on a time-out as well, when it becomes empty, so the caller does not keep an older
    // snapshot.
    if (seen != nullptr)
        *seen = state;
    return state ? moment : Moment::Failed;
}

TablePlayer::Moment TablePlayer::WaitForMomentPastBanker(int bankerButton, std::optional<QJsonObject>* state) {
    const Moment moment = WaitForMoment(state);
    if (moment != Moment::BankerChoice)
        return moment;
    // The second wait overwrites the state, so the caller gets the snapshot that belongs to the
    // returned moment, not the one with the banker buttons.
    return ChooseBanker(bankerButton) ? WaitForMoment(state) : Moment::Failed;
}

bool TablePlayer::ChooseBanker(int buttonId) {
    const auto state = Driver().State();
    const auto button = DriverLink::TableButton(state, buttonId);
    if (!button || !Driver().Click(*button))
        return false;
    // Counted once the click went through, even if the wait below then times out.
    ++m_bankerChoices;
    return Driver()
        .WaitFor("the banker buttons gone", [](const QJsonObject& s) { return !BankerButtonsShown(s); })
        .has_value();
}

bool TablePlayer::RaiseByClicks(const std::vector<int>& ids) {
    // Each round corrects one card after reading the state afresh, so a click that also changed
    // other cards is put right later. The limit of 28 rounds, two for each of 13 cards and two
    // more, ends a hand whose clicks keep undoing each other.
    for (int guard = 0; guard < 2 * 13 + 2; ++guard) {
        const QJsonObject state = Driver().State();
        const std::vector<int> raised = RaisedIds(state);
        // The first card whose state is wrong gets a click.
        std::optional<int> wrong;
        for (const QJsonValue& card : DriverLink::Table(state)["ownCards"].toArray()) {
            const int id = card["id"].toInt();
            const bool wanted = std::find(ids.begin(), ids.end(), id) != ids.end();
            // With ids {5, 9} wanted and {5, 7} raised, cards 7 and 9 differ: one click lowers 7,
            // another raises 9, and the third round finds nothing wrong and returns true.
            if (wanted != card["raised"].toBool()) {
                wrong = id;
                break;
            }
        }
        if (!wrong)
            return true;
        const auto target = DriverLink::OwnCard(state, *wrong);
        if (!target || !Driver().Click(*target))
            return false;
        const int clicked = *wrong;
        const bool wasRaised = std::find(raised.begin(), raised.end(), clicked) != raised.end();
        if (!Driver().WaitFor("a click on card " + std::to_string(clicked), [&](const QJsonObject& s) {
                const auto now = RaisedIds(s);
                // True once the clicked card has flipped, in either direction. Reading on before
                // that would find the card still wrong and click it back.
                return (std::find(now.begin(), now.end(), clicked) != now.end()) != wasRaised;
            }))
            return false;
    }
    return false;
}

bool TablePlayer::PlayTurn() {
    // Taken before any click, so a move the client makes by itself at any point below is noticed.
    const int movesBefore = m_host.GetMoveCount();
    // An empty suggestion means a pass; RaiseByClicks then lowers all own cards first.
    const std::vector<int> play = m_host.SuggestPlay(m_chair);
    if (!RaiseByClicks(play))
        return false;
    const int button = play.empty() ? IDC_PASS : IDC_PLAY;
    const auto ready = Driver().WaitFor(
        "the " + std::string(play.empty() ? "pass" : "play") + " button enabled", [&](const QJsonObject& s) {
            // The move count is an alternative way out, because a turn that is already over may
            // never enable the button.
            return DriverLink::TableButton(s, button).has_value() || m_host.GetMoveCount() > movesBefore;
        });
    if (!ready)
        return false;
    // The client may have passed by itself meanwhile (a hand that cannot beat the last play).
    if (m_host.GetMoveCount() == movesBefore) {
        if (const auto target = DriverLink::TableButton(*ready, button))
            if (!Driver().Click(*target))
                return false;
    }
    // Taken, or refused with a resynchronisation after which the turn is played again.
    const int resyncsBefore = CountRequests(tools::game::kGameData);
    return Driver()
        .WaitFor("the server taking the move",
                 [&](const QJsonObject&) {
                     return m_host.GetMoveCount() > movesBefore ||
                            CountRequests(tools::game::kGameData) > resyncsBefore;
                 })
        .has_value();
}

int TablePlayer::CountRequests(std::uint32_t code) const {
    int count = 0;
    // The host's list covers the whole table, so both the code and this client's user id must
    // match.
    for (const tools::TableRequest& request : m_host.GetRequests())
        count += request.code == code && request.userId == m_client.Options().userId ? 1 : 0;
    return count;
}

std::optional<QJsonObject> TablePlayer::PlayHandToResult(int bankerButton) {
    // A hand takes 13 own moves at most, and a move or a choice per moment.
    for (int step = 0; step < 64; ++step) {
        std::optional<QJsonObject> state;
        switch (WaitForMomentPastBanker(bankerButton, &state)) {
        case Moment::Result:
            return state;
        // WaitForMomentPastBanker answers one choice and returns whatever comes next, so a further
        // banker choice can arrive here; the next step answers it.
        case Moment::BankerChoice:
            break;
        case Moment::OwnTurn:
            if (!PlayTurn())
                return std::nullopt;
            break;
        case Moment::Failed:
            return std::nullopt;
        }
    }
    ADD_FAILURE() << "the hand did not end";
    return std::nullopt;
}

bool TablePlayer::ConfirmResult() {
    const QJsonObject state = Driver().State();
    const QJsonObject result = DriverLink::Table(state)["resultDialog"].toObject();
    // There is no wait here: the dialog must already be shown when this is called, as it is after
    // PlayHandToResult has returned a state.
    if (!result.contains("ok"))
        return false;
    const QJsonObject ok = result["ok"].toObject();
    if (!Driver().Click(testsupport::DriverControl{result["win"].toInteger(), ok}))
        return false;
    return Driver()
        .WaitFor("the next hand's start button",
                 [](const QJsonObject& s) { return !ResultShown(s) && DriverLink::TableButton(s, IDC_START); })
        .has_value();
}

// Call this during the own turn: any move counted after entry ends it. The program's clock goes
// forward a second at a time, and each step waits until the window shows the new second, so the
// last value seen before the move is reliable to one second.
TablePlayer::TurnEnd TablePlayer::LetOwnTurnRunOut() {
    const int movesBefore = m_host.GetMoveCount();
    int lastSeconds = -1;
    // A turn of any length runs out within this many steps of a second.
    for (int step = 0; step < 1000; ++step) {
        const QJsonObject state = Driver().State();
        if (m_host.GetMoveCount() > movesBefore) {
            m_movesSeen = m_host.GetMoveCount();
            // Readings of 3, 2, 1 and then a move give TimedOut; a move after a last reading of 12
            // gives MovedEarly, and so does one made before the own clock was ever read (-1).
            return lastSeconds >= 0 && lastSeconds <= 1 ? TurnEnd::TimedOut : TurnEnd::MovedEarly;
        }
        const QJsonObject clock = DriverLink::Table(state)["clock"].toObject();
        const int seconds = clock["seconds"].toInt();
        // Another player's seconds must not count as the last of the own turn.
        if (clock["position"].toInt() == kOwnPosition)
            lastSeconds = seconds;
        if (!Driver().Advance(1000))
            return TurnEnd::Failed;
        if (!Driver().WaitFor("the clock's next second", [&](const QJsonObject& s) {
                return DriverLink::Table(s)["clock"].toObject()["seconds"].toInt() != seconds ||
                       m_host.GetMoveCount() > movesBefore;
            }))
            return TurnEnd::Failed;
    }
    return TurnEnd::Failed;
}

int SeatTotal(const QJsonObject& state, int position) {
    return DriverLink::Seat(state, position)["total"].toInt();
}

// Keeps the order of the snapshot's array; a snapshot without a scoreboard gives an empty vector.
std::vector<int> ScoreboardTotals(const QJsonObject& state) {
    std::vector<int> totals;
    for (const QJsonValue& total : DriverLink::Table(state)["scoreboard"].toObject()["totals"].toArray())
        totals.push_back(total.toInt());
    return totals;
}

} // namespace e2e
