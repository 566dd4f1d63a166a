/*
 * Recognizes plays in which wild cards fill the places of missing ones. SplitWilds has to run
 * first: it takes the wild cards out and folds the rest into faces, and that one split can then
 * serve all the recognizers. Pair, triple, bomb and full house are decided from the counts of the
 * natural cards alone, while a run searches placements through MissingFaces, TryWilds and
 * TestRunWith. Matches end in MatchedWild, the one place here that writes a record.
 */
#include "rules/PatternWild.h"

#include "rules/PatternCore.h"

#include <algorithm>

namespace rules::pattern {

namespace {

constexpr std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}
// Bounds the recursion depth of TryWilds, and with it the number of placements a run has to test.
constexpr int kMaxWilds = 4;
constexpr int kLowestFace = 1;
constexpr int kHighestFace = 13;

// Returns the type, which is nonzero for each caller, so a recognizer can return this call
// directly as its match.
int MatchedWild(PatternRecord& record, int type, int value) {
    record.type = type;
    record.wild = 1;
    record.value = value;
    return type;
}

int RunTypeOf(int k) {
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

// The faces a run of k copies lacks, one entry per missing copy, from the "3" to the "2".
int MissingFaces(const Histogram& faces, int k, int* out) {
    int count = 0;
    // A face is entered once per missing copy: for k = 2, a face with no cards gives two entries,
    // one card gives one, and a pair gives none. The count test keeps the writes inside `out`.
    for (int f = kLowestFace; f <= kHighestFace; ++f)
        for (int have = faces[At(f)]; have < k && count < kHistogramSize; ++have)
            out[count++] = f;
    return count;
}

// Whether the faces, wild cards placed, make a run of k copies at the table's least length; its value.
bool TestRunWith(int k, const Histogram& faces, const PatternRules& rules, int& value) {
    bool ok = false;
    if (k == 1)
        ok = IsStraight(faces, rules.minRun[1], rules);
    else if (k == 2)
        ok = IsPairRun(faces, rules.minRun[2], rules);
    else if (k == 3)
        ok = IsTripleRun(faces, rules.minRun[3], rules);
    else if (k >= 4 && k < kMinRunSize)
        ok = IsBombRun(faces, rules.minRun[At(k)], k, rules);
    if (!ok)
        return false;
    // Valued after the wild cards are placed, so a face supplied by a wild card counts like a
    // natural one.
    value = GenericPatternValue(faces, RunTypeOf(k), rules);
    return true;
}

// Places `wilds` more wild cards on entries from `from` on, each at most once; the best value found.
bool TryWilds(int wilds, int from, int k, Histogram& faces, const int* missing, int missingCount,
              const PatternRules& rules, int& value) {
    if (wilds == 0)
        return TestRunWith(k, faces, rules, value);
    bool found = false;
    int best = 0;
    // The bound leaves enough entries for the remaining wild cards: with 5 missing and 3 to place,
    // the first index goes up to 2. Going on from i + 1 tries each set of entries once, 10 sets
    // here and not 60 orderings.
    for (int i = from; i <= missingCount - wilds; ++i) {
        ++faces[At(missing[i])];
        int placed = 0;
        if (TryWilds(wilds - 1, i + 1, k, faces, missing, missingCount, rules, placed) && (!found || placed > best)) {
            best = placed;
            found = true;
        }
        // Undo the placement, so the next one starts from the same faces and the caller gets its
        // histogram back unchanged.
        --faces[At(missing[i])];
    }
    if (found)
        value = best;
    return found;
}

} // namespace

WildSplit SplitWilds(const Histogram& cards, const PatternRules& rules) {
    WildSplit split;
    if (rules.wildCount == 0)
        return split;
    split.active = true;
    // Taken from the full histogram, before the wild slots are emptied below; the recognizers
    // compare it with the size of the whole play.
    split.total = CountCards(cards, rules);
    split.rest = cards;
    for (int s = 0, end = rules.SlotEnd(); s < end; ++s) {
        if (!rules.IsWildFace(s))
            continue;
        split.wilds += split.rest[At(s)];
        // Emptied before folding, or a wild card would also count as a natural card of its own
        // face.
        split.rest[At(s)] = 0;
    }
    FoldFaces(split.rest, split.restFaces, rules);
    return split;
}

int RecognizeWildPair(const WildSplit& split, const PatternRules& rules, PatternRecord& record) {
    if (!split.active || split.total != 2 || split.wilds < 1 || !IsSingle(split.restFaces, rules))
        return 0;
    return MatchedWild(record, PT_PAIR, LowestFace(split.restFaces, rules));
}

// One wild card beside a pair, or two beside a single; the value is the natural cards' face.
int RecognizeWildTriple(const WildSplit& split, const PatternRules& rules, PatternRecord& record) {
    const Histogram& rest = split.restFaces;
    if (!split.active || split.total != 3 || split.wilds < 1 || !(IsPair(rest, rules) || IsSingle(rest, rules)))
        return 0;
    return MatchedWild(record, PT_TRIPLE, LowestFace(rest, rules));
}

// The natural cards must share one face and the wild cards make up the size. With leastSize 4,
// three of a face and one wild card match, and so do one natural and three wild.
int RecognizeWildBomb(const WildSplit& split, int leastSize, const PatternRules& rules, PatternRecord& record) {
    if (!split.active || split.total < leastSize || split.wilds < 1)
        return 0;
    int face = 0;
    const Histogram& rest = split.restFaces;
    if (!(IsBomb(rest, face, leastSize, rules) || IsTriple(rest, rules) || IsPair(rest, rules) ||
          IsSingle(rest, rules)))
        return 0;
    return MatchedWild(record, PT_BOMB, LowestFace(rest, rules));
}

int RecognizeWildFullHouse(const WildSplit& split, const PatternRules& rules, PatternRecord& record) {
    const Histogram& rest = split.restFaces;
    if (!split.active || split.total != 5 || split.wilds < 1 || HighestFaceWithCount(rest, 4, rules) != 0 ||
        CountDistinctFaces(rest, rules) > 2)
        return 0;
    // One wild card leaves four natural cards: three and one, where the triple gives the value, or
    // two pairs, where the lower pair does.
    if (split.wilds == 1) {
        if (const int triple = HighestFaceWithCount(rest, 3, rules))
            return MatchedWild(record, PT_FULL_HOUSE, triple);
        const int lowPair = LowestFaceWithCount(rest, 2, rules);
        if (CountDistinctFaces(rest, rules) == 2 && lowPair != 0 && lowPair != HighestFaceWithCount(rest, 2, rules))
            return MatchedWild(record, PT_FULL_HOUSE, lowPair);
        return 0;
    }
    // Two wild cards leave a pair and a single. The higher face can become the triple either way:
    // 5 5 9 takes two nines, 5 9 9 takes one nine and one five.
    if (split.wilds == 2 && HighestFaceWithCount(rest, 3, rules) == 0 && HighestFaceWithCount(rest, 2, rules) != 0)
        return MatchedWild(record, PT_FULL_HOUSE, HighestFace(rest, rules));
    return 0;
}

int RecognizeWildRun(const WildSplit& split, int k, int least, const PatternRules& rules, PatternRecord& record) {
    // The size test comes first and k must be at least 1, as it divides. For k = 2 and least = 3
    // the play needs six cards or more, in an even number.
    if (!split.active || split.wilds < 1 || split.total < least * k || split.total % k != 0)
        return 0;
    // A face with more than k copies has surplus cards that no run of k copies can hold.
    for (int f = 0; f < kHistogramSize; ++f)
        if (split.restFaces[At(f)] > k)
            return 0;
    int missing[kHistogramSize];
    const int missingCount = MissingFaces(split.restFaces, k, missing);
    if (missingCount < split.wilds || split.wilds > kMaxWilds)
        return 0;
    // TryWilds changes the histogram while it searches, and the split is shared with the other
    // recognizers.
    Histogram work = split.restFaces;
    int value = 0;
    if (!TryWilds(split.wilds, 0, k, work, missing, missingCount, rules, value))
        return 0;
    return MatchedWild(record, RunTypeOf(k), value);
}

} // namespace rules::pattern
