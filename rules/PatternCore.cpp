/*
 * Recognises card patterns from counts and ranks one play against another. A histogram of cards is
 * folded into one of faces, and the tests look only at how many cards each face holds; everything
 * run-shaped passes through CheckRun and CheckRunOfFaces. ClassifyGeneric tries the tests in a
 * fixed order, together with the wild-card recognisers, and leaves a type and a value in the
 * record, which CompareGeneric then weighs with the card counts. No state is kept between calls:
 * the rules come in as an argument each time.
 */
#include "rules/PatternCore.h"

#include "rules/PatternWild.h"

#include <algorithm>
#include <bit>

namespace rules::pattern {

namespace {
constexpr std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}
// Face slots rise with rank from the "3" in slot 1, which puts the "K" in 11, the "A" in 12 and
// the "2" in 13.
constexpr int kFaceTwo = 13;
constexpr int kFaceAce = 12;
} // namespace

int CountCards(const Histogram& cards, const PatternRules& rules) {
    return SumSlots(cards, rules.cardSlots);
}

int CountFaces(const Histogram& faces, const PatternRules& rules) {
    return SumSlots(faces, rules.faceSlots);
}

int CountDistinctFaces(const Histogram& faces, const PatternRules& rules) {
    return CountNonZeroSlots(faces, rules.faceSlots);
}

// Adds to `faces` without clearing it, so the caller passes a zeroed histogram, as FacesOf does.
// The return value is the number of cards folded.
int FoldFaces(const Histogram& cards, Histogram& faces, const PatternRules& rules) {
    const int slots = rules.SlotEnd();
    const int perSuit = rules.slotsPerSuit;
    // A row width of zero would never move `base` forward, and the loop below would not end.
    if (perSuit <= 0)
        return 0;
    int total = 0;
    // Row by row rather than slot by slot: a division per slot would cost more than all the rest. Slot 0
    // of each row holds no card.
    for (int row = 0, base = 0; base < slots; ++row, base += perSuit) {
        // The suits fold onto the faces; the joker row sits above the last face.
        const int shift = row < 4 ? 0 : perSuit;
        // Stops at the end of the row, of the card slots or of the face histogram, whichever comes
        // first. With 14 slots per suit, card slot 16 is row 1, face 2 and lands in faces[2],
        // while slot 57 is row 4, face 1 and lands in faces[15].
        const int end = std::min({perSuit, slots - base, kHistogramSize - shift});
        for (int face = 1; face < end; ++face) {
            faces[At(face + shift)] += cards[At(base + face)];
            total += cards[At(base + face)];
        }
    }
    return total;
}

Histogram FacesOf(const Histogram& cards, const PatternRules& rules) {
    Histogram faces{};
    FoldFaces(cards, faces, rules);
    return faces;
}

// An empty histogram gives 0, which cannot be mistaken for a face because slot 0 holds no card.
int LowestFace(const Histogram& faces, const PatternRules& rules) {
    return std::max(FirstNonZeroSlot(faces, rules.faceSlots), 0);
}

int HighestFace(const Histogram& faces, const PatternRules& rules) {
    return std::max(LastNonZeroSlot(faces, rules.faceSlots), 0);
}

// Returns 0 when no face has that count. A count of 0 would match the first empty slot it meets,
// so it is meant for positive counts.
int HighestFaceWithCount(const Histogram& faces, int count, const PatternRules& rules) {
    for (int f = rules.FaceEnd() - 1; f >= 0; --f)
        if (faces[At(f)] == count)
            return f;
    return 0;
}

int LowestFaceWithCount(const Histogram& faces, int count, const PatternRules& rules) {
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f)
        if (faces[At(f)] == count)
            return f;
    return 0;
}

// Passes over lone cards: a single "3" with five "7"s gives 5. Without any repeated face the
// answer is 4. GenericPatternValue hands this size to IsBomb as the least it should look for.
int BombSize(const Histogram& faces, const PatternRules& rules) {
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f)
        if (faces[At(f)] > 1)
            return faces[At(f)];
    return 4;
}

// Runs.

bool HasUniformCounts(const Histogram& faces, int n, int k, const PatternRules& rules) {
    // Counts from slot 1 and succeeds only when exactly n faces are present and each holds exactly
    // k cards, so one stray card fails it.
    int present = 0;
    for (int f = 1, end = rules.FaceEnd(); f < end; ++f) {
        if (faces[At(f)] == 0)
            continue;
        if (faces[At(f)] != k)
            return false;
        ++present;
    }
    return present == n;
}

// Bit f of facesWithK stands for face slot f. The test asks for n neighbouring bits from the
// lowest one up and does not notice extra faces, so the caller must already know that exactly n
// are held, as CheckRun does. `low` comes back as 0 for an ordinary run, -1 when it opens with the
// "2" and -2 when it opens with "A" and "2".
bool CheckRunOfFaces(std::uint64_t facesWithK, bool twoHeld, bool aceHeld, int n, int& low, const PatternRules& rules) {
    constexpr std::uint64_t two = std::uint64_t{1} << kFaceTwo;
    constexpr std::uint64_t ace = std::uint64_t{1} << kFaceAce;
    low = 0;
    // For A 2 3 4 5 the mask has bits 12, 13, 1, 2 and 3 with n = 5. Taking out the "2" and then
    // the "A" leaves n = 3 and bits 1 to 3, which are neighbours, so the run holds with low = -2.
    if ((rules.options & OPT_LOW_TWO_IN_RUN) && twoHeld) {
        // The "2" (and the "A" below it) stand at the low end: the rest must run up from the "3".
        facesWithK &= ~two;
        twoHeld = false;
        --n;
        low = -1;
        if (aceHeld) {
            facesWithK &= ~ace;
            --n;
            low = -2;
        }
    }
    // Comes after the low-end case, which clears twoHeld, so a "2" at the bottom of a run is still
    // allowed when both options are set. With neither option the "2" is just slot 13, and J Q K A
    // 2 is a run over slots 9 to 13.
    if ((rules.options & OPT_NO_TWO_IN_RUN) && twoHeld)
        return false;
    if (low != 0 && !(facesWithK & 2))
        return false;
    // Only the first face holding k may open the run.
    const std::uint64_t candidates = low != 0 ? facesWithK & ~std::uint64_t{1} : facesWithK;
    // With no bits set, the loop below would have nothing to reject for an n of 1 or less and the
    // empty set would pass as a run.
    if (candidates == 0)
        return false;
    const int first = std::countr_zero(candidates);
    const int end = rules.FaceEnd();
    for (int i = 1; i < n; ++i)
        if (first + i >= end || !(facesWithK & (std::uint64_t{1} << (first + i))))
            return false;
    return true;
}

// When the counts do not fit, `low` is not written, which is why the callers set it to 0
// beforehand. Faces become bits of a 64-bit mask, so FaceEnd must not go past 64.
bool CheckRun(const Histogram& faces, int n, int k, int& low, const PatternRules& rules) {
    if (!HasUniformCounts(faces, n, k, rules))
        return false;
    std::uint64_t facesWithK = 0;
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f)
        if (faces[At(f)] == k)
            facesWithK |= std::uint64_t{1} << f;
    return CheckRunOfFaces(facesWithK, faces[kFaceTwo] != 0, faces[kFaceAce] != 0, n, low, rules);
}

// The value is the lowest face slot, or the negative `low` for runs that open with the "2" or "A".
// So A 2 3 4 5 (-2) ranks below 2 3 4 5 6 (-1), and that below 3 4 5 6 7 (1). The result of
// CheckRun is ignored: the faces must already be known to form a run.
int RunValue(const Histogram& faces, int k, const PatternRules& rules) {
    // Keeps the division below from dividing by zero; the bomb-run case takes k from the
    // histogram, where an empty one gives 0.
    if (k <= 0)
        return 0;
    int low = 0;
    CheckRun(faces, CountFaces(faces, rules) / k, k, low, rules);
    return low < 0 ? low : LowestFace(faces, rules);
}

// Tests.

bool IsSingle(const Histogram& faces, const PatternRules& rules) {
    return CountFaces(faces, rules) == 1;
}

bool IsPair(const Histogram& faces, const PatternRules& rules) {
    return CountFaces(faces, rules) == 2 && HighestFaceWithCount(faces, 2, rules) != 0;
}

bool IsTriple(const Histogram& faces, const PatternRules& rules) {
    return CountFaces(faces, rules) == 3 && HighestFaceWithCount(faces, 3, rules) != 0;
}

bool IsStraight(const Histogram& faces, int least, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < least)
        return false;
    int low = 0;
    return CheckRun(faces, count, 1, low, rules);
}

// `least` counts pairs, not cards. For 3 3 4 4 5 5 there are six cards, so CheckRun is asked for
// three neighbouring faces of two.
bool IsPairRun(const Histogram& faces, int least, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < 2 * least || count % 2 != 0)
        return false;
    int low = 0;
    return CheckRun(faces, count / 2, 2, low, rules);
}

bool IsTripleRun(const Histogram& faces, int least, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < 3 * least || count % 3 != 0)
        return false;
    int low = 0;
    return CheckRun(faces, count / 3, 3, low, rules);
}

bool IsBomb(const Histogram& faces, int& face, int leastSize, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < leastSize)
        return false;
    face = 0;
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f) {
        if (faces[At(f)] < leastSize || faces[At(f)] == 0)
            continue;
        // The first face that reaches leastSize decides. Four "7"s alone pass, four "7"s and a "9"
        // pass only with OPT_BOMB_CARRIES_ONE, and four "7"s with a pair fail because two cards
        // are left over.
        const int left = count - faces[At(f)];
        if (left == 0 || (left == 1 && (rules.options & OPT_BOMB_CARRIES_ONE))) {
            face = f;
            return true;
        }
        return false;
    }
    return false;
}

bool IsBombRun(const Histogram& faces, int leastBombs, int leastSize, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < leastBombs * leastSize)
        return false;
    int size = 0;
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f) {
        if (faces[At(f)] == 0)
            continue;
        // The first face found sets the size and the others must match it, so four and four may go
        // on to the run test but four and five may not.
        if (faces[At(f)] < leastSize || (size != 0 && faces[At(f)] != size))
            return false;
        size = faces[At(f)];
    }
    if (size == 0)
        return false;
    int low = 0;
    return CheckRun(faces, count / size, size, low, rules);
}

bool IsJokerBomb(const Histogram& faces, const PatternRules& rules) {
    const int slots = rules.faceSlots;
    if (slots < 2 || slots > kHistogramSize)
        return false;
    // The last two face slots must each hold one card per deck, and nothing else may be in the
    // play: with two decks that is four cards, two in each slot.
    return CountFaces(faces, rules) == 2 * rules.decks && faces[At(slots - 2)] == rules.decks &&
           faces[At(slots - 1)] == rules.decks;
}

namespace {

// Splits the faces of a full house into its pairs and its triples; false when some face has neither count.
bool SplitPairsAndTriples(const Histogram& faces, const PatternRules& rules, Histogram& pairs, Histogram& triples) {
    pairs = Histogram{};
    triples = Histogram{};
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f) {
        if (faces[At(f)] == 0)
            continue;
        if (faces[At(f)] == 2)
            pairs[At(f)] = 2;
        else if (faces[At(f)] == 3)
            triples[At(f)] = 3;
        else
            return false;
    }
    return true;
}

} // namespace

namespace {

// Exactly one face holding `a` cards, one holding `b`, and no other face holding any.
bool OneFaceEach(const Histogram& faces, int a, int b, const PatternRules& rules) {
    // The counts a and b must differ, since a face matching `a` is never counted for `b`; the
    // callers use 2 with 3 and 4 with 1.
    int as = 0;
    int bs = 0;
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f) {
        if (faces[At(f)] == a)
            ++as;
        else if (faces[At(f)] == b)
            ++bs;
        else if (faces[At(f)] != 0)
            return false;
    }
    return as == 1 && bs == 1;
}

} // namespace

bool IsFullHouse(const Histogram& faces, const PatternRules& rules) {
    return CountFaces(faces, rules) == 5 && OneFaceEach(faces, 2, 3, rules);
}

bool IsFullHouseRun(const Histogram& faces, int leastGroups, const PatternRules& rules) {
    const int count = CountFaces(faces, rules);
    if (count < 5 * leastGroups || count % 5 != 0)
        return false;
    Histogram pairs, triples;
    if (!SplitPairsAndTriples(faces, rules, pairs, triples))
        return false;
    // The pairs and the triples must each form a run of their own, but the two runs need not
    // touch: 3 3 3 4 4 4 with 8 8 9 9 qualifies.
    return IsPairRun(pairs, leastGroups, rules) && IsTripleRun(triples, leastGroups, rules);
}

bool IsFourPlusOne(const Histogram& faces, const PatternRules& rules) {
    return CountFaces(faces, rules) == 5 && OneFaceEach(faces, 4, 1, rules);
}

// Expects a type already recognised for these same faces and does not check it again. Values are
// only meaningful within one type: a full house is ranked by its triple, a run by its low end and
// a joker bomb by faceSlots, which lies above every face slot.
int GenericPatternValue(const Histogram& faces, int type, const PatternRules& rules) {
    switch (type) {
    case PT_JOKER_BOMB:
        return rules.faceSlots;
    case PT_FULL_HOUSE:
        return rules.WildAdjusted(HighestFaceWithCount(faces, 3, rules));
    case PT_FULL_HOUSE_RUN:
        return HighestFaceWithCount(faces, 3, rules);
    case PT_STRAIGHT:
        return RunValue(faces, 1, rules);
    case PT_PAIR_RUN:
        return RunValue(faces, 2, rules);
    case PT_TRIPLE_RUN:
        return RunValue(faces, 3, rules);
    case PT_BOMB_RUN:
        // The count on the lowest face is the size of each bomb in the run, since all of them are
        // equal.
        return RunValue(faces, faces[At(LowestFace(faces, rules))], rules);
    case PT_SINGLE:
    case PT_PAIR:
    case PT_TRIPLE:
        return rules.WildAdjusted(LowestFace(faces, rules));
    case PT_BOMB: {
        int face = 0;
        IsBomb(faces, face, BombSize(faces, rules), rules);
        return rules.WildAdjusted(face);
    }
    default:
        return 0;
    }
}

namespace {

// The least sizes the generic classification asks for, whatever the run table says.
constexpr int kLeastBomb = 4;
constexpr int kLeastStraight = 5;
constexpr int kLeastPairRun = 3;
constexpr int kLeastTripleRun = 2;
constexpr int kLeastFullHouseRun = 2;

int Matched(const Histogram& faces, int type, const PatternRules& rules, PatternRecord& record) {
    record.type = type;
    record.value = GenericPatternValue(faces, type, rules);
    return type;
}

} // namespace

int ClassifyGeneric(const Histogram& cards, const PatternRules& rules, PatternRecord& record) {
    record = PatternRecord{};
    const Histogram faces = FacesOf(cards, rules);
    // The order decides between readings: a bomb before the smaller kinds, a plain pattern before the same
    // pattern made with wild cards.
    int face = 0;
    if (IsJokerBomb(faces, rules))
        return Matched(faces, PT_JOKER_BOMB, rules, record);
    if (IsBomb(faces, face, kLeastBomb, rules))
        return Matched(faces, PT_BOMB, rules, record);
    // The split takes the card histogram, not the folded faces, because folding loses the suits.
    const WildSplit split = SplitWilds(cards, rules);
    if (int type = RecognizeWildBomb(split, kLeastBomb, rules, record))
        return type;
    if (IsSingle(faces, rules))
        return Matched(faces, PT_SINGLE, rules, record);
    if (IsPair(faces, rules))
        return Matched(faces, PT_PAIR, rules, record);
    if (int type = RecognizeWildPair(split, rules, record))
        return type;
    if (IsTriple(faces, rules))
        return Matched(faces, PT_TRIPLE, rules, record);
    if (int type = RecognizeWildTriple(split, rules, record))
        return type;
    if (IsStraight(faces, kLeastStraight, rules))
        return Matched(faces, PT_STRAIGHT, rules, record);
    if (int type = RecognizeWildRun(split, 1, kLeastStraight, rules, record))
        return type;
    if (IsPairRun(faces, kLeastPairRun, rules))
        return Matched(faces, PT_PAIR_RUN, rules, record);
    if (int type = RecognizeWildRun(split, 2, kLeastPairRun, rules, record))
        return type;
    if (IsTripleRun(faces, kLeastTripleRun, rules))
        return Matched(faces, PT_TRIPLE_RUN, rules, record);
    if (int type = RecognizeWildRun(split, 3, kLeastTripleRun, rules, record))
        return type;
    if (IsFullHouse(faces, rules))
        return Matched(faces, PT_FULL_HOUSE, rules, record);
    if (int type = RecognizeWildFullHouse(split, rules, record))
        return type;
    if (IsFullHouseRun(faces, kLeastFullHouseRun, rules))
        return Matched(faces, PT_FULL_HOUSE_RUN, rules, record);
    return PT_NONE;
}

// Judges from the new play's side. Ordinary plays of different types do not meet at all; bombs are
// settled before the counts and values of other kinds are looked at.
int CompareGeneric(int newCount, const PatternRecord& newRecord, int oldCount, const PatternRecord& oldRecord) {
    const int newType = newRecord.type;
    const int oldType = oldRecord.type;
    auto isBombKind = [](int type) { return type == PT_BOMB || type == PT_BOMB_RUN || type == PT_JOKER_BOMB; };
    auto byValue = [&] {
        return newRecord.value > oldRecord.value ? CMP_BEATS
                                                 : (newRecord.value < oldRecord.value ? CMP_LOSES : CMP_EQUAL);
    };
    if (!isBombKind(newType) && !isBombKind(oldType) && newType != oldType)
        return CMP_INCOMPARABLE;
    if (newType == PT_BOMB) {
        if (oldType == PT_BOMB) {
            // Size goes before face between bombs: five "3"s beat four "K"s, and the value decides
            // only when the sizes are equal.
            if (newCount != oldCount)
                return newCount > oldCount ? CMP_BEATS : CMP_LOSES;
            return byValue();
        }
        return oldType == PT_JOKER_BOMB ? CMP_LOSES : CMP_BEATS;
    }
    if (newType == PT_JOKER_BOMB)
        return CMP_BEATS;
    if (oldType == PT_BOMB || oldType == PT_JOKER_BOMB)
        return CMP_LOSES;
    // Values rank plays of equal length only, so a straight of six does not meet a straight of
    // five.
    if (newCount != oldCount)
        return CMP_INCOMPARABLE;
    return byValue();
}

// Checks the form of the list alone: a declared type, no duplicates, and ids from 0 to totalCards
// - 1. Entries of kNoCard are let through as padding. Whether the cards fit the declared type is
// not examined here.
bool IsWellFormedPlay(const int* cards, int n, int declaredType, const PatternRules& rules) {
    if (declaredType == PT_NONE || HasNoDuplicates(cards, n) == 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (cards[i] != kNoCard && (cards[i] < 0 || cards[i] >= rules.totalCards))
            return false;
    return true;
}

} // namespace rules::pattern
