/*
 * Checks how a card id maps to a suit, a face and a display name, and how the small helpers scan
 * id lists and slot histograms. Ids 0 to 51 run thirteen to a suit with faces 1 to 13, ids 52 and
 * 53 form suit 4, and the ids tried outside that range give suit -1 and face 0. The name table's
 * suit rows are found as suit times 14 plus face, which leaves the first row of a suit empty.
 */
#include "rules/Cards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace rules {
namespace {

TEST(Cards, SuitAndFaceOfEveryKindOfId) {
    struct Case {
        int id, suit, face;
    };
    const Case cases[] = {
        {0, 0, 1},   {1, 0, 2},  {12, 0, 13}, {13, 1, 1},  {36, 2, 11}, {49, 3, 11},
        {51, 3, 13}, {52, 4, 1}, {53, 4, 2},  {-1, -1, 0}, {54, -1, 0}, {-7, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardSuitOf(c.id), c.suit) << c.id;
        EXPECT_EQ(CardFaceOf(c.id), c.face) << c.id;
    }
}

TEST(Cards, ListHelpersLookOnlyAtTheFirstNEntries) {
    int list[6] = {-1, 5, 7, -1, 9, 11};
    EXPECT_EQ(CountValidCards(list, 6), 4);
    EXPECT_EQ(CountValidCards(list, 3), 2);
    EXPECT_EQ(CountValidCards(list, 0), 0);
    EXPECT_EQ(FirstCard(list, 6), 5);
    EXPECT_EQ(FirstCard(list, 1), -1);
    // The empty marker is added like any other number: -1 + 5 + 7 = 11.
    EXPECT_EQ(SumInts(list, 3), 11);

    EXPECT_EQ(FillNoCards(list, 2), -1);
    EXPECT_EQ(list[1], -1);
    EXPECT_EQ(list[2], 7);
    EXPECT_EQ(FillNoCards(list, -3), -1);
    EXPECT_EQ(list[2], 7);
}

TEST(Cards, DuplicatesIgnoreEmptyPlacesButCatchAnyRepeatedValue) {
    const int clean[] = {-1, 3, -1, 4, 53, 0};
    EXPECT_EQ(HasNoDuplicates(clean, 6), 1);
    const int twice[] = {3, -1, 8, 3};
    EXPECT_EQ(HasNoDuplicates(twice, 4), 0);
    EXPECT_EQ(HasNoDuplicates(twice, 3), 1); // the repeat lies past n
    // 70 is no card id, yet its repeat is still reported.
    const int strays[] = {70, -5, 70};
    EXPECT_EQ(HasNoDuplicates(strays, 3), 0);
}

TEST(Cards, HistogramCountsStayInsideTheirSlots) {
    Histogram hist{};
    hist[3] = 2;
    hist[40] = 1;
    hist[60] = 9; // beyond the used slots
    EXPECT_EQ(SumSlots(hist, kCardSlots), 3);
    EXPECT_EQ(SumSlots(hist, kHistogramSize), 12);
    EXPECT_EQ(CountNonZeroSlots(hist, kCardSlots), 2);
    EXPECT_EQ(FirstNonZeroSlot(hist, kCardSlots), 3);
    EXPECT_EQ(LastNonZeroSlot(hist, kCardSlots), 40);
    EXPECT_EQ(FirstNonZeroSlot(Histogram{}, kCardSlots), -1);
    EXPECT_EQ(LastNonZeroSlot(Histogram{}, kCardSlots), -1);
    // A count beyond the array is cut to its size, so 1000 gives the same 12 as kHistogramSize.
    EXPECT_EQ(SumSlots(hist, 1000), 12);
}

TEST(Cards, NameTableFollowsTheSlots) {
    auto name = [](int row) { return std::string(CARD_NAME_TABLE[row].name, strnlen(CARD_NAME_TABLE[row].name, 12)); };
    // The literal is split because a hex escape takes in every hex digit after it; joined up, the
    // "3" would become part of the last escape.
    EXPECT_EQ(name(1), "\xb7\xbd\xbf\xe9"
                       "3");
    EXPECT_EQ(name(13), "\xb7\xbd\xbf\xe9"
                        "2");
    EXPECT_EQ(name(2 * 14 + 11), "\xba\xec\xd0\xc4"
                                 "K");
    EXPECT_EQ(name(3 * 14 + 8), "\xba\xda\xcc\xd2"
                                "10");
    EXPECT_EQ(name(57), "\xd0\xa1\xcd\xf5");
    EXPECT_EQ(name(58), "\xb4\xf3\xcd\xf5");
    EXPECT_EQ(name(67), "10");
    EXPECT_EQ(name(74), "\xd0\xa1\xcd\xf5");
    for (int empty : {0, 14, 28, 42, 56, 59, 73})
        EXPECT_EQ(name(empty), "") << empty;
    for (const CardNameRow& row : CARD_NAME_TABLE)
        EXPECT_EQ(row.zero, 0);
}

} // namespace
} // namespace rules
