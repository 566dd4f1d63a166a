// This game's patterns: singles, pairs, triples and the five-card hands, their order, and which play the
// table accepts. The client classifies its 13-entry selection with these, the server validates the 64-entry
// play with them, so both must see the same type for the same cards.

#include "rules/MainTable.h"

#include <algorithm>

namespace rules {

namespace {

constexpr int kFiveCards = 5;

// Rank of a five-card type in this game's order, -1 for any other type. The type numbers do not follow it.
int FiveCardRank(int type)
{
    switch (type) {
    case PT_STRAIGHT:
        return 0;
    case PT_FLUSH:
        return 1;
    case PT_FULL_HOUSE:
        return 2;
    case PT_FOUR_PLUS_ONE:
        return 3;
    case PT_STRAIGHT_FLUSH:
        return 4;
    default:
        return -1;
    }
}

int CompareSlots(int newSlot, int oldSlot) { return newSlot > oldSlot ? 1 : (newSlot < oldSlot ? -1 : 0); }

} // namespace

int CMainTable::GetCardRank(int id) const
{
    if (id < 0 || id >= m_totalCards)
        return 0;
    const int face = GetCardFace(id);
    return GetCardSuit(id) == SUIT_JOKER ? face + m_slotsPerSuit : face;
}

int CMainTable::CountCards(const int* list) const
{
    int count = 0;
    for (int i = 0; i < kHandSize; ++i)
        if (list[i] != kNoCard)
            ++count;
    return count;
}

int CMainTable::GetHighestIndex(const Histogram& hist) const { return LastNonZeroSlot(hist, m_cardSlots); }

int CMainTable::GetFirstIndex(const Histogram& hist, int mode) const
{
    if (mode != 1)
        return 0;
    const int slot = FirstNonZeroSlot(hist, kHistogramSize);
    return slot < 0 ? 0 : slot;
}

int CMainTable::GetStraightValue(const Histogram& hist) const
{
    // An "A" or a "2" at the top of a run does not raise it: the run ranks by its highest lower card.
    int best = 0;
    const int slots = std::min(m_cardSlots, kHistogramSize);
    const int perSuit = m_slotsPerSuit;
    for (int suit = 0, base = 0; perSuit > 0 && base < slots; ++suit, base += perSuit)
        for (int face = 1; face < perSuit && base + face < slots; ++face)
            if (hist[base + face] != 0 && face != FACE_A && face != FACE_2)
                best = std::max(best, face * 10 + suit);
    return best;
}

int CMainTable::GetPatternValue(const Histogram& faces, int type) const
{
    switch (type) {
    case PT_SINGLE:
    case PT_PAIR:
    case PT_TRIPLE:
    case PT_RESERVED:
        return WildAdjusted(GetLowestFace(faces));
    case PT_STRAIGHT:
    case PT_STRAIGHT_FLUSH:
        return GetRunValue(faces, 1);
    case PT_FULL_HOUSE:
        return WildAdjusted(GetFaceWithCount(faces, 3));
    case PT_FOUR_PLUS_ONE:
        return WildAdjusted(GetFaceWithCount(faces, 4));
    default:
        return 0;
    }
}

int CMainTable::MatchSingle(const Histogram& hist, const Histogram& faces, PatternRecord& record) const
{
    if (m_slotsPerSuit <= 0)
        return 0;
    const int suit = FirstSlot(hist) / m_slotsPerSuit;
    record.type = PT_SINGLE;
    record.value = 4 * GetPatternValue(faces, PT_SINGLE) + suit;
    return PT_SINGLE;
}

int CMainTable::MatchStraight(const Histogram& hist, PatternRecord& record) const
{
    record.type = PT_STRAIGHT;
    record.value = GetStraightValue(hist);
    return PT_STRAIGHT;
}

int CMainTable::RecognizeSingle(const Histogram& hist, PatternRecord& record) const
{
    const Histogram faces = FacesOf(hist);
    return IsSingle(faces) ? MatchSingle(hist, faces, record) : 0;
}

int CMainTable::RecognizeStraight(const Histogram& hist, PatternRecord& record, int least) const
{
    return IsStraight(FacesOf(hist), least) ? MatchStraight(hist, record) : 0;
}

int CMainTable::IsFourPlusOne(const Histogram& faces) const
{
    if (CountFaceHistogram(faces) != kFiveCards)
        return 0;
    int fours = 0;
    int ones = 0;
    for (int f = 0, end = std::min(m_faceSlots, kHistogramSize); f < end; ++f) {
        if (faces[f] == 4)
            ++fours;
        else if (faces[f] == 1)
            ++ones;
        else if (faces[f] != 0)
            return 0;
    }
    return fours == 1 && ones == 1 ? 1 : 0;
}

int CMainTable::RecognizeFourPlusOne(const Histogram& hist, PatternRecord& record) const
{
    const Histogram faces = FacesOf(hist);
    return IsFourPlusOne(faces) ? MatchedFaces(faces, record, PT_FOUR_PLUS_ONE) : 0;
}

int CMainTable::IsFlush(int n, const int* cards, PatternRecord& record) const
{
    // Only real cards count: an empty place has no suit, so it can neither make nor break a flush, and all
    // five cards of the play must be among the entries looked at.
    Histogram hist{};
    int suit = -1;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        const int id = cards[i];
        if (id < 0 || id >= m_totalCards)
            continue;
        const int cardSuit = GetCardSuit(id);
        if (found > 0 && cardSuit != suit)
            return 0;
        suit = cardSuit;
        ++found;
        CardsToHistogram(&cards[i], 1, hist);
    }
    if (found != kFiveCards)
        return 0;
    record.type = PT_FLUSH;
    record.value = GetStraightValue(hist);
    return PT_FLUSH;
}

int CMainTable::ClassifyPlay(int n, const int* cards, PatternRecord& record) const
{
    record = PatternRecord{};
    const Histogram hist = HistogramOf(n, cards);
    // Folded once for all the tests below, each of which would otherwise fold it again: the client runs this
    // for every subset of a hand when it looks for a hint.
    const Histogram faces = FacesOf(hist);
    if (IsSingle(faces))
        return MatchSingle(hist, faces, record);
    if (IsPair(faces))
        return MatchedFaces(faces, record, PT_PAIR);
    if (IsTriple(faces))
        return MatchedFaces(faces, record, PT_TRIPLE);

    // Five-card hands only: every five listed entries must be real cards, and no card may lie past the
    // 13th entry where the count does not look, or a sixth card would pass as part of a straight.
    const int listed = n >= kHandSize ? CountCards(cards)
                                      : static_cast<int>(std::count_if(cards, cards + std::max(n, 0),
                                                                       [](int id) { return id != kNoCard; }));
    if (listed != kFiveCards || CountHistogram(hist) != kFiveCards)
        return PT_NONE;
    if (IsFullHouse(faces))
        return MatchedFaces(faces, record, PT_FULL_HOUSE);
    if (IsFourPlusOne(faces))
        return MatchedFaces(faces, record, PT_FOUR_PLUS_ONE);
    const int straight = IsStraight(faces, kFiveCards) ? MatchStraight(hist, record) : 0;
    const int flush = IsFlush(kFiveCards, cards, record);
    if (straight && flush) {
        record.type = PT_STRAIGHT_FLUSH;
        return PT_STRAIGHT_FLUSH;
    }
    return straight ? straight : flush;
}

int CMainTable::ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                                const PatternRecord& oldRecord) const
{
    const Histogram newHist = HistogramOf(n, newCards);
    const Histogram oldHist = HistogramOf(n, oldCards);
    // Every counted card folds onto exactly one face, so the card totals are the face totals; the client
    // compares every subset of a hand, and folding both lists each time would be most of the cost.
    if (CountHistogram(newHist) != CountHistogram(oldHist))
        return CMP_INCOMPARABLE;

    const int newType = newRecord.type;
    const int oldType = oldRecord.type;
    const int newValue = newRecord.value;
    const int oldValue = oldRecord.value;
    auto bySlot = [&] { return CompareSlots(GetHighestIndex(newHist), GetHighestIndex(oldHist)); };

    switch (oldType) {
    case PT_SINGLE:
    case PT_PAIR:
        if (newType != oldType)
            return CMP_INCOMPARABLE;
        return newValue != oldValue ? CompareValues(newValue, oldValue) : bySlot();
    case PT_TRIPLE:
    case PT_RESERVED:
        if (newType != oldType)
            return CMP_INCOMPARABLE;
        return CompareValues(newValue, oldValue);
    default:
        break;
    }

    const int oldRank = FiveCardRank(oldType);
    if (oldRank < 0)
        return CMP_INCOMPARABLE;
    const int newRank = FiveCardRank(newType);
    if (newRank >= 0 && newRank != oldRank)
        return newRank > oldRank ? CMP_BEATS : CMP_LOSES;
    switch (oldType) {
    case PT_FLUSH:
        if (newRank < 0)
            return CompareValues(newValue, oldValue);
        return GetHighestIndex(newHist) > GetHighestIndex(oldHist) ? CMP_BEATS : CMP_LOSES;
    case PT_STRAIGHT_FLUSH:
        return newValue != oldValue ? CompareValues(newValue, oldValue) : bySlot();
    default:
        return CompareValues(newValue, oldValue);
    }
}

int CMainTable::ComparePlaysEx(int n, const int* a, const int* b) const { return CPatternTable::ComparePlaysEx(n, a, b); }

int CMainTable::ValidatePlay(int /*x*/, const int* cards, int count, int declaredType, int* out)
{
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
