// The table's side of this game's patterns: the lists it is handed are counted once and put to the
// functions of MainPatterns.h, which the client calls directly; the table adds the first-lead rule.

#include "rules/MainTable.h"

#include <algorithm>

namespace rules {

int CMainTable::CountCards(const int* list) const {
    return static_cast<int>(std::count_if(list, list + kHandSize, [](int id) { return id != kNoCard; }));
}

int CMainTable::GetHighestIndex(const Histogram& hist) const {
    return LastNonZeroSlot(hist, m_cardSlots);
}

int CMainTable::GetFirstIndex(const Histogram& hist, int mode) const {
    if (mode != 1)
        return 0;
    const int slot = FirstNonZeroSlot(hist, kHistogramSize);
    return slot < 0 ? 0 : slot;
}

int CMainTable::ClassifyPlay(int n, const int* cards, PatternRecord& record) const {
    return ClassifyMain(CountList(cards, n, m_rules), record, m_rules);
}

int CMainTable::ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                                const PatternRecord& oldRecord) const {
    return CompareMain(CountList(newCards, n, m_rules), newRecord, CountList(oldCards, n, m_rules), oldRecord, m_rules);
}

int CMainTable::ValidatePlay(int /*x*/, const int* cards, int count, int declaredType, int* out) {
    FillNoCards(out, kPlayListSize);
    if (!CheckPlayAgainstTable(cards, declaredType))
        return 0;
    if (!(StateBits() & STATE_MUST_BEAT) && BoutNumber() == 1 && !m_card1Played) {
        // The first lead of a game must show the card that decided who leads.
        const int looked = std::clamp(count, 0, kPlayListSize);
        if (std::find(cards, cards + looked, CARD_DIAMOND_4) == cards + looked)
            return 0;
        m_card1Played = 1;
    }
    std::copy(cards, cards + kPlayListSize, out);
    return 1;
}

} // namespace rules
