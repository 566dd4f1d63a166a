// The order of a hand on screen: by card descending or ascending, or by the size of each face's group.

#include "client/CardArea.h"

#include <algorithm>

namespace client {

namespace {

enum SortMode : int { SORT_DESCENDING = 0, SORT_ASCENDING = 1, SORT_BY_GROUP = 2 };

} // namespace

int CCardArea::GetCardSortKey(int id) {
    const int face = rules::CardFaceOf(id);
    if (rules::CardSuitOf(id) == rules::SUIT_JOKER)
        return face * 4 + 60;
    return face * 4 + rules::CardSuitOf(id);
}

int CCardArea::CompareCardsDescending(int a, int b) {
    const int ka = GetCardSortKey(a);
    const int kb = GetCardSortKey(b);
    return ka > kb ? -1 : (ka < kb ? 1 : 0);
}

void CCardArea::SortHand(int pos) {
    if (pos != POS_BOTTOM) {
        SortByMode(pos, SORT_DESCENDING);
        return;
    }
    const int mode = m_hooks.sortFlag ? m_hooks.sortFlag() : SORT_DESCENDING;
    if (mode >= SORT_DESCENDING && mode <= SORT_BY_GROUP)
        SortByMode(pos, mode);
}

void CCardArea::SortByMode(int pos, int mode) {
    const int first = FirstCardSlot(pos);
    if (first < 0 || mode < SORT_DESCENDING || mode > SORT_BY_GROUP)
        return;
    const int last = LastCardSlot(pos);
    HandSlots& hand = m_held[pos];

    // The cards of the range and the slots they sit in; a hand is one run of slots, but a gap must not
    // swap an empty slot into the hand.
    std::array<int, kHandSlots> places{};
    std::array<int, kHandSlots> ids{};
    CardList raised{};
    raised.fill(rules::kNoCard);
    int n = 0;
    for (int k = first; k <= last; ++k)
        if (hand[k].present) {
            places[n] = k;
            ids[n] = hand[k].id;
            if (hand[k].raised)
                raised[n] = hand[k].id;
            ++n;
        }

    const auto begin = ids.begin();
    const auto end = ids.begin() + n;
    const auto descending = [](int a, int b) { return CompareCardsDescending(a, b) < 0; };
    switch (mode) {
    case SORT_DESCENDING:
        std::sort(begin, end, descending);
        break;
    case SORT_ASCENDING:
        std::sort(begin, end, descending);
        std::reverse(begin, end);
        break;
    default: {
        // Larger groups first, each group from the highest card down; the sizes are taken before any
        // card moves.
        std::array<int, kHandSlots> size{};
        for (int i = 0; i < n; ++i)
            size[i] = GroupSize(pos, ids[i]);
        std::array<int, kHandSlots> order{};
        for (int i = 0; i < n; ++i)
            order[i] = i;
        std::sort(order.begin(), order.begin() + n,
                  [&](int a, int b) { return size[a] != size[b] ? size[a] > size[b] : descending(ids[a], ids[b]); });
        std::array<int, kHandSlots> grouped{};
        for (int i = 0; i < n; ++i)
            grouped[i] = ids[order[i]];
        ids = grouped;
        break;
    }
    }

    for (int i = 0; i < n; ++i) {
        hand[places[i]].id = ids[i];
        // The selection follows the cards, not the places.
        if (pos == POS_BOTTOM)
            ApplyRaised(pos, places[i], ListContains(raised, ids[i]) ? 1 : 0);
    }
}

} // namespace client
