// This game's comparison of a play with the last play.

#include "support_cards.h"
#include "support_client_table.h"
#include "support_patterns.h"

#include <gtest/gtest.h>

namespace rules {
namespace {

using test::ClientTable;
using test::Hand;

// The client's way: 13-entry lists.
int Compare(const ClientTable& table, const char* newCards, const char* oldCards) {
    return test::ClassifyAndCompare(table, newCards, oldCards, kHandSize);
}

struct CompareCase {
    const char* newCards;
    const char* oldCards;
    int result;
};

const CompareCase kCases[] = {
    // Singles by face, then suit; the jokers above all.
    {"4d", "3s", 1},
    {"3s", "3h", 1},
    {"3h", "3s", -1},
    {"bj", "2s", 1},
    {"2s", "sj", -1},
    // Pairs of one face: the higher suit held decides.
    {"Ks Kd", "Kh Kc", 1},
    {"Kh Kc", "Ks Kd", -1},
    {"Ad Ac", "Ks Kh", 1},
    // Triples by face only.
    {"8d 8c 8h", "7d 7c 7s", 1},
    {"7d 7c 7s", "8d 8c 8h", -1},
    // Other counts or other kinds cannot be compared.
    {"Kd Kc", "Ks", -2},
    {"4d", "Kd Kc", -2},
    {"5d 5c 5h", "Kd Kc", -2},
    {"9d 9c 9h 9s", "3d 3c 3h 3s", -2}, // no four-card pattern
    {"3d 4c 5h 6s 7d", "8d", -2},
    {"3d 5c 9h Js Kd", "4d 5c 6h 7s 8d", -1}, // no pattern against a straight: by value
    {"4d 5c 6h 7s 8d", "3d 5c 9h Js Kd", -2}, // nothing to beat
    // Straights by their value; an "A" on top counts as its "K".
    {"4d 5c 6h 7s 8d", "3d 4c 5h 6s 7s", 1},
    {"Td Jc Qh Kc Ad", "9d Tc Jh Qs Kd", 1},
    {"9d Tc Jh Qs Ks", "Td Jc Qh Kc Ad", 1},
    // Flushes: the highest card-histogram slot, so the suit decides before the faces.
    {"3s 5s 7s 9s Js", "6h 8h Th Qh Kh", 1},
    {"6h 8h Th Qh Kh", "3s 5s 7s 9s Js", -1},
    {"6h 8h Th Qh Ah", "6h 8h Th Qh Kh", 1},
    {"6h 8h Th Qh Kh", "6h 8h Th Qh Kh", -1}, // an equal flush does not beat
    // Full houses and four plus one by the face of the group.
    {"Td Tc Ts 4h 4d", "9d 9c 9s Kh Kd", 1},
    {"5d 5c 5h 5s 3d", "4d 4c 4h 4s Ah", 1},
    // Straight flushes: value first, then the highest slot.
    {"4h 5h 6h 7h 8h", "3s 4s 5s 6s 7s", 1},
    {"Th Jh Qh Kh Ah", "9h Th Jh Qh Kh", 1},
    {"9h Th Jh Qh Kh", "Th Jh Qh Kh Ah", -1},
    {"3d 5c 9h Js Kd", "3s 4s 5s 6s 7s", -1},
};

TEST(ComparePatterns, SameKindsAndCounts) {
    ClientTable table;
    for (const CompareCase& c : kCases)
        EXPECT_EQ(Compare(table, c.newCards, c.oldCards), c.result) << c.newCards << " against " << c.oldCards;
}

TEST(ComparePatterns, FiveCardKindsFollowTheirOwnOrderNotTheirNumbers) {
    ClientTable table;
    // Lowest first. The type numbers run straight 16, full house 4096, four plus one 65536, flush 262144,
    // straight flush 524288: a numeric comparison would put the flush above the full house.
    const char* ordered[] = {
        "3d 4c 5h 6s 7d", // straight
        "3c 5c 7c 9c Jc", // flush
        "4d 4c 4h 6s 6d", // full house
        "3d 3c 3h 3s 5d", // four plus one
        "3h 4h 5h 6h 7h", // straight flush
    };
    const int types[] = {PT_STRAIGHT, PT_FLUSH, PT_FULL_HOUSE, PT_FOUR_PLUS_ONE, PT_STRAIGHT_FLUSH};
    for (int i = 0; i < 5; ++i) {
        const HandList hand = Hand(ordered[i]);
        PatternRecord record;
        ASSERT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), types[i]) << ordered[i];
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (i != j) {
                EXPECT_EQ(Compare(table, ordered[i], ordered[j]), i > j ? 1 : -1)
                    << ordered[i] << " against " << ordered[j];
            }
        }
    }
}

} // namespace
} // namespace rules
