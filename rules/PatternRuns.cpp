// The run machinery, the tests on a face histogram and the generic recognizers of the pattern layer.

#include "rules/PatternTable.h"

#include <algorithm>

namespace rules {

namespace {
// In the folded histogram the two sits directly above the ace, so slots 12 and 13 count as
// neighbours unless an option intervenes.
constexpr int kFaceTwo = 13;
constexpr int kFaceAce = 12;
} // namespace

// Slot 0 is left out because folding puts no card there. With n = 3 and k = 2, counts 2, 2, 2 pass
// while 2, 2, 1 fail at the odd face.
int CPatternTable::HasUniformCounts(const Histogram& faces, int n, int k) const
{
    int present = 0;
    for (int f = 1, end = std::min(m_faceSlots, kHistogramSize); f < end; ++f) {
        if (faces[f] == 0)
            continue;
        if (faces[f] != k)
            return 0;
        ++present;
    }
    return present == n ? 1 : 0;
}

// The uniform count test comes first because each face cleared below then stands for exactly one
// of the n faces. When it fails, `low` is left untouched.
int CPatternTable::CheckRun(const Histogram& faces, int n, int k, int& low) const
{
    if (!HasUniformCounts(faces, n, k))
        return 0;
    low = 0;
    Histogram rest = faces;
    // With the option set, a held two is moved to the low end, and the ace follows only when the
    // two is there. Slots 12, 13, 1, 2, 3 with n = 5 leave n = 3 and low = -2, so slots 1 to 3
    // must carry the rest.
    if ((m_options & OPT_LOW_TWO_IN_RUN) && rest[kFaceTwo] != 0) {
        rest[kFaceTwo] = 0;
        --n;
        low = -1;
        if (rest[kFaceAce] != 0) {
            rest[kFaceAce] = 0;
            --n;
            low = -2;
        }
    }
    return CheckRunStart(rest, n, k, low);
}

int CPatternTable::CheckRunStart(const Histogram& faces, int n, int k, int low) const
{
    // Sees the two only if CheckRun did not already clear it for the low end.
    if ((m_options & OPT_NO_TWO_IN_RUN) && faces[kFaceTwo] != 0)
        return 0;
    // A low two or ace must continue at slot 1; otherwise a two with slots 5, 6, 7 would pass once
    // the two had been cleared.
    if (low != 0 && faces[1] != k)
        return 0;
    return FindConsecutive(faces, n, k, low != 0 ? 1 : 0);
}

// Looks no further than n slots from the first match, so it relies on HasUniformCounts having
// ruled out extra faces. Minimum lengths are left to the callers.
int CPatternTable::FindConsecutive(const Histogram& faces, int n, int k, int start) const
{
    const int end = std::min(m_faceSlots, kHistogramSize);
    for (int f = std::max(start, 0); f < end; ++f) {
        if (faces[f] != k)
            continue;
        // Only the first slot holding k may open the run.
        for (int i = 1; i < n; ++i)
            if (f + i >= end || faces[f + i] != k)
                return 0;
        return 1;
    }
    return 0;
}

int CPatternTable::CheckHistogramRun(const Histogram& hist, int n, int k) const
{
    int low = 0;
    return CheckRun(FacesOf(hist), n, k, low);
}

// Tests.

int CPatternTable::IsSingle(const Histogram& faces) const { return CountFaceHistogram(faces) == 1 ? 1 : 0; }

int CPatternTable::IsPair(const Histogram& faces) const
{
    return CountFaceHistogram(faces) == 2 && GetFaceWithCount(faces, 2) != 0 ? 1 : 0;
}

int CPatternTable::IsTriple(const Histogram& faces) const
{
    return CountFaceHistogram(faces) == 3 && GetFaceWithCount(faces, 3) != 0 ? 1 : 0;
}

// Takes the card total as the run length, so a doubled face fails: five cards with one pair have
// four faces, not five.
int CPatternTable::IsStraight(const Histogram& faces, int least) const
{
    const int count = CountFaceHistogram(faces);
    if (count < least)
        return 0;
    int low = 0;
    return CheckRun(faces, count, 1, low);
}

int CPatternTable::IsPairRun(const Histogram& faces, int least) const
{
    const int count = CountFaceHistogram(faces);
    if (count < 2 * least || count % 2 != 0)
        return 0;
    int low = 0;
    return CheckRun(faces, count / 2, 2, low);
}

int CPatternTable::IsTripleRun(const Histogram& faces, int least) const
{
    const int count = CountFaceHistogram(faces);
    if (count < 3 * least || count % 3 != 0)
        return 0;
    int low = 0;
    return CheckRun(faces, count / 3, 3, low);
}

// The first face with enough copies decides alone. With leastSize 4, a 4 + 1 play passes only
// under OPT_BOMB_CARRIES_ONE, and 4 + 4 is refused because four cards are left over. Success
// answers PT_BOMB, not 1; with too few cards `face` keeps its old value.
int CPatternTable::IsBomb(const Histogram& faces, int& face, int leastSize) const
{
    const int count = CountFaceHistogram(faces);
    if (count < leastSize)
        return 0;
    face = 0;
    const int end = std::min(m_faceSlots, kHistogramSize);
    for (int f = 0; f < end; ++f) {
        if (faces[f] < leastSize || faces[f] == 0)
            continue;
        const int left = count - faces[f];
        if (left == 0 || (left == 1 && (m_options & OPT_BOMB_CARRIES_ONE))) {
            face = f;
            return PT_BOMB;
        }
        return 0;
    }
    return 0;
}

int CPatternTable::IsBombRun(const Histogram& faces, int leastBombs, int leastSize) const
{
    const int count = CountFaceHistogram(faces);
    if (count < leastBombs * leastSize)
        return 0;
    int size = 0;
    for (int f = 0, end = std::min(m_faceSlots, kHistogramSize); f < end; ++f) {
        if (faces[f] == 0)
            continue;
        // The first held face fixes the size and the others must match it, so 4 + 4 goes on as n =
        // 2, k = 4 while 4 + 5 fails.
        if (faces[f] < leastSize || (size != 0 && faces[f] != size))
            return 0;
        size = faces[f];
    }
    // Guards the division below when the minimums let an empty histogram through.
    if (size == 0)
        return 0;
    int low = 0;
    return CheckRun(faces, count / size, size, low);
}

// The jokers occupy the last two used face slots. With two decks the play must be four cards, two
// in each slot.
int CPatternTable::IsJokerBomb(const Histogram& faces) const
{
    if (m_faceSlots < 2 || m_faceSlots > kHistogramSize)
        return 0;
    return CountFaceHistogram(faces) == 2 * m_decks && faces[m_faceSlots - 2] == m_decks &&
                   faces[m_faceSlots - 1] == m_decks
               ? 1
               : 0;
}

namespace {

// Splits the faces of a full house into its pairs and its triples; false when some face has neither count.
bool SplitPairsAndTriples(const Histogram& faces, int slots, Histogram& pairs, Histogram& triples)
{
    // Callers pass these unset, so they are cleared here; after a false answer they may be partly
    // filled.
    pairs = Histogram{};
    triples = Histogram{};
    for (int f = 0, end = std::min(slots, kHistogramSize); f < end; ++f) {
        if (faces[f] == 0)
            continue;
        if (faces[f] == 2)
            pairs[f] = 2;
        else if (faces[f] == 3)
            triples[f] = 3;
        else
            return false;
    }
    return true;
}

} // namespace

int CPatternTable::IsFullHouse(const Histogram& faces) const
{
    if (CountFaceHistogram(faces) != 5)
        return 0;
    Histogram pairs, triples;
    if (!SplitPairsAndTriples(faces, m_faceSlots, pairs, triples))
        return 0;
    return IsPair(pairs) && IsTriple(triples) ? 1 : 0;
}

// The pairs and the triples form two separate runs that need not touch each other. Ten cards with
// leastGroups 2 need two consecutive pairs and two consecutive triples.
int CPatternTable::IsFullHouseRun(const Histogram& faces, int leastGroups) const
{
    const int count = CountFaceHistogram(faces);
    if (count < 5 * leastGroups || count % 5 != 0)
        return 0;
    Histogram pairs, triples;
    if (!SplitPairsAndTriples(faces, m_faceSlots, pairs, triples))
        return 0;
    return IsPairRun(pairs, leastGroups) && IsTripleRun(triples, leastGroups) ? 1 : 0;
}

// Recognizers.

int CPatternTable::RecognizeSingle(const Histogram& hist, PatternRecord& record) const
{
    // The recognizers differ in the type and the face test they hand to RecognizeBy, which
    // receives the card histogram and the record.
    return RecognizeBy(hist, record, PT_SINGLE, [this](const Histogram& f) { return IsSingle(f); });
}

int CPatternTable::RecognizePair(const Histogram& hist, PatternRecord& record) const
{
    return RecognizeBy(hist, record, PT_PAIR, [this](const Histogram& f) { return IsPair(f); });
}

int CPatternTable::RecognizeTriple(const Histogram& hist, PatternRecord& record) const
{
    return RecognizeBy(hist, record, PT_TRIPLE, [this](const Histogram& f) { return IsTriple(f); });
}

int CPatternTable::RecognizeStraight(const Histogram& hist, PatternRecord& record, int least) const
{
    return RecognizeBy(hist, record, PT_STRAIGHT, [&](const Histogram& f) { return IsStraight(f, least); });
}

int CPatternTable::RecognizePairRun(const Histogram& hist, PatternRecord& record, int leastPairs) const
{
    return RecognizeBy(hist, record, PT_PAIR_RUN, [&](const Histogram& f) { return IsPairRun(f, leastPairs); });
}

int CPatternTable::RecognizeTripleRun(const Histogram& hist, PatternRecord& record, int leastTriples) const
{
    return RecognizeBy(hist, record, PT_TRIPLE_RUN, [&](const Histogram& f) { return IsTripleRun(f, leastTriples); });
}

int CPatternTable::RecognizeBomb(const Histogram& hist, PatternRecord& record, int leastSize) const
{
    return RecognizeBy(hist, record, PT_BOMB, [&](const Histogram& f) {
        // IsBomb needs a place to write the face, which is not used here.
        int face = 0;
        return IsBomb(f, face, leastSize);
    });
}

int CPatternTable::RecognizeBombRun(const Histogram& hist, PatternRecord& record, int leastBombs,
                                    int leastSize) const
{
    return RecognizeBy(hist, record, PT_BOMB_RUN,
                       [&](const Histogram& f) { return IsBombRun(f, leastBombs, leastSize); });
}

int CPatternTable::RecognizeJokerBomb(const Histogram& hist, PatternRecord& record) const
{
    return RecognizeBy(hist, record, PT_JOKER_BOMB, [this](const Histogram& f) { return IsJokerBomb(f); });
}

int CPatternTable::RecognizeFullHouse(const Histogram& hist, PatternRecord& record) const
{
    return RecognizeBy(hist, record, PT_FULL_HOUSE, [this](const Histogram& f) { return IsFullHouse(f); });
}

int CPatternTable::RecognizeFullHouseRun(const Histogram& hist, PatternRecord& record, int leastGroups) const
{
    return RecognizeBy(hist, record, PT_FULL_HOUSE_RUN,
                       [&](const Histogram& f) { return IsFullHouseRun(f, leastGroups); });
}

} // namespace rules
