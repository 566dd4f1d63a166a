#include "rules/MainPatterns.h"

#include <algorithm>
#include <bit>

namespace rules {

namespace {

constexpr std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Rank of a five-card type in this game's order, -1 for any other type. The type numbers do not follow it.
int FiveCardRank(int type) {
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

int Compare(int a, int b) {
    return a > b ? CMP_BEATS : (a < b ? CMP_LOSES : CMP_EQUAL);
}

// Adds a card with a slot; the caller sets its bit.
void CountFace(int id, const PatternRules& rules, CardCounts& counts) {
    ++counts.cards;
    const int face = rules.faceOfId[At(id)];
    if (face < 0)
        return;
    ++counts.faces[At(face)];
    if (face < rules.faceSlots)
        ++counts.faceCount;
}

void CountId(int id, const PatternRules& rules, CardCounts& counts) {
    if (id < 0 || id >= kHistogramSize || rules.slotOfId[At(id)] < 0)
        return;
    counts.ids |= std::uint64_t{1} << id;
    CountFace(id, rules, counts);
}

// Five real cards of one suit among the first five entries; an empty place has no suit, so it can neither
// make nor break a flush.
bool FiveOfOneSuit(const int* first, int n, const PatternRules& rules) {
    int suit = -1;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        const int id = first[i];
        if (id < 0 || id >= rules.totalCards)
            continue;
        const int cardSuit = CardSuitOf(id);
        if (found > 0 && cardSuit != suit)
            return false;
        suit = cardSuit;
        ++found;
    }
    return found == kFiveCards;
}

int Matched(PatternRecord& record, int type, int value) {
    record.type = type;
    record.value = value;
    return type;
}

} // namespace

CardCounts CountList(const int* list, int n, const PatternRules& rules) {
    CardCounts counts;
    for (int i = 0; i < n; ++i)
        CountId(list[i], rules, counts);
    const int looked = std::clamp(n, 0, kHandSize);
    counts.listed = static_cast<int>(std::count_if(list, list + looked, [](int id) { return id != kNoCard; }));
    counts.fiveOfOneSuit = FiveOfOneSuit(list, std::min(n, kFiveCards), rules);
    return counts;
}

namespace {
int CountBits(std::uint64_t bits) {
    int n = 0;
    for (; bits != 0; bits &= bits - 1)
        ++n;
    return n;
}
} // namespace

CardCounts CountIds(std::uint64_t ids, const PatternRules& rules) {
    CardCounts counts;
    counts.ids = ids & rules.countedIds;
    int cards = 0;
    if ((counts.ids & ~rules.foldedIds) == 0) {
        // Every counted card has its face: the common case, and the one the hint walks for every subset.
        for (std::uint64_t rest = counts.ids; rest != 0; rest &= rest - 1, ++cards)
            ++counts.faces[At(rules.faceOfId[At(std::countr_zero(rest))])];
        counts.cards = cards;
        counts.faceCount = cards - CountBits(counts.ids & ~rules.facedIds);
    } else {
        for (std::uint64_t rest = counts.ids; rest != 0; rest &= rest - 1)
            CountFace(std::countr_zero(rest), rules, counts);
        cards = counts.cards;
    }
    // Ids without a slot still stand in the list.
    const int seen = cards + CountBits(ids & ~rules.countedIds);
    counts.listed = std::min(seen, kHandSize);
    if (seen >= kFiveCards) {
        // The first five entries of the packed list are the five lowest ids: one suit when they all lie in
        // the suit's run of 13 ids.
        std::uint64_t rest = ids;
        for (int i = 0; i < kFiveCards; ++i)
            rest &= rest - 1;
        const std::uint64_t five = ids ^ rest;
        const int top = 63 - std::countl_zero(five);
        const int suit = std::countr_zero(five) / 13;
        const std::uint64_t suitIds = std::uint64_t{0x1fff} << (13 * suit);
        counts.fiveOfOneSuit = top < std::min(rules.totalCards, kTotalCards) && (five & ~suitIds) == 0;
    }
    return counts;
}

Histogram FaceHistogram(const CardCounts& counts) {
    Histogram faces{};
    std::copy(counts.faces.begin(), counts.faces.end(), faces.begin());
    return faces;
}

int HighestSlot(std::uint64_t ids, const PatternRules& rules) {
    int best = -1;
    for (std::uint64_t rest = ids; rest != 0; rest &= rest - 1)
        best = std::max<int>(best, rules.slotOfId[At(std::countr_zero(rest))]);
    return best;
}

int LowestSlot(std::uint64_t ids, const PatternRules& rules) {
    int best = -1;
    for (std::uint64_t rest = ids; rest != 0; rest &= rest - 1) {
        const int slot = rules.slotOfId[At(std::countr_zero(rest))];
        if (slot >= 0 && (best < 0 || slot < best))
            best = slot;
    }
    return best;
}

int StraightValue(std::uint64_t ids, const PatternRules& rules) {
    // An "A" or a "2" at the top of a run does not raise it: the run ranks by its highest lower card.
    const int perSuit = rules.slotsPerSuit;
    if (perSuit <= 0)
        return 0;
    int best = 0;
    for (std::uint64_t rest = ids; rest != 0; rest &= rest - 1) {
        const int slot = rules.slotOfId[At(std::countr_zero(rest))];
        const int face = slot % perSuit;
        if (slot >= 0 && face != 0 && face != FACE_A && face != FACE_2)
            best = std::max(best, face * 10 + slot / perSuit);
    }
    return best;
}

int CardRank(int id, const PatternRules& rules) {
    if (id < 0 || id >= rules.totalCards)
        return 0;
    const int face = CardFaceOf(id);
    return CardSuitOf(id) == SUIT_JOKER ? face + rules.slotsPerSuit : face;
}

namespace {

// The lowest face slot in use, 0 for none; and whether all the play's cards on the face slots share one.
int LowestFaceOf(const CardCounts& play, const PatternRules& rules) {
    for (int f = 0, end = rules.FaceEnd(); f < end; ++f)
        if (play.faces[At(f)] != 0)
            return f;
    return 0;
}

// How five cards lie on the faces, in one pass: the generic full-house, four-plus-one and straight tests
// each walk the faces again, and this runs for every five-card subset of a hand.
struct FiveShape {
    int ones = 0;
    int pairs = 0;
    int triples = 0;
    int fours = 0;
    int groups = 0; // faces holding any card
    int triple = 0; // the highest face holding three
    int four = 0; // the highest face holding four
    std::uint64_t singles = 0; // the faces holding one card, bit per face
};

FiveShape ShapeOf(const CardCounts& play, const PatternRules& rules) {
    FiveShape shape;
    // Slot 0 holds no face.
    for (int f = 1, end = rules.FaceEnd(); f < end; ++f) {
        switch (play.faces[At(f)]) {
        case 0:
            continue;
        case 1:
            ++shape.ones;
            shape.singles |= std::uint64_t{1} << f;
            break;
        case 2:
            ++shape.pairs;
            break;
        case 3:
            ++shape.triples;
            shape.triple = f;
            break;
        case 4:
            ++shape.fours;
            shape.four = f;
            break;
        default:
            break;
        }
        ++shape.groups;
    }
    return shape;
}

} // namespace

int ClassifyMain(const CardCounts& play, PatternRecord& record, const PatternRules& rules) {
    using namespace pattern;
    record = PatternRecord{};
    const int count = play.faceCount;
    if (count >= 1 && count <= 3) {
        const int face = LowestFaceOf(play, rules);
        if (count == 1) {
            const int perSuit = rules.slotsPerSuit;
            if (perSuit <= 0)
                return PT_NONE;
            return Matched(record, PT_SINGLE, 4 * rules.WildAdjusted(face) + LowestSlot(play.ids, rules) / perSuit);
        }
        // A pair or a triple: every card on the lowest face.
        if (play.faces[At(face)] == count)
            return Matched(record, count == 2 ? PT_PAIR : PT_TRIPLE, rules.WildAdjusted(face));
    }

    // Five-card hands only: every five listed entries must be real cards, and no card may lie past the
    // 13th entry where the count does not look, or a sixth card would pass as part of a straight.
    if (play.listed != kFiveCards || play.cards != kFiveCards)
        return PT_NONE;
    bool straight = false;
    if (play.faceCount == kFiveCards) {
        const FiveShape shape = ShapeOf(play, rules);
        if (shape.pairs == 1 && shape.triples == 1 && shape.groups == 2)
            return Matched(record, PT_FULL_HOUSE, rules.WildAdjusted(shape.triple));
        if (shape.fours == 1 && shape.ones == 1 && shape.groups == 2)
            return Matched(record, PT_FOUR_PLUS_ONE, rules.WildAdjusted(shape.four));
        int low = 0;
        straight = shape.ones == kFiveCards && shape.groups == kFiveCards &&
                   pattern::CheckRunOfFaces(shape.singles, play.faces[FACE_2] != 0, play.faces[FACE_A] != 0, kFiveCards,
                                            low, rules);
    }
    if (!straight && !play.fiveOfOneSuit)
        return PT_NONE;
    const int type = straight && play.fiveOfOneSuit ? PT_STRAIGHT_FLUSH : (straight ? PT_STRAIGHT : PT_FLUSH);
    return Matched(record, type, StraightValue(play.ids, rules));
}

int CompareMain(const CardCounts& newPlay, const PatternRecord& newRecord, const CardCounts& oldPlay,
                const PatternRecord& oldRecord, const PatternRules& rules) {
    // Every counted card folds onto exactly one face, so the card totals are the face totals.
    if (newPlay.cards != oldPlay.cards)
        return CMP_INCOMPARABLE;

    const int newType = newRecord.type;
    const int oldType = oldRecord.type;
    const int newValue = newRecord.value;
    const int oldValue = oldRecord.value;
    auto bySlot = [&] { return Compare(HighestSlot(newPlay.ids, rules), HighestSlot(oldPlay.ids, rules)); };

    switch (oldType) {
    case PT_SINGLE:
    case PT_PAIR:
        if (newType != oldType)
            return CMP_INCOMPARABLE;
        return newValue != oldValue ? Compare(newValue, oldValue) : bySlot();
    case PT_TRIPLE:
    case PT_RESERVED:
        if (newType != oldType)
            return CMP_INCOMPARABLE;
        return Compare(newValue, oldValue);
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
            return Compare(newValue, oldValue);
        return HighestSlot(newPlay.ids, rules) > HighestSlot(oldPlay.ids, rules) ? CMP_BEATS : CMP_LOSES;
    case PT_STRAIGHT_FLUSH:
        return newValue != oldValue ? Compare(newValue, oldValue) : bySlot();
    default:
        return Compare(newValue, oldValue);
    }
}

ClassifiedPlay ClassifyMainList(const int* list, int n, const PatternRules& rules) {
    ClassifiedPlay play;
    play.counts = CountList(list, n, rules);
    ClassifyMain(play.counts, play.record, rules);
    return play;
}

bool BeatsMain(const ClassifiedPlay& play, const ClassifiedPlay& last, const PatternRules& rules) {
    return CompareMain(play.counts, play.record, last.counts, last.record, rules) > 0;
}

} // namespace rules
