// This game's classification of a selection, over the client's 13-entry list and the server's 64 entries.

#include "support_cards.h"
#include "support_client_table.h"

#include <gtest/gtest.h>

namespace rules {
namespace {

using test::Card;
using test::ClientTable;
using test::Hand;
using test::Play;

struct ClassifyCase {
    const char* cards;
    int type;
    int value;
};

// Face numbers: "3" 1, "7" 5, "10" 8, "K" 11, "A" 12, "2" 13; suits d 0, c 1, h 2, s 3.
const ClassifyCase kCases[] = {
    {"3d", PT_SINGLE, 4},
    {"2s", PT_SINGLE, 4 * 13 + 3},
    {"sj", PT_SINGLE, 64},
    {"bj", PT_SINGLE, 68},
    {"Kd Ks", PT_PAIR, 11},
    {"sj bj", PT_NONE, 0}, // the jokers have different faces
    {"7d 7h 7s", PT_TRIPLE, 5},
    {"9d 9c 9h 9s", PT_NONE, 0}, // four of a kind alone is no pattern here
    {"Td Tc Ts 4h 4d", PT_FULL_HOUSE, 8},
    {"4h 4d Td Tc Ts", PT_FULL_HOUSE, 8},
    {"9d 9c 9h 9s bj", PT_FOUR_PLUS_ONE, 7},
    {"9d 9c 9h 9s 3d", PT_FOUR_PLUS_ONE, 7},
    {"3d 4c 5h 6s 7d", PT_STRAIGHT, 5 * 10 + 0},
    {"Td Jc Qh Ks As", PT_STRAIGHT, 11 * 10 + 3}, // an "A" on top ranks by the "K"
    {"Jd Qc Kh As 2s", PT_NONE, 0}, // no "2" in a run
    {"Ad 2c 3h 4s 5d", PT_NONE, 0}, // no "A, 2" at the low end either
    {"3h 5h 7h Ah 2h", PT_FLUSH, 5 * 10 + 2},
    {"3h 4h 5h 6h 7h", PT_STRAIGHT_FLUSH, 5 * 10 + 2},
    {"Th Jh Qh Kh Ah", PT_STRAIGHT_FLUSH, 11 * 10 + 2},
    {"3d 4c 5h 6s sj", PT_NONE, 0}, // a joker joins no straight
    {"3h 5h 7h 9h sj", PT_NONE, 0}, // nor a flush
    {"Td Tc Ts sj bj", PT_NONE, 0}, // nor a full house
    {"4d 4c 6h 6s 8d", PT_NONE, 0},
    {"3d 4c 5h 6s 7d 8d", PT_NONE, 0}, // six cards
    {"3d 4c 5h 6s", PT_NONE, 0},
};

TEST(ClassifyPlay, EveryKindOfSelectionOnBothListSizes) {
    ClientTable table;
    for (const ClassifyCase& c : kCases) {
        const HandList hand = Hand(c.cards);
        PatternRecord record;
        EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), c.type) << c.cards;
        EXPECT_EQ(record.type, c.type) << c.cards;
        if (c.type != PT_NONE) {
            EXPECT_EQ(record.value, c.value) << c.cards;
        }
        EXPECT_EQ(record.wild, 0) << c.cards;

        const PlayList play = Play(c.cards);
        PatternRecord serverRecord;
        EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), serverRecord), c.type) << c.cards;
        EXPECT_EQ(serverRecord.value, record.value) << c.cards;
    }
}

TEST(ClassifyPlay, ZeroesTheRecordFirst) {
    ClientTable table;
    PatternRecord record;
    record.type = PT_PAIR;
    record.wild = 1;
    record.value = 99;
    record.spare[2] = 5;
    const HandList hand = Hand("4d 6c");
    EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), PT_NONE);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.wild, 0);
    EXPECT_EQ(record.value, 0);
    EXPECT_EQ(record.spare[2], 0);
}

TEST(ClassifyPlay, EmptyPlacesNeverMakeAFlush) {
    ClientTable table;
    // Five empty places in front: they have no suit, so neither a flush nor a straight flush can come of them.
    HandList hand;
    hand.fill(kNoCard);
    const std::vector<int> straight = test::Cards("3d 4c 5h 6s 7d");
    const std::vector<int> junk = test::Cards("3d 5c 9h Js Kd");
    PatternRecord record;
    std::copy(straight.begin(), straight.end(), hand.begin() + 5);
    EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), PT_STRAIGHT);
    std::copy(junk.begin(), junk.end(), hand.begin() + 5);
    EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), PT_NONE);
}

TEST(ClassifyPlay, AFlushNeedsItsFiveCardsInTheFirstFiveEntries) {
    ClientTable table;
    HandList hand = Hand("3h 5h 7h 9h");
    hand[6] = Card("Jh");
    PatternRecord record;
    EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), PT_NONE);
}

TEST(ClassifyPlay, ACardPastTheThirteenthEntryIsNotPartOfAFiveCardHand) {
    ClientTable table;
    PlayList play = Play("3d 4c 5h 6s 7d");
    play[20] = Card("8d");
    PatternRecord record;
    EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), record), PT_NONE);

    // Four in front and the fifth behind: the count of the first 13 entries decides, as before.
    play = Play("3d 4c 5h 6s");
    play[20] = Card("7d");
    EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), record), PT_NONE);
}

TEST(ClassifyPlay, IdsThatAreNoCardsFormNoFiveCardHand) {
    ClientTable table;
    HandList hand = Hand("3d 4c 5h 6s");
    hand[4] = 60;
    PatternRecord record;
    EXPECT_EQ(table.ClassifyPlay(kHandSize, hand.data(), record), PT_NONE);
}

TEST(ClassifyPlay, ShortListsAreReadOnlyAsFarAsTheyGo) {
    ClientTable table;
    const std::vector<int> five = test::Cards("3d 4c 5h 6s 7d");
    PatternRecord record;
    EXPECT_EQ(table.ClassifyPlay(5, five.data(), record), PT_STRAIGHT);
}

TEST(CardValues, RankPointsAndOrderOfSingles) {
    ClientTable table;
    struct Rank {
        int id, rank;
    };
    for (const Rank& r : {Rank{0, 1}, Rank{12, 13}, Rank{52, 15}, Rank{53, 16}, Rank{-1, 0}, Rank{54, 0}})
        EXPECT_EQ(table.GetCardRank(r.id), r.rank) << r.id;

    EXPECT_EQ(table.CompareCards(Card("2d"), Card("3d")), 1);
    EXPECT_EQ(table.CompareCards(Card("3d"), Card("3c")), -1);
    EXPECT_EQ(table.CompareCards(Card("2s"), Card("sj")), -1);
    EXPECT_EQ(table.CompareCards(Card("bj"), Card("sj")), 1);
    EXPECT_EQ(table.GetSingleValue(Card("Kh")), 4 * 11 + 2);

    const PlayList none = EmptyPlayList();
    EXPECT_EQ(table.GetHighestCard(none.data(), kPlayListSize), -1);
    const HandList mixed = Hand("3d 2s sj 4c");
    EXPECT_EQ(table.GetHighestCard(mixed.data(), kHandSize), CARD_SMALL_JOKER);
    EXPECT_EQ(table.GetHighestCard(mixed.data(), 2), Card("2s"));
    EXPECT_EQ(table.BeatsOrTiesHighest(Card("sj"), mixed.data(), kHandSize), 1);
    EXPECT_EQ(table.BeatsOrTiesHighest(Card("As"), mixed.data(), kHandSize), 0);
}

TEST(CardValues, HistogramFoldsAndIndices) {
    ClientTable table;
    Histogram hist{};
    const HandList jokers = Hand("sj bj Kd Kh");
    EXPECT_EQ(table.CardsToHistogram(jokers.data(), kHandSize, hist), 4);
    Histogram faces{};
    EXPECT_EQ(table.FoldToFaces(hist, faces), 4);
    EXPECT_EQ(faces[15], 1);
    EXPECT_EQ(faces[16], 1);
    EXPECT_EQ(faces[11], 2);
    EXPECT_EQ(faces[14], 0);
    EXPECT_EQ(table.GetHighestIndex(hist), 58);
    EXPECT_EQ(table.GetFirstIndex(hist, 1), 11);
    EXPECT_EQ(table.GetFirstIndex(hist, 0), 0);
    EXPECT_EQ(table.GetFirstIndex(Histogram{}, 1), 0);
    EXPECT_EQ(table.GetHighestIndex(Histogram{}), -1);

    // Ids that are no cards have no slot: nothing is counted, nothing is written outside the used slots.
    Histogram strays{};
    const int ids[] = {54, 60, 63, 100, -5, -1, 1000000};
    EXPECT_EQ(table.CardsToHistogram(ids, 7, strays), 0);
    EXPECT_EQ(strays, Histogram{});

    // Folding adds to what the face histogram holds already.
    EXPECT_EQ(table.FoldToFaces(hist, faces), 4);
    EXPECT_EQ(faces[11], 4);

    HandList long_list = Hand("3d 4d 5d 6d 7d 8d 9d Td Jd Qd Kd Ad 2d");
    EXPECT_EQ(table.CountCards(long_list.data()), 13);
    PlayList beyond = Play("3d 4d");
    beyond[13] = Card("5d");
    EXPECT_EQ(table.CountCards(beyond.data()), 2);
}

} // namespace
} // namespace rules
