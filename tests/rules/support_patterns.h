#pragma once

#include "rules/PatternTable.h"

namespace rules::test {

// Classifies both card lists (written as in support_cards.h) over their first n entries and compares the
// first with the second.
int ClassifyAndCompare(const CPatternTable& table, const char* newCards, const char* oldCards, int n = kPlayListSize);

} // namespace rules::test
