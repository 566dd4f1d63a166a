// The generic pattern rules that other games of the platform build on: runs of any length, bombs, the
// joker bomb, the run options and wild cards.

#include "support_cards.h"
#include "support_patterns.h"

#include "rules/PatternTable.h"

#include <gtest/gtest.h>

namespace rules {
namespace {

using test::Play;

// Entry n is the fewest neighbouring faces a run needs with n copies of each: five for a straight,
// three for a pair run, two for a triple run. So "3d 3c 4h 4s" is refused in the cases below, and
// a third pair makes it a pair run.
constexpr int kRuns[16] = {0, 5, 3, 2};

// The generic layer with real suits and faces, as a game would give it.
class GenericTable : public CPatternTable {
public:
    // The options are fixed at construction and are the only argument that varies, so two of these
    // tables differ in nothing but the run and bomb rules under test.
    explicit GenericTable(int options = 0)
        : CPatternTable(-1, -1, 1, 3, options, 0, 3, 54, 1, 13, 15, 59, 14, 17, kRuns, 20, 4, 2, 400, 0, 100) {}
    int GetCardSuit(int id) const override { return CardSuitOf(id); }
    int GetCardFace(int id) const override { return CardFaceOf(id); }
};

struct Case {
    int options;
    const char* cards;
    int type;
    int value;
};

// Straights, pair runs and triple runs are valued by their lowest face, so "J" to "2" gives 9. At
// the low end "A" and "2" come out as 12 - 14 = -2 and 13 - 14 = -1, below the "3" at 1. The run
// of two full houses expects 2, the face of its "4" triple, where the bare triple run of the same
// faces expects 1.
const Case kCases[] = {
    {0, "3d", PT_SINGLE, 1},
    {0, "Kd Ks", PT_PAIR, 11},
    {0, "7d 7c 7h", PT_TRIPLE, 5},
    {0, "9d 9c 9h 9s", PT_BOMB, 7},
    {0, "9d 9c 9h 9s 3d", PT_NONE, 0},
    {OPT_BOMB_CARRIES_ONE, "9d 9c 9h 9s 3d", PT_BOMB, 7},
    {OPT_BOMB_CARRIES_ONE, "9d 9c 9h 9s 3d 4d", PT_NONE, 0},
    {0, "sj bj", PT_JOKER_BOMB, 17},
    {0, "3d 4c 5h 6s", PT_NONE, 0},
    {0, "3d 4c 5h 6s 7d", PT_STRAIGHT, 1},
    {0, "3d 4c 5h 6s 7d 8d 9d", PT_STRAIGHT, 1},
    {0, "Jd Qc Kh As 2s", PT_STRAIGHT, 9}, // a "2" may end a run unless option 8 forbids it
    {OPT_NO_TWO_IN_RUN, "Jd Qc Kh As 2s", PT_NONE, 0},
    {0, "Ad 2c 3h 4s 5d", PT_NONE, 0},
    {OPT_LOW_TWO_IN_RUN, "Ad 2c 3h 4s 5d", PT_STRAIGHT, -2},
    {OPT_LOW_TWO_IN_RUN, "2c 3h 4s 5d 6c", PT_STRAIGHT, -1},
    {OPT_LOW_TWO_IN_RUN, "Jd Qc Kh As 2s", PT_NONE, 0}, // the "2" is taken for the low end
    {0, "3d 3c 4h 4s", PT_NONE, 0},
    {0, "3d 3c 4h 4s 5d 5c", PT_PAIR_RUN, 1},
    {0, "3d 3c 3h 4d 4c 4h", PT_TRIPLE_RUN, 1},
    {0, "Td Tc Ts 4h 4d", PT_FULL_HOUSE, 8},
    {0, "3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", PT_FULL_HOUSE_RUN, 2},
    {0, "3d 3c 3h 4d 4c 4h 5d 5c 7d 7c", PT_NONE, 0},
    {0, "sj 3d", PT_NONE, 0},
};

TEST(GenericPatterns, ClassifiesEveryKind) {
    for (const Case& c : kCases) {
        GenericTable table(c.options);
        const PlayList play = Play(c.cards);
        PatternRecord record;
        EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), record), c.type) << c.cards << " / " << c.options;
        // The value is compared for refused selections too, so a refusal has to leave 0 in the
        // record.
        EXPECT_EQ(record.value, c.value) << c.cards << " / " << c.options;
        EXPECT_EQ(record.wild, 0) << c.cards;
    }
}

TEST(GenericPatterns, RunTestWithTheLowEndOption) {
    GenericTable table(OPT_LOW_TWO_IN_RUN);
    // A face listed twice is counted twice: {3, 3, 4} puts 2 in slot 3 and 1 in slot 4.
    auto faces = [](std::initializer_list<int> list) {
        Histogram h{};
        for (int f : list)
            ++h[f];
        return h;
    };
    // No check below expects 7, so the -1 after the first call must have been written by CheckRun.
    int low = 7;
    // The second argument is the number of faces, the third the copies of each. The minimum
    // lengths in kRuns play no part at this level, which is why the two jokers pass further down
    // as a run of two.
    EXPECT_EQ(table.CheckRun(faces({13, 1, 2, 3, 4}), 5, 1, low), 1);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(table.CheckRun(faces({12, 13, 1, 2, 3}), 5, 1, low), 1);
    EXPECT_EQ(low, -2);
    // With slot 13 moved to the low end, 9 to 12 are only four neighbours and the run of five
    // fails.
    EXPECT_EQ(table.CheckRun(faces({9, 10, 11, 12, 13}), 5, 1, low), 0);
    // The jokers stand next to each other only: slot 14 is always empty.
    EXPECT_EQ(table.CheckRun(faces({15, 16}), 2, 1, low), 1);
    EXPECT_EQ(table.CheckRun(faces({13, 15, 16}), 3, 1, low), 0);
    // Counts must be uniform and the number of faces must match.
    EXPECT_EQ(table.CheckRun(faces({3, 3, 4}), 2, 2, low), 0);
    EXPECT_EQ(table.CheckRun(faces({3, 3, 4, 4}), 3, 2, low), 0);
}

TEST(GenericPatterns, BombsStandAboveTheOtherKinds) {
    // Without this option the five-card bombs in the rows would be no pattern at all.
    GenericTable table(OPT_BOMB_CARRIES_ONE);
    struct Row {
        const char* newCards;
        const char* oldCards;
        int result;
    };
    // 1 means the new play wins, -1 that it loses, 0 that the values are equal and -2 that the two
    // cannot be compared. A bomb is compared across kinds and counts, while other plays need the
    // same kind and count. "5d" ties with "5c" because a single is valued here by its face alone,
    // 3 for both.
    const Row rows[] = {
        {"3d 3c 3h 3s", "2s", 1},
        {"3d 3c 3h 3s", "4d 5c 6h 7s 8d", 1},
        {"3d 3c 3h 3s", "sj bj", -1},
        {"sj bj", "Ad Ac Ah As", 1},
        {"2s", "3d 3c 3h 3s", -1},
        {"4d 4c 4h 4s", "3d 3c 3h 3s", 1},
        {"3d 3c 3h 3s 5d", "4d 4c 4h 4s", 1}, // more cards win between bombs
        {"4d 4c 4h 4s", "3d 3c 3h 3s 5d", -1},
        {"Kd Kc", "2s", -2},
        {"4d 5c 6h 7s 8d", "3d 4c 5h 6s 7d", 1},
        {"4d 5c 6h 7s 8d 9d", "3d 4c 5h 6s 7d", -2},
        {"5d", "5c", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(test::ClassifyAndCompare(table, r.newCards, r.oldCards), r.result)
            << r.newCards << " against " << r.oldCards;
}

TEST(GenericPatterns, WildCardsFillWhatAPatternLacks) {
    GenericTable table;
    PlayList wild{};
    // Slots are numbered suit * 14 + face, so hearts (2) and face 1 give 29. The list holds slots,
    // not card ids.
    wild[0] = 2 * 14 + 1; // the slot of the hearts "3"
    table.SetWildList(wild.data(), 1);

    struct Row {
        const char* cards;
        int type;
        int value;
    };
    // The wild "3h" stands in for the missing card: a "6" in the straight from "4" to "8", whose
    // value is 2, and the second "6" in the pair run. With "7d 7c 9h 9s" it could complete either
    // triple; the expected value 5 settles on the sevens.
    const Row rows[] = {
        {"3h 7d", PT_PAIR, 5},
        {"3h 7d 7c", PT_TRIPLE, 5},
        {"3h 4d 5c 7s 8d", PT_STRAIGHT, 2},
        {"3h 4d 4c 5s 5d 7c 7h", PT_NONE, 0}, // seven cards: no pair run
        {"3h 4d 4c 5s 5d 6c", PT_PAIR_RUN, 2},
        {"3h 7d 7c 9h 9s", PT_FULL_HOUSE, 5},
    };
    for (const Row& r : rows) {
        const PlayList play = Play(r.cards);
        PatternRecord record;
        EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), record), r.type) << r.cards;
        if (r.type != PT_NONE) {
            EXPECT_EQ(record.value, r.value) << r.cards;
            EXPECT_EQ(record.wild, 1) << r.cards;
        }
    }

    // The same cards without a wild list are what they are.
    GenericTable plain;
    const PlayList pair = Play("3h 7d");
    PatternRecord record;
    EXPECT_EQ(plain.ClassifyPlay(kPlayListSize, pair.data(), record), PT_NONE);
}

TEST(GenericPatterns, ValidationWithoutTheFirstLeadRule) {
    GenericTable table;
    PlayList out;
    const PlayList single = Play("5d");
    EXPECT_EQ(table.ValidatePlay(0, single.data(), 1, PT_SINGLE, out.data()), 1);
    EXPECT_EQ(out, single);
    // The declared type must match what the cards form, so a real single declared as no pattern is
    // refused.
    EXPECT_EQ(table.ValidatePlay(0, single.data(), 1, PT_NONE, out.data()), 0);

    // From here the "9d" has to be beaten: "5d" with face 3 fails against 7, and "Td" with face 8
    // passes.
    table.RecordPlay(1, Play("9d").data(), PT_SINGLE);
    table.MarkLeadStarted();
    EXPECT_EQ(table.ValidatePlay(0, single.data(), 1, PT_SINGLE, out.data()), 0);
    const PlayList higher = Play("Td");
    EXPECT_EQ(table.ValidatePlay(0, higher.data(), 1, PT_SINGLE, out.data()), 1);

    // Resetting forgets the play to beat along with its player, so the "5d" refused above may lead
    // again.
    table.ResetLead();
    EXPECT_EQ(table.LastType(), PT_NONE);
    EXPECT_EQ(table.GetLastPlayer(), -1);
    EXPECT_EQ(table.ValidatePlay(0, single.data(), 1, PT_SINGLE, out.data()), 1);
}

} // namespace
} // namespace rules
