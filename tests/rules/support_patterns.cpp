/*
 * Reads both card strings into lists and classifies each into its own record, which must happen
 * before ComparePatterns is given the two records.
 */
#include "support_patterns.h"

#include "support_cards.h"

namespace rules::test {

int ClassifyAndCompare(const CPatternTable& table, const char* newCards, const char* oldCards, int n) {
    const PlayList newPlay = Play(newCards);
    const PlayList oldPlay = Play(oldCards);
    PatternRecord newRecord;
    PatternRecord oldRecord;
    table.ClassifyPlay(n, newPlay.data(), newRecord);
    table.ClassifyPlay(n, oldPlay.data(), oldRecord);
    return table.ComparePatterns(n, newPlay.data(), newRecord, oldPlay.data(), oldRecord);
}

} // namespace rules::test
