/*
 * Ties a card table to the pattern functions by keeping its settings in one PatternRules and
 * passing that along with a histogram of the cards. A submitted play goes from ValidatePlay to
 * CheckPlayAgainstTable, which checks its form, classifies it and, when the state demands it,
 * compares it with the last play. Single cards are ranked by the same path, as one-card plays.
 * Reset empties the wild list, so SetWildList must be called again afterwards.
 */
#include "rules/PatternTable.h"

#include <algorithm>

namespace rules {

namespace {

PatternRules RulesOf(int options, int decks, int totalCards, int cardSlots, int slotsPerSuit, int faceSlots,
                     const std::array<int, kMinRunSize>& minRun) {
    PatternRules rules;
    rules.options = options;
    rules.decks = decks;
    rules.totalCards = totalCards;
    rules.cardSlots = cardSlots;
    rules.slotsPerSuit = slotsPerSuit;
    rules.faceSlots = faceSlots;
    rules.minRun = minRun;
    // Must come last, because the id tables are computed from the slot sizes set above.
    return WithStandardCards(rules);
}

} // namespace

// The rules are built from the m_ members, which works because the base constructor runs before
// m_rules is initialised.
CPatternTable::CPatternTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                             int counterLimit, int totalCards, int decks, int cardsPerChair, int bottomCards,
                             int cardSlots, int slotsPerSuit, int faceSlots, const int* minRunTable, int turnSeconds,
                             int timeoutsTolerated, int autoTurnSeconds, int highestBid, int lowestBid, int defaultBid)
    : CCardTable(tableId, roomValue, levelUnit, chairCount, options, spare, counterLimit, totalCards, decks,
                 cardsPerChair, bottomCards, cardSlots, slotsPerSuit, faceSlots, minRunTable, turnSeconds,
                 timeoutsTolerated, autoTurnSeconds, highestBid, lowestBid, defaultBid),
      m_rules(RulesOf(m_options, m_decks, m_totalCards, m_cardSlots, m_slotsPerSuit, m_faceSlots, m_minRun)) {}

CPatternTable::~CPatternTable() = default;

void CPatternTable::Reset(bool full) {
    CCardTable::Reset(full);
    m_rules.wildList.fill(0);
    m_rules.wildCount = 0;
    m_lastPlayer = -1;
    m_lastType = PT_NONE;
    m_lastPlay = EmptyPlayList();
}

// `list` must have kHistogramSize readable entries whatever `count` says, since the whole array is
// copied. Clamping the count keeps IsWildFace inside the array.
void CPatternTable::SetWildList(const int* list, int count) {
    std::copy(list, list + kHistogramSize, m_rules.wildList.begin());
    m_rules.wildCount = std::clamp(count, 0, kHistogramSize);
}

Histogram CPatternTable::HistogramOf(int n, const int* cards) const {
    Histogram hist{};
    CardsToHistogram(cards, n, hist);
    return hist;
}

// Adds onto `faces`, so the caller clears it first unless a running total is wanted.
int CPatternTable::FoldToFaces(const Histogram& hist, Histogram& faces) const {
    return pattern::FoldFaces(hist, faces, m_rules);
}

int CPatternTable::CheckRun(const Histogram& faces, int n, int k, int& low) const {
    return pattern::CheckRun(faces, n, k, low, m_rules) ? 1 : 0;
}

int CPatternTable::CompareCards(int a, int b) const {
    PlayList listA = EmptyPlayList();
    PlayList listB = EmptyPlayList();
    listA[0] = a;
    listB[0] = b;
    PatternRecord recordA;
    PatternRecord recordB;
    ClassifyPlay(kPlayListSize, listA.data(), recordA);
    ClassifyPlay(kPlayListSize, listB.data(), recordB);
    return ComparePatterns(kPlayListSize, listA.data(), recordA, listB.data(), recordB);
}

int CPatternTable::GetHighestCard(const int* list, int n) const {
    if (CountValidCards(list, n) == 0)
        return kNoCard;
    int best = FirstCard(list, n);
    // Only a strictly higher card replaces the best, so a tie keeps the one already found.
    for (int i = 0; i < n; ++i)
        if (list[i] >= 0 && list[i] != best && CompareCards(list[i], best) > 0)
            best = list[i];
    return best;
}

int CPatternTable::BeatsOrTiesHighest(int card, const int* list, int n) const {
    return CompareCards(card, GetHighestCard(list, n)) >= 0 ? 1 : 0;
}

int CPatternTable::GetSingleValue(int card) const {
    PlayList list = EmptyPlayList();
    list[0] = card;
    PatternRecord record;
    ClassifyPlay(kPlayListSize, list.data(), record);
    return record.value;
}

int CPatternTable::ClassifyPlay(int n, const int* cards, PatternRecord& record) const {
    return pattern::ClassifyGeneric(HistogramOf(n, cards), m_rules, record);
}

// The face totals are counted afresh from both lists, and `n` is the length of each.
int CPatternTable::ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                                   const PatternRecord& oldRecord) const {
    auto faceCount = [&](const int* cards) {
        return pattern::CountFaces(pattern::FacesOf(HistogramOf(n, cards), m_rules), m_rules);
    };
    return pattern::CompareGeneric(faceCount(newCards), newRecord, faceCount(oldCards), oldRecord);
}

int CPatternTable::CheckPlayAgainstTable(const int* cards, int declaredType) const {
    if (!pattern::IsWellFormedPlay(cards, kPlayListSize, declaredType, m_rules))
        return 0;
    PatternRecord record;
    // The claim must match the classification exactly. Cards that form no pattern fail too, as the
    // form check has already required a real pattern to be claimed.
    if (ClassifyPlay(kPlayListSize, cards, record) != declaredType)
        return 0;
    if (StateBits() & STATE_MUST_BEAT) {
        PatternRecord lastRecord;
        ClassifyPlay(kPlayListSize, m_lastPlay.data(), lastRecord);
        // A tie is refused: only a result above 0 beats the last play.
        if (ComparePatterns(kPlayListSize, cards, record, m_lastPlay.data(), lastRecord) <= 0)
            return 0;
    }
    return 1;
}

// `out` is emptied first, so a refused play leaves no cards in it. It must therefore not overlap
// `cards`, which is read afterwards.
int CPatternTable::ValidatePlay(int /*x*/, const int* cards, int /*count*/, int declaredType, int* out) {
    FillNoCards(out, kPlayListSize);
    if (!CheckPlayAgainstTable(cards, declaredType))
        return 0;
    std::copy(cards, cards + kPlayListSize, out);
    return 1;
}

} // namespace rules
