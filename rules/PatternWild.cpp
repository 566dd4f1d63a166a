// Wild cards of the generic rules: card-histogram slots listed in the wild list stand in for whatever a
// pattern lacks. The recognizers take the wild cards out, then try every way of placing them.

#include "rules/PatternTable.h"

#include <algorithm>

namespace rules {

namespace {
constexpr int kMaxWilds = 4;
constexpr int kLowestFace = 1;
constexpr int kHighestFace = 13;
} // namespace

void CPatternTable::SetWildList(const int* list, int count)
{
    std::copy(list, list + kHistogramSize, m_wildList.begin());
    m_wildCount = std::clamp(count, 0, kHistogramSize);
}

int CPatternTable::CountWildCards(const Histogram& hist) const
{
    int count = 0;
    for (int s = 0, end = std::min(m_cardSlots, kHistogramSize); s < end; ++s)
        if (hist[s] != 0 && IsWildFace(s))
            count += hist[s];
    return count;
}

void CPatternTable::RemoveWildCards(Histogram& hist) const
{
    for (int s = 0, end = std::min(m_cardSlots, kHistogramSize); s < end; ++s)
        if (IsWildFace(s))
            hist[s] = 0;
}

int CPatternTable::MissingFaces(const Histogram& faces, int k, int* out) const
{
    int count = 0;
    for (int f = kLowestFace; f <= kHighestFace; ++f)
        for (int have = faces[f]; have < k && count < kHistogramSize; ++have)
            out[count++] = f;
    return count;
}

bool CPatternTable::SplitWilds(const Histogram& hist, WildSplit& split) const
{
    if (m_wildCount == 0)
        return false;
    split.total = CountHistogram(hist);
    split.rest = hist;
    split.wilds = CountWildCards(split.rest);
    RemoveWildCards(split.rest);
    split.restFaces = Histogram{};
    FoldToFaces(split.rest, split.restFaces);
    return true;
}

namespace {
int MatchedWild(PatternRecord& record, int type, int value)
{
    record.type = type;
    record.wild = 1;
    record.value = value;
    return type;
}
} // namespace

int CPatternTable::RecognizeWildPair(const Histogram& hist, PatternRecord& record) const
{
    WildSplit split;
    if (!SplitWilds(hist, split))
        return 0;
    if (split.total != 2 || split.wilds < 1 || !IsSingle(split.restFaces))
        return 0;
    return MatchedWild(record, PT_PAIR, GetLowestFaceOfHistogram(split.rest));
}

int CPatternTable::RecognizeWildTriple(const Histogram& hist, PatternRecord& record) const
{
    WildSplit split;
    if (!SplitWilds(hist, split))
        return 0;
    if (split.total != 3 || split.wilds < 1 || !(IsPair(split.restFaces) || IsSingle(split.restFaces)))
        return 0;
    return MatchedWild(record, PT_TRIPLE, GetLowestFaceOfHistogram(split.rest));
}

int CPatternTable::RecognizeWildBomb(const Histogram& hist, PatternRecord& record, int leastSize) const
{
    WildSplit split;
    if (!SplitWilds(hist, split))
        return 0;
    if (split.total < leastSize || split.wilds < 1)
        return 0;
    int face = 0;
    const Histogram& rest = split.restFaces;
    if (!(IsBomb(rest, face, leastSize) || IsTriple(rest) || IsPair(rest) || IsSingle(rest)))
        return 0;
    return MatchedWild(record, PT_BOMB, GetLowestFaceOfHistogram(split.rest));
}

int CPatternTable::RecognizeWildFullHouse(const Histogram& hist, PatternRecord& record) const
{
    WildSplit split;
    if (!SplitWilds(hist, split))
        return 0;
    const Histogram& rest = split.restFaces;
    if (split.total != 5 || split.wilds < 1 || GetFaceWithCount(rest, 4) != 0 || CountDistinctFaces(rest) > 2)
        return 0;
    if (split.wilds == 1) {
        if (const int triple = GetFaceWithCount(rest, 3))
            return MatchedWild(record, PT_FULL_HOUSE, triple);
        if (CountDistinctFaces(rest) == 2 && GetLowestFaceWithCount(rest, 2) != 0 &&
            GetLowestFaceWithCount(rest, 2) != GetFaceWithCount(rest, 2))
            return MatchedWild(record, PT_FULL_HOUSE, GetLowestFaceWithCount(rest, 2));
        return 0;
    }
    if (split.wilds == 2 && GetFaceWithCount(rest, 3) == 0 && GetFaceWithCount(rest, 2) != 0)
        return MatchedWild(record, PT_FULL_HOUSE, GetHighestFace(rest));
    return 0;
}

namespace {
int RunTypeOf(int k)
{
    switch (k) {
    case 1:
        return PT_STRAIGHT;
    case 2:
        return PT_PAIR_RUN;
    case 3:
        return PT_TRIPLE_RUN;
    default:
        return PT_BOMB_RUN;
    }
}
} // namespace

int CPatternTable::RecognizeWildRun(int k, const Histogram& hist, PatternRecord& record, int least) const
{
    WildSplit split;
    if (!SplitWilds(hist, split))
        return 0;
    if (split.wilds < 1 || split.total < least * k || split.total % k != 0)
        return 0;
    for (int f = 0; f < kHistogramSize; ++f)
        if (split.restFaces[f] > k)
            return 0;
    int missing[kHistogramSize];
    const int missingCount = MissingFaces(split.restFaces, k, missing);
    if (missingCount < split.wilds)
        return 0;
    int value = 0;
    if (!FillWildCards(split.wilds, k, split.restFaces, missing, missingCount, value))
        return 0;
    return MatchedWild(record, RunTypeOf(k), value);
}

int CPatternTable::RecognizeWildStraight(const Histogram& hist, PatternRecord& record, int least) const
{
    return RecognizeWildRun(1, hist, record, least);
}

int CPatternTable::RecognizeWildPairRun(const Histogram& hist, PatternRecord& record, int least) const
{
    return RecognizeWildRun(2, hist, record, least);
}

int CPatternTable::RecognizeWildTripleRun(const Histogram& hist, PatternRecord& record, int least) const
{
    return RecognizeWildRun(3, hist, record, least);
}

int CPatternTable::FillWildCards(int wildCount, int k, const Histogram& faces, const int* missing, int missingCount,
                                 int& value) const
{
    switch (wildCount) {
    case 1:
        return TryOneWild(k, faces, missing, missingCount, value);
    case 2:
        return TryTwoWilds(k, faces, missing, missingCount, value);
    case 3:
        return TryThreeWilds(k, faces, missing, missingCount, value);
    case kMaxWilds:
        return TryFourWilds(k, faces, missing, missingCount, value);
    default:
        return 0;
    }
}

int CPatternTable::TryWilds(int wilds, int from, int k, Histogram& faces, const int* missing, int missingCount,
                            int& value) const
{
    if (wilds == 0) {
        int placed = 0;
        if (!TestRunWith(k, faces, placed))
            return 0;
        value = placed;
        return 1;
    }
    int found = 0;
    int best = 0;
    for (int i = from; i <= missingCount - wilds; ++i) {
        ++faces[missing[i]];
        int placed = 0;
        if (TryWilds(wilds - 1, i + 1, k, faces, missing, missingCount, placed) && (!found || placed > best)) {
            best = placed;
            found = 1;
        }
        --faces[missing[i]];
    }
    if (found)
        value = best;
    return found;
}

int CPatternTable::TryOneWild(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const
{
    Histogram work = faces;
    return TryWilds(1, 0, k, work, missing, missingCount, value);
}

int CPatternTable::TryTwoWilds(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const
{
    Histogram work = faces;
    return TryWilds(2, 0, k, work, missing, missingCount, value);
}

int CPatternTable::TryThreeWilds(int k, const Histogram& faces, const int* missing, int missingCount,
                                 int& value) const
{
    Histogram work = faces;
    return TryWilds(3, 0, k, work, missing, missingCount, value);
}

int CPatternTable::TryFourWilds(int k, const Histogram& faces, const int* missing, int missingCount,
                                int& value) const
{
    Histogram work = faces;
    return TryWilds(kMaxWilds, 0, k, work, missing, missingCount, value);
}

int CPatternTable::TestRunWith(int k, const Histogram& faces, int& value) const
{
    const int type = RunTypeOf(k);
    int ok = 0;
    if (k == 1)
        ok = IsStraight(faces, m_minRun[1]);
    else if (k == 2)
        ok = IsPairRun(faces, m_minRun[2]);
    else if (k == 3)
        ok = IsTripleRun(faces, m_minRun[3]);
    else if (k >= 4 && k < kMinRunSize)
        ok = IsBombRun(faces, m_minRun[k], k);
    if (!ok)
        return 0;
    value = GetPatternValue(faces, type);
    return 1;
}

} // namespace rules
