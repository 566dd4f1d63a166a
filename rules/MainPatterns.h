#pragma once
// This game's patterns: singles, pairs, triples and the five-card hands (straight, flush, full house,
// four plus one, straight flush) and their order. The client checks its selection and looks for hints with
// these, the server's table validates the 64-entry play with them, so both see the same type for the same
// cards. A play is counted once (CardCounts) and the counts serve its classification and every comparison.

#include "rules/PatternCore.h"

#include <array>
#include <cstdint>

namespace rules {

constexpr int kFiveCards = 5;

// The run lengths of this game: straights of five; pair and triple runs are never formed.
inline constexpr int MIN_RUN_TABLE[kMinRunSize] = {0, 5, 3, 2};

// The wild list entry that matches no slot and no face: nothing is wild in this game.
constexpr int kNoWildSlot = 59;

// This game's rules as the client's table holds them (option word 9).
constexpr PatternRules MainPatternRules(int options = 9) {
    PatternRules rules;
    rules.options = options;
    for (int i = 0; i < kMinRunSize; ++i)
        rules.minRun[static_cast<std::size_t>(i)] = MIN_RUN_TABLE[i];
    rules.wildList[0] = kNoWildSlot;
    rules.wildCount = 1;
    return WithStandardCards(rules);
}
inline constexpr PatternRules MAIN_PATTERN_RULES = MainPatternRules();

// What this game's rules read of a list of cards, gathered in one pass. The face counts are bytes (a list
// has at most 64 entries) so that a selection is counted in a few stores; FaceHistogram widens them for the
// functions of PatternCore.h.
struct CardCounts {
    std::array<std::uint8_t, kHistogramSize> faces{}; // cards per face slot
    int faceCount = 0; // cards on the used face slots
    int cards = 0; // the counted cards (ids with a slot)
    int listed = 0; // entries other than -1 among the first 13 (or the first n when fewer are looked at)
    std::uint64_t ids = 0; // the counted ids, one bit each
    bool fiveOfOneSuit = false; // the first five entries are five cards of one suit
};

Histogram FaceHistogram(const CardCounts& counts);

// Counts the first n entries of a list, or a set of ids packed at the front of a 13-entry list.
CardCounts CountList(const int* list, int n, const PatternRules& rules = MAIN_PATTERN_RULES);
CardCounts CountIds(std::uint64_t ids, const PatternRules& rules = MAIN_PATTERN_RULES);

// The play's type (PT_NONE when it is none of this game's) and its strength in the record.
int ClassifyMain(const CardCounts& play, PatternRecord& record, const PatternRules& rules = MAIN_PATTERN_RULES);
// Whether the new play beats the old one: only a result above 0 is a win; plays of different sizes or of
// kinds that do not meet are incomparable.
int CompareMain(const CardCounts& newPlay, const PatternRecord& newRecord, const CardCounts& oldPlay,
                const PatternRecord& oldRecord, const PatternRules& rules = MAIN_PATTERN_RULES);

// The largest face x 10 + suit, leaving out the "A" and the "2"; 0 when no card counts.
int StraightValue(std::uint64_t ids, const PatternRules& rules = MAIN_PATTERN_RULES);
// The last card-histogram slot the ids fill, -1 when none: suit decides before face between equal plays.
int HighestSlot(std::uint64_t ids, const PatternRules& rules = MAIN_PATTERN_RULES);
int LowestSlot(std::uint64_t ids, const PatternRules& rules = MAIN_PATTERN_RULES);
// The card's face slot (the face, or 14 + face for a joker); 0 for anything that is not a card.
int CardRank(int id, const PatternRules& rules = MAIN_PATTERN_RULES);

// A play counted and classified, for the callers that hold a list.
struct ClassifiedPlay {
    CardCounts counts;
    PatternRecord record;
    int Type() const { return record.type; }
};
ClassifiedPlay ClassifyMainList(const int* list, int n, const PatternRules& rules = MAIN_PATTERN_RULES);
// Whether `play` beats `last` (CompareMain above 0).
bool BeatsMain(const ClassifiedPlay& play, const ClassifiedPlay& last, const PatternRules& rules = MAIN_PATTERN_RULES);

} // namespace rules
