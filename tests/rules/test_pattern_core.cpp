// The pattern functions count a play either from its list or from a mask of its ids; the client's hint and
// the benchmark use the mask, the table and the play check the list. Both counts must lead to the same type,
// value and comparison for every subset of a hand, or a hint could offer what the play check refuses.

#include "support_client_table.h"

#include "rules/MainPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace rules {
namespace {

using test::ClientTable;

struct Hand {
    HandList ids;
};

// Random 13-card hands from the whole deck (jokers and every face), and one hand full of five-card kinds.
std::vector<Hand> Hands() {
    std::vector<Hand> hands;
    hands.push_back({{0, 13, 26, 39, 1, 14, 2, 3, 4, 5, 6, 52, 53}});
    std::mt19937 rng(16);
    std::array<int, kTotalCards> deck{};
    std::iota(deck.begin(), deck.end(), 0);
    for (int h = 0; h < 6; ++h) {
        std::shuffle(deck.begin(), deck.end(), rng);
        Hand hand;
        std::copy_n(deck.begin(), kHandSize, hand.ids.begin());
        hands.push_back(hand);
    }
    return hands;
}

HandList Packed(const HandList& hand, unsigned mask, std::uint64_t& ids) {
    HandList list;
    list.fill(kNoCard);
    ids = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (!(mask & (1u << i)))
            continue;
        list[n++] = hand[i];
        ids |= std::uint64_t{1} << hand[i];
    }
    // The mask stands for the ids in ascending order; so must the list for the first five to match.
    std::sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    return list;
}

TEST(PatternCore, CountsFromMasksAndFromListsAgreeWithTheTable) {
    for (const int options : {9, 0, int{OPT_LOW_TWO_IN_RUN}}) {
        const ClientTable table(options);
        const PatternRules rules = MainPatternRules(options);
        for (const Hand& hand : Hands()) {
            std::vector<ClassifiedPlay> plays;
            std::vector<HandList> lists;
            for (unsigned mask = 1; mask < (1u << kHandSize); ++mask) {
                std::uint64_t ids = 0;
                const HandList list = Packed(hand.ids, mask, ids);
                ClassifiedPlay fromIds{CountIds(ids, rules), {}};
                ClassifyMain(fromIds.counts, fromIds.record, rules);
                const ClassifiedPlay fromList = ClassifyMainList(list.data(), kHandSize, rules);
                PatternRecord byTable;
                const int type = table.ClassifyPlay(kHandSize, list.data(), byTable);
                ASSERT_EQ(fromIds.Type(), type) << mask;
                ASSERT_EQ(fromList.Type(), type) << mask;
                ASSERT_EQ(fromIds.record.value, byTable.value) << mask;
                ASSERT_EQ(fromList.record.value, byTable.value) << mask;
                if (type != PT_NONE && (mask % 7 == 0 || type != PT_SINGLE)) {
                    plays.push_back(fromIds);
                    lists.push_back(list);
                }
            }
            // Every kept play against a sample of the others, both ways.
            for (std::size_t a = 0; a < plays.size(); a += 5)
                for (std::size_t b = 0; b < plays.size(); b += 37) {
                    const int expected = table.ComparePatterns(kHandSize, lists[a].data(), plays[a].record,
                                                               lists[b].data(), plays[b].record);
                    ASSERT_EQ(CompareMain(plays[a].counts, plays[a].record, plays[b].counts, plays[b].record, rules),
                              expected)
                        << a << " " << b;
                }
        }
    }
}

// The pieces of a count that the five-card kinds depend on, where a list differs from a mask.
TEST(PatternCore, AListIsCountedWhereItsCardsLie) {
    // Five cards of one suit, not all in the first five entries: no flush.
    const HandList gap = {0, 1, 2, 3, kNoCard, 5, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(CountList(gap.data(), kHandSize).fiveOfOneSuit);
    EXPECT_EQ(ClassifyMainList(gap.data(), kHandSize).Type(), PT_NONE);
    // An id listed twice counts twice, as the histogram does: a pair of one card.
    const HandList twice = {7, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const CardCounts counts = CountList(twice.data(), kHandSize);
    EXPECT_EQ(counts.cards, 2);
    EXPECT_EQ(ClassifyMainList(twice.data(), kHandSize).Type(), PT_PAIR);
    // Ids that are no card stand in the list but count nowhere.
    const std::uint64_t stray = (std::uint64_t{1} << 60) | 1;
    EXPECT_EQ(CountIds(stray).cards, 1);
    EXPECT_EQ(CountIds(stray).listed, 2);
}

} // namespace
} // namespace rules
