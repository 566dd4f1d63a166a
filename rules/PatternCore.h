#pragma once
// The generic pattern rules of the platform's card games, as functions of a play's counts and the game's
// PatternRules: runs of any length, bombs, the joker bomb, full houses and wild cards. They keep no state,
// so the tables, the client and the benchmarks call the same code. Every histogram is a fixed 64-entry
// array and nothing here allocates.

#include "rules/PatternRules.h"

#include <cstdint>

namespace rules::pattern {

// Card totals over the used slots; FoldFaces adds the cards of a card histogram onto `faces` and answers
// how many it added.
int CountCards(const Histogram& cards, const PatternRules& rules);
int CountFaces(const Histogram& faces, const PatternRules& rules);
int CountDistinctFaces(const Histogram& faces, const PatternRules& rules);
int FoldFaces(const Histogram& cards, Histogram& faces, const PatternRules& rules);
Histogram FacesOf(const Histogram& cards, const PatternRules& rules);

// Face look-ups; 0 stands for no face.
int LowestFace(const Histogram& faces, const PatternRules& rules);
int HighestFace(const Histogram& faces, const PatternRules& rules);
int HighestFaceWithCount(const Histogram& faces, int count, const PatternRules& rules);
int LowestFaceWithCount(const Histogram& faces, int count, const PatternRules& rules);
// The copies of the lowest face held more than once, 4 when none is.
int BombSize(const Histogram& faces, const PatternRules& rules);

// Runs: n faces of k copies each, consecutive; `low` is -1 or -2 when a "2" (and an "A") stood at the low
// end under OPT_LOW_TWO_IN_RUN, else 0.
bool HasUniformCounts(const Histogram& faces, int n, int k, const PatternRules& rules);
bool CheckRun(const Histogram& faces, int n, int k, int& low, const PatternRules& rules);
// The same after the uniform counts have been checked, on a mask of the faces holding exactly k cards (bit f
// for face slot f) and whether the "2" and the "A" hold any card.
bool CheckRunOfFaces(std::uint64_t facesWithK, bool twoHeld, bool aceHeld, int n, int& low, const PatternRules& rules);
// The run's value: its lowest face, or the negative low-end marker.
int RunValue(const Histogram& faces, int k, const PatternRules& rules);

// Tests on a face histogram.
bool IsSingle(const Histogram& faces, const PatternRules& rules);
bool IsPair(const Histogram& faces, const PatternRules& rules);
bool IsTriple(const Histogram& faces, const PatternRules& rules);
bool IsStraight(const Histogram& faces, int least, const PatternRules& rules);
bool IsPairRun(const Histogram& faces, int least, const PatternRules& rules);
bool IsTripleRun(const Histogram& faces, int least, const PatternRules& rules);
// The bomb's face goes to `face`; a bomb may carry one extra card under OPT_BOMB_CARRIES_ONE.
bool IsBomb(const Histogram& faces, int& face, int leastSize, const PatternRules& rules);
bool IsBombRun(const Histogram& faces, int leastBombs, int leastSize, const PatternRules& rules);
bool IsJokerBomb(const Histogram& faces, const PatternRules& rules);
bool IsFullHouse(const Histogram& faces, const PatternRules& rules);
bool IsFullHouseRun(const Histogram& faces, int leastGroups, const PatternRules& rules);
// Four of a face and one other card.
bool IsFourPlusOne(const Histogram& faces, const PatternRules& rules);

// The strength of a pattern of the generic rules within its type.
int GenericPatternValue(const Histogram& faces, int type, const PatternRules& rules);

// The generic classification of a card histogram: on a match the record holds type, value and whether
// wild cards formed it, and the type is the answer; else PT_NONE and an empty record.
int ClassifyGeneric(const Histogram& cards, const PatternRules& rules, PatternRecord& record);
// Whether a play of `newCount` cards beats one of `oldCount` under the generic order (bombs above all,
// the joker bomb above bombs); only a result above 0 is a win.
int CompareGeneric(int newCount, const PatternRecord& newRecord, int oldCount, const PatternRecord& oldRecord);

// What every play from outside must be before it is classified: a real pattern claimed, real cards, each
// once. Otherwise a stray id would be skipped by the histogram and still be taken off the hand.
bool IsWellFormedPlay(const int* cards, int n, int declaredType, const PatternRules& rules);

} // namespace rules::pattern
