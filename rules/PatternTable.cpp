#include "rules/PatternTable.h"

#include <algorithm>

namespace rules {

CPatternTable::CPatternTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                             int counterLimit, int totalCards, int decks, int cardsPerChair, int bottomCards,
                             int cardSlots, int slotsPerSuit, int faceSlots, const int* minRunTable,
                             int turnSeconds, int timeoutsTolerated, int autoTurnSeconds, int highestBid,
                             int lowestBid, int defaultBid)
    : CCardTable(tableId, roomValue, levelUnit, chairCount, options, spare, counterLimit, totalCards, decks,
                 cardsPerChair, bottomCards, cardSlots, slotsPerSuit, faceSlots, minRunTable, turnSeconds,
                 timeoutsTolerated, autoTurnSeconds, highestBid, lowestBid, defaultBid)
{
}

CPatternTable::~CPatternTable() = default;

void CPatternTable::Reset(bool full)
{
    CCardTable::Reset(full);
    m_wildList.fill(0);
    m_wildCount = 0;
    m_lastPlayer = -1;
    m_lastType = PT_NONE;
    m_lastPlay = EmptyPlayList();
}

Histogram CPatternTable::HistogramOf(int n, const int* cards) const
{
    Histogram hist{};
    CardsToHistogram(cards, n, hist);
    return hist;
}

Histogram CPatternTable::FacesOf(const Histogram& hist) const
{
    Histogram faces{};
    FoldToFaces(hist, faces);
    return faces;
}

int CPatternTable::FoldToFaces(const Histogram& hist, Histogram& faces) const
{
    const int slots = std::min(m_cardSlots, kHistogramSize);
    const int perSuit = m_slotsPerSuit;
    if (perSuit <= 0)
        return 0;
    int total = 0;
    // Row by row rather than slot by slot: the client folds for every subset of a hand, and a division per
    // slot would cost more than all the rest. Slot 0 of each row holds no card.
    for (int row = 0, base = 0; base < slots; ++row, base += perSuit) {
        // The suits fold onto the faces; the joker row sits above the last face.
        const int shift = row < 4 ? 0 : perSuit;
        const int end = std::min({perSuit, slots - base, kHistogramSize - shift});
        for (int face = 1; face < end; ++face) {
            faces[face + shift] += hist[base + face];
            total += hist[base + face];
        }
    }
    return total;
}

int CPatternTable::CompareValues(int a, int b) const { return a > b ? 1 : (a < b ? -1 : 0); }

int CPatternTable::CompareCards(int a, int b) const
{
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

int CPatternTable::GetHighestCard(const int* list, int n) const
{
    if (CountValidCards(list, n) == 0)
        return kNoCard;
    int best = FirstCard(list, n);
    for (int i = 0; i < n; ++i)
        if (list[i] >= 0 && list[i] != best && CompareCards(list[i], best) > 0)
            best = list[i];
    return best;
}

int CPatternTable::BeatsOrTiesHighest(int card, const int* list, int n) const
{
    return CompareCards(card, GetHighestCard(list, n)) >= 0 ? 1 : 0;
}

int CPatternTable::GetSingleValue(int card) const
{
    PlayList list = EmptyPlayList();
    list[0] = card;
    PatternRecord record;
    ClassifyPlay(kPlayListSize, list.data(), record);
    return record.value;
}

int CPatternTable::ClassifyPlay(int n, const int* cards, PatternRecord& record) const
{
    record = PatternRecord{};
    const Histogram hist = HistogramOf(n, cards);
    int type = 0;
    if ((type = RecognizeJokerBomb(hist, record)) || (type = RecognizeBomb(hist, record, 4)) ||
        (type = RecognizeWildBomb(hist, record, 4)) || (type = RecognizeSingle(hist, record)) ||
        (type = RecognizePair(hist, record)) || (type = RecognizeWildPair(hist, record)) ||
        (type = RecognizeTriple(hist, record)) || (type = RecognizeWildTriple(hist, record)) ||
        (type = RecognizeStraight(hist, record, 5)) || (type = RecognizeWildStraight(hist, record, 5)) ||
        (type = RecognizePairRun(hist, record, 3)) || (type = RecognizeWildPairRun(hist, record, 3)) ||
        (type = RecognizeTripleRun(hist, record, 2)) || (type = RecognizeWildTripleRun(hist, record, 2)) ||
        (type = RecognizeFullHouse(hist, record)) || (type = RecognizeWildFullHouse(hist, record)) ||
        (type = RecognizeFullHouseRun(hist, record, 2)))
        return type;
    return PT_NONE;
}

int CPatternTable::ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord,
                                   const int* oldCards, const PatternRecord& oldRecord) const
{
    const int newType = newRecord.type;
    const int oldType = oldRecord.type;
    auto isBombKind = [](int type) { return type == PT_BOMB || type == PT_BOMB_RUN || type == PT_JOKER_BOMB; };
    if (!isBombKind(newType) && !isBombKind(oldType) && newType != oldType)
        return CMP_INCOMPARABLE;

    const int newCount = CountFaceHistogram(FacesOf(HistogramOf(n, newCards)));
    const int oldCount = CountFaceHistogram(FacesOf(HistogramOf(n, oldCards)));
    if (newType == PT_BOMB) {
        if (oldType == PT_BOMB) {
            if (newCount != oldCount)
                return newCount > oldCount ? CMP_BEATS : CMP_LOSES;
            return CompareValues(newRecord.value, oldRecord.value);
        }
        return oldType == PT_JOKER_BOMB ? CMP_LOSES : CMP_BEATS;
    }
    if (newType == PT_JOKER_BOMB)
        return CMP_BEATS;
    if (oldType == PT_BOMB || oldType == PT_JOKER_BOMB)
        return CMP_LOSES;
    if (newCount != oldCount)
        return CMP_INCOMPARABLE;
    return CompareValues(newRecord.value, oldRecord.value);
}

int CPatternTable::ComparePlaysEx(int n, const int* a, const int* b) const
{
    FacesOf(HistogramOf(n, a));
    FacesOf(HistogramOf(n, b));
    return 0;
}

int CPatternTable::CheckPlayAgainstTable(const int* cards, int declaredType) const
{
    // A play from outside must name real cards, each once, and claim a real pattern; otherwise a stray id
    // would be skipped by the histogram and still be taken off the hand as if it had been played.
    if (declaredType == PT_NONE || HasNoDuplicates(cards, kPlayListSize) == 0)
        return 0;
    for (int i = 0; i < kPlayListSize; ++i)
        if (cards[i] != kNoCard && (cards[i] < 0 || cards[i] >= m_totalCards))
            return 0;

    PatternRecord record;
    if (ClassifyPlay(kPlayListSize, cards, record) != declaredType)
        return 0;
    if (StateBits() & STATE_MUST_BEAT) {
        PatternRecord lastRecord;
        ClassifyPlay(kPlayListSize, m_lastPlay.data(), lastRecord);
        if (ComparePatterns(kPlayListSize, cards, record, m_lastPlay.data(), lastRecord) <= 0)
            return 0;
    }
    return 1;
}

int CPatternTable::ValidatePlay(int /*x*/, const int* cards, int /*count*/, int declaredType, int* out)
{
    FillNoCards(out, kPlayListSize);
    if (!CheckPlayAgainstTable(cards, declaredType))
        return 0;
    std::copy(cards, cards + kPlayListSize, out);
    return 1;
}

// Face operations.

int CPatternTable::GetLowestFace(const Histogram& faces) const
{
    const int slot = FirstNonZeroSlot(faces, m_faceSlots);
    return slot < 0 ? 0 : slot;
}

int CPatternTable::GetHighestFace(const Histogram& faces) const
{
    const int slot = LastNonZeroSlot(faces, m_faceSlots);
    return slot < 0 ? 0 : slot;
}

int CPatternTable::GetFaceWithCount(const Histogram& faces, int count) const
{
    for (int f = std::min(m_faceSlots, kHistogramSize) - 1; f >= 0; --f)
        if (faces[f] == count)
            return f;
    return 0;
}

int CPatternTable::GetLowestFaceWithCount(const Histogram& faces, int count) const
{
    for (int f = 0, end = std::min(m_faceSlots, kHistogramSize); f < end; ++f)
        if (faces[f] == count)
            return f;
    return 0;
}

int CPatternTable::GetBombSize(const Histogram& faces) const
{
    for (int f = 0, end = std::min(m_faceSlots, kHistogramSize); f < end; ++f)
        if (faces[f] > 1)
            return faces[f];
    return 4;
}

int CPatternTable::CopiesOfLowestFace(const Histogram& faces) const { return faces[GetLowestFace(faces)]; }

int CPatternTable::GetLowestFaceOfHistogram(const Histogram& hist) const { return GetLowestFace(FacesOf(hist)); }

int CPatternTable::IsWildFace(int x) const
{
    for (int i = 0; i < m_wildCount; ++i)
        if (m_wildList[i] == x)
            return 1;
    return 0;
}

int CPatternTable::WildAdjusted(int face) const { return IsWildFace(face) ? m_slotsPerSuit : face; }

int CPatternTable::GetRunValue(const Histogram& faces, int k) const
{
    if (k <= 0)
        return 0;
    int low = 0;
    CheckRun(faces, CountFaceHistogram(faces) / k, k, low);
    return low < 0 ? low : GetLowestFace(faces);
}

int CPatternTable::GetPatternValue(const Histogram& faces, int type) const
{
    switch (type) {
    case PT_JOKER_BOMB:
        return m_faceSlots;
    case PT_FULL_HOUSE:
        return WildAdjusted(GetFaceWithCount(faces, 3));
    case PT_FULL_HOUSE_RUN:
        return GetFaceWithCount(faces, 3);
    case PT_STRAIGHT:
        return GetRunValue(faces, 1);
    case PT_PAIR_RUN:
        return GetRunValue(faces, 2);
    case PT_TRIPLE_RUN:
        return GetRunValue(faces, 3);
    case PT_BOMB_RUN:
        return GetRunValue(faces, CopiesOfLowestFace(faces));
    case PT_SINGLE:
    case PT_PAIR:
    case PT_TRIPLE:
        return WildAdjusted(GetLowestFace(faces));
    case PT_BOMB: {
        int face = 0;
        IsBomb(faces, face, GetBombSize(faces));
        return WildAdjusted(face);
    }
    default:
        return 0;
    }
}

} // namespace rules
