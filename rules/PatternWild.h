#pragma once
// The wild cards of the generic rules: card-histogram slots listed in the wild list stand in for whatever a
// pattern lacks. A play's wild cards are taken out once; each recognizer then tries every way of placing
// them. Every recognizer answers the type on a match (writing type, value and the wild mark), else 0 with
// the record untouched.

#include "rules/PatternRules.h"

namespace rules::pattern {

struct WildSplit {
    bool active = false; // false when nothing is wild at this table
    int wilds = 0;
    int total = 0;
    Histogram rest{}; // the cards without the wild ones
    Histogram restFaces{};
};
WildSplit SplitWilds(const Histogram& cards, const PatternRules& rules);

int RecognizeWildPair(const WildSplit& split, const PatternRules& rules, PatternRecord& record);
int RecognizeWildTriple(const WildSplit& split, const PatternRules& rules, PatternRecord& record);
int RecognizeWildBomb(const WildSplit& split, int leastSize, const PatternRules& rules, PatternRecord& record);
int RecognizeWildFullHouse(const WildSplit& split, const PatternRules& rules, PatternRecord& record);
// Straights, pair runs and triple runs differ only in the copies per face, k.
int RecognizeWildRun(const WildSplit& split, int k, int least, const PatternRules& rules, PatternRecord& record);

} // namespace rules::pattern
