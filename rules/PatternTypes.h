#pragma once
// Pattern types and the record every recognizer fills. The type numbers travel in play requests and in the
// records, so they keep their values; they are bits only by history, a play has exactly one of them.

#include <cstddef>
#include <cstdint>

namespace rules {

enum : int {
    PT_NONE = 0,
    PT_SINGLE = 1,
    PT_PAIR = 2,
    PT_TRIPLE = 4,
    PT_STRAIGHT = 16,
    PT_PAIR_RUN = 32,
    PT_TRIPLE_RUN = 64,
    PT_BOMB = 256,
    PT_BOMB_RUN = 512,
    PT_JOKER_BOMB = 1024,
    PT_FULL_HOUSE = 4096,
    PT_FULL_HOUSE_RUN = 8192,
    PT_FOUR_PLUS_ONE = 0x10000,
    PT_RESERVED = 0x20000,
    PT_FLUSH = 0x40000,
    PT_STRAIGHT_FLUSH = 0x80000,
};

// Option bits of the table's option word that the pattern layer reads.
enum : int {
    OPT_BOMB_CARRIES_ONE = 2, // a bomb may carry exactly one extra card
    OPT_LOW_TWO_IN_RUN = 4, // "2" (and "A" with it) may stand at the low end of a run
    OPT_NO_TWO_IN_RUN = 8,
};

// Comparison results; only a result above 0 is a win.
enum : int { CMP_BEATS = 1, CMP_EQUAL = 0, CMP_LOSES = -1, CMP_INCOMPARABLE = -2 };

struct PatternRecord {
    std::int32_t type = PT_NONE;
    std::int32_t wild = 0; // 1 when wild cards formed the pattern
    std::int32_t value = 0; // strength within the type
    std::int32_t spare[4] = {};
};
static_assert(sizeof(PatternRecord) == 28);
static_assert(offsetof(PatternRecord, type) == 0 && offsetof(PatternRecord, wild) == 4 &&
              offsetof(PatternRecord, value) == 8 && offsetof(PatternRecord, spare) == 12);

} // namespace rules
