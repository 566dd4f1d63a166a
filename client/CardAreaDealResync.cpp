// Rebuilding the table from the game-table record: entering a running game, watching, resynchronising.

#include "client/CardArea.h"
#include "client/CardAreaDealHooks.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"

#include <algorithm>
#include <array>

namespace client {

namespace {

constexpr int kStateCardsInPlay = 0x100;
constexpr int kStateMustBeat = 0x200;

// A count from the server, kept to what a hand can hold.
int HandCount(int count) {
    return std::clamp(count, 0, kHandSlots);
}

CardList Placeholders(int count) {
    CardList ids;
    ids.fill(rules::kNoCard);
    std::fill_n(ids.begin(), HandCount(count), 0);
    return ids;
}

// The real cards of a list, in order, the rest -1.
CardList ValidCards(const std::int32_t (&list)[kHandSlots], int& count) {
    CardList ids;
    ids.fill(rules::kNoCard);
    count = 0;
    for (int id : list)
        if (rules::IsCardId(id))
            ids[static_cast<std::size_t>(count++)] = id;
    return ids;
}

} // namespace

void CCardArea::RebuildHands() {
    const rules::GameData data = ReadGameData();
    const int own = GetOwnChair();
    const auto countOf = [&](int chair) {
        return chair >= 0 && chair < kChairCount ? HandCount(data.heldCounts[chair]) : 0;
    };
    const int left = countOf(NextChair(own));
    SetHand(POS_LEFT, left, Placeholders(left));
    const int right = countOf(PrevChair(own));
    SetHand(POS_RIGHT, right, Placeholders(right));
    if (GetApp().IsLookOn()) {
        const int held = countOf(own);
        SetHand(POS_BOTTOM, held, Placeholders(held));
        return;
    }
    int count = 0;
    const CardList ids = ValidCards(data.ownCards, count);
    SetHand(POS_BOTTOM, count, ids);
    SortHand(POS_BOTTOM);
}

void CCardArea::RestoreLastPlay() {
    const rules::GameData data = ReadGameData();
    if (!(data.stateBits & kStateMustBeat))
        return;
    int count = 0;
    const CardList ids = ValidCards(data.lastPlay, count);
    if (const int position = ChairToPosition(data.lastPlayer); position >= 0)
        SetPlayedCards(position, count, ids);
    m_lastPlay = ids;
}

void CCardArea::RestoreFromGameData() {
    const rules::GameData data = ReadGameData();
    CDealTableHooks none;
    CDealTableHooks& table = m_dealHooks ? *m_dealHooks : none;
    table.ShowBoutLine();
    const int turn = ChairToPosition(data.currentChair);
    for (int chair = 0; chair < kChairCount; ++chair)
        table.SetSeatScores(chair, data.boutScores[chair], data.runningTotals[chair]);
    table.RefreshScoreboard({data.boutScores[0], data.boutScores[1], data.boutScores[2]},
                            {data.runningTotals[0], data.runningTotals[1], data.runningTotals[2]});
    // Whatever the table showed before gives way to the record; the layout also places the cards of a
    // client that enters a running game before it has seen a deal.
    ResetPlayedLayout();
    ResetHandLayout();
    ClearDealPile();
    RestoreLastPlay();
    RebuildHands();
    if (data.stateBits == 0) {
        LayoutDealPile();
        ShowDealPile();
        return;
    }
    if (!(data.stateBits & kStateCardsInPlay))
        return;
    const bool player = !GetApp().IsLookOn();
    if (data.bankerCardSeen)
        table.MarkBanker(data.banker);
    table.StartTurnClock(turn, data.turnSeconds, data.playCounter == 0);
    if (auto* view = GetTableView())
        view->StartClock();
    if (turn == POS_BOTTOM && player)
        table.ShowTurnButtons();
    if (player && CountCards(POS_BOTTOM) == 0)
        table.RequestOwnCards();
    if (player)
        table.ShowPlayerControls();
}

} // namespace client
