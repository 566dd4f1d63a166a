// The hint: the lowest cards of the own hand that beat the last single, pair or triple, preferring cards
// that break no larger group. Every candidate is put to the table view's own play test, so a hint is never
// a play the play button would refuse.

#include "client/CardArea.h"

#include "rules/MainPatterns.h"

#include <algorithm>

namespace client {

struct CCardArea::HintSearch {
    rules::PatternRecord last;
    CardList hand{};
    int handCount = 0;
    rules::Histogram ranks{}; // own cards per rank
};

namespace {

constexpr int kRanks = rules::kFaceSlots;
// Groups are looked for below the jokers' top rank only.
constexpr int kGroupRankLimit = 16;

// The first `limit` cards of that rank in slot order; their number.
int CardsOfRank(const CardList& hand, int rank, int limit, CardList& out) {
    out.fill(rules::kNoCard);
    int n = 0;
    for (int id : hand)
        if (id != rules::kNoCard && n < limit && rules::CardRank(id) == rank)
            out[n++] = id;
    return n;
}

} // namespace

bool CCardArea::SelectHint(CardList& out) {
    HintSearch search;
    search.last = rules::ClassifyMainList(m_lastPlay.data(), kHandSlots).record;
    search.handCount = GetHandIds(POS_BOTTOM, search.hand);
    search.ranks = rules::FaceHistogram(rules::CountList(search.hand.data(), kHandSlots));

    out.fill(rules::kNoCard);
    ClearSelection(POS_BOTTOM, 0);
    return FindSingle(search, true, out) || FindSingle(search, false, out) || FindGroup(search, 2, true, out) ||
           FindGroup(search, 2, false, out) || FindGroup(search, 3, true, out) || FindGroup(search, 3, false, out);
}

bool CCardArea::OfferCards(const CardList& cards, CardList& out) {
    RaiseCards(POS_BOTTOM, cards);
    if (!CanPlayNow())
        return false;
    out = cards;
    return true;
}

bool CCardArea::FindSingle(const HintSearch& search, bool exact, CardList& out) {
    if (search.last.type != rules::PT_SINGLE)
        return false;
    out.fill(rules::kNoCard);
    ClearSelection(POS_BOTTOM, 0);
    // A single's value is 4 x face + suit: a card of the same face may still beat it by its suit, which
    // the play test decides.
    const int least = search.last.value / 4;
    for (int rank = 0; rank < kRanks; ++rank) {
        const int held = search.ranks[rank];
        if (rank < least || held == 0 || (exact && held != 1))
            continue;
        CardList single{};
        CardsOfRank(search.hand, rank, 1, single);
        if (OfferCards(single, out))
            return true;
    }
    ClearSelection(POS_BOTTOM, 0);
    return false;
}

bool CCardArea::FindGroup(const HintSearch& search, int size, bool exact, CardList& out) {
    if (search.last.type != (size == 2 ? rules::PT_PAIR : rules::PT_TRIPLE))
        return false;
    out.fill(rules::kNoCard);
    ClearSelection(POS_BOTTOM, 0);
    if (search.handCount >= size) {
        // Only the lowest fitting rank is offered: a pair or triple of a higher face always beats it too.
        for (int rank = std::max(search.last.value + 1, 0); rank < kGroupRankLimit; ++rank) {
            const int held = search.ranks[rank];
            if (exact ? held != size : held < size)
                continue;
            CardList group{};
            const int found = CardsOfRank(search.hand, rank, exact ? kHandSlots : size, group);
            if (found == size && OfferCards(group, out))
                return true;
            break;
        }
    }
    ClearSelection(POS_BOTTOM, 0);
    return false;
}

} // namespace client
