// A second look at the card values, the pattern types with their strengths, the comparison and the legal
// plays, with every expected figure worked out by hand from the game's rules rather than from the code.

#include "support_cards.h"
#include "support_client_table.h"

#include <gtest/gtest.h>

namespace rules {
namespace {

using test::ClientTable;
using test::Hand;
using test::Play;

struct CardCase {
    int id;
    int suit;
    int face;
    int rank;
    int points;
};

TEST(CrossCheckCards, SuitFaceRankAndPoints) {
    const CardCase cases[] = {
        {0, 0, 1, 1, 0}, // diamond 3: the lowest card
        {1, 0, 2, 2, 0}, // diamond 4
        {3, 0, 4, 4, 5}, // a "6" carries 5 points
        {8, 0, 9, 9, 10}, // a "J" carries 10
        {11, 0, 12, 12, 10}, // an "A" carries 10
        {12, 0, 13, 13, 0}, // diamond 2: the highest face
        {13, 1, 1, 1, 0}, // club 3: suits follow in blocks of 13
        {36, 2, 11, 11, 0}, // heart K, the banker's card
        {49, 3, 11, 11, 0}, // spade K
        {52, 4, 1, 15, 0}, // small joker: face 1 but rank above every face
        {53, 4, 2, 16, 0}, // big joker
        {-1, -1, 0, 0, 0}, // no card
        {54, -1, 0, 0, 0}, // past the deck: no card
    };
    const ClientTable table;
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CardSuitOf(c.id), c.suit);
        EXPECT_EQ(CardFaceOf(c.id), c.face);
        EXPECT_EQ(table.GetCardRank(c.id), c.rank);
        EXPECT_EQ(table.GetCardPoints(c.id), c.points);
    }
}

TEST(CrossCheckCards, HistogramsFoldsAndHighestCard) {
    const ClientTable table;
    // Diamond 3, club 3, heart K and both jokers, scattered between empty places.
    const int list[8] = {36, -1, 53, 0, -1, 52, 13, -1};
    Histogram hist{};
    EXPECT_EQ(table.CardsToHistogram(list, 8, hist), 5);
    // A card sits at suit x 14 + face; the jokers at 57 and 58.
    for (int slot : {1, 15, 39, 57, 58})
        EXPECT_EQ(hist[static_cast<std::size_t>(slot)], 1) << slot;
    EXPECT_EQ(table.CountHistogram(hist), 5);
    EXPECT_EQ(table.CountDistinctSlots(hist), 5);
    EXPECT_EQ(table.FirstSlot(hist), 1);
    EXPECT_EQ(table.GetHighestIndex(hist), 58);
    EXPECT_EQ(table.GetFirstIndex(hist, 1), 1);
    EXPECT_EQ(table.GetFirstIndex(hist, 0), 0);
    EXPECT_EQ(table.GetFirstIndex(Histogram{}, 1), 0);

    // Two 3s of different suits make one face with two copies; the jokers fold to 15 and 16.
    Histogram faces{};
    EXPECT_EQ(table.FoldToFaces(hist, faces), 5);
    EXPECT_EQ(faces[1], 2);
    EXPECT_EQ(faces[11], 1);
    EXPECT_EQ(faces[14], 0);
    EXPECT_EQ(faces[15], 1);
    EXPECT_EQ(faces[16], 1);
    EXPECT_EQ(table.CountDistinctFaces(faces), 4);

    // Back to ids in suit-then-face order.
    int sorted[8];
    EXPECT_EQ(table.CardsInSlotOrder(hist, list, 8, sorted), 5);
    const int expected[8] = {0, 13, 36, 52, 53, -1, -1, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sorted[i], expected[i]) << i;

    // Singles rank by face, then suit, then the small and the big joker.
    EXPECT_EQ(table.GetHighestCard(list, 8), 53);
    const int noJokers[4] = {-1, 23, 36, 10}; // club K, heart K, diamond K
    EXPECT_EQ(table.GetHighestCard(noJokers, 4), 36);
    const int none[3] = {-1, -1, -1};
    EXPECT_EQ(table.GetHighestCard(none, 3), -1);
    EXPECT_EQ(table.CompareCards(12, 0), 1);
    EXPECT_EQ(table.CompareCards(0, 13), -1);
    EXPECT_EQ(table.CompareCards(52, 12), 1);
    // A hand counts only its first 13 places.
    int longList[20];
    FillNoCards(longList, 20);
    longList[0] = 5;
    longList[13] = 6;
    EXPECT_EQ(table.CountCards(longList), 1);
}

struct ClassCase {
    const char* cards;
    int type;
    int value;
};

// Singles are worth 4 x face + suit; pairs and triples their face; straights, flushes and straight flushes
// the highest face x 10 + suit without the "A" and the "2"; full houses the face of the three, four plus
// one the face of the four.
const ClassCase kClassCases[] = {
    {"3d", PT_SINGLE, 4},
    {"Kh", PT_SINGLE, 46},
    {"2s", PT_SINGLE, 55},
    {"sj", PT_SINGLE, 64},
    {"bj", PT_SINGLE, 68},
    {"Ks Kh", PT_PAIR, 11},
    {"sj bj", PT_NONE, 0}, // two jokers are two faces, not a pair
    {"Kh Qh", PT_NONE, 0},
    {"7d 7c 7s", PT_TRIPLE, 5},
    {"7d 7c 7h 7s", PT_NONE, 0}, // no four-card pattern
    {"3d 4c 5h 6s 7d", PT_STRAIGHT, 50},
    {"8d 9c Th Js Qd", PT_STRAIGHT, 100},
    {"9d Tc Jh Qs Kd", PT_STRAIGHT, 110},
    {"Td Jc Qh Ks Ad", PT_STRAIGHT, 113}, // the "A" on top leaves the "K" to rank it
    {"Jd Qc Kh Ad 2c", PT_NONE, 0}, // a "2" never joins a run
    {"Ad 2c 3h 4s 5d", PT_NONE, 0}, // nor stands below the "3"
    {"4d 5d 6d 7d sj", PT_NONE, 0}, // a joker makes neither a straight nor a flush
    {"3h 5h 7h Ah 2h", PT_FLUSH, 52},
    {"4h 6h 8h Th Kh", PT_FLUSH, 112},
    {"4s 5s 6s 7s 8s", PT_STRAIGHT_FLUSH, 63},
    {"Ts Js Qs Ks As", PT_STRAIGHT_FLUSH, 113},
    {"Kd Kc Kh 4d 4c", PT_FULL_HOUSE, 11},
    {"Kd Kc Kh sj bj", PT_NONE, 0}, // the jokers are no pair
    {"9d 9c 9h 9s 3d", PT_FOUR_PLUS_ONE, 7},
    {"9d 9c 9h 9s bj", PT_FOUR_PLUS_ONE, 7}, // a joker may be the one
    {"3d 5c 7h 9s Jd", PT_NONE, 0},
    {"3d 4c 5h 6s 7d 8c", PT_NONE, 0}, // six cards are no pattern, even in a run
};

TEST(CrossCheckPatterns, TypeAndValueOnTheClientsAndTheServersLists) {
    const ClientTable table;
    for (const ClassCase& c : kClassCases) {
        SCOPED_TRACE(c.cards);
        PatternRecord client;
        EXPECT_EQ(table.ClassifyPlay(kHandSize, Hand(c.cards).data(), client), c.type);
        EXPECT_EQ(client.type, c.type);
        if (c.type != PT_NONE) {
            EXPECT_EQ(client.value, c.value);
        }
        PatternRecord server;
        EXPECT_EQ(table.ClassifyPlay(kPlayListSize, Play(c.cards).data(), server), c.type);
        EXPECT_EQ(server.value, client.value);
        EXPECT_EQ(server.wild, 0);
    }
}

TEST(CrossCheckPatterns, AFiveCardHandMustBeFiveCardsWhereverTheyLie) {
    const ClientTable table;
    // A straight at the front and a sixth card far down the server's list: six cards, no pattern.
    PlayList play = Play("3d 4c 5h 6s 7d");
    play[20] = 5; // diamond 8
    PatternRecord record;
    EXPECT_EQ(table.ClassifyPlay(kPlayListSize, play.data(), record), PT_NONE);
    // Empty places in front of the cards change nothing for a straight.
    PlayList spaced = EmptyPlayList();
    const int ids[5] = {0, 14, 28, 42, 4};
    for (int i = 0; i < 5; ++i)
        spaced[static_cast<std::size_t>(2 * i)] = ids[i];
    EXPECT_EQ(table.ClassifyPlay(kPlayListSize, spaced.data(), record), PT_STRAIGHT);
    EXPECT_EQ(record.value, 50);
}

struct CompareCase {
    const char* newCards;
    const char* oldCards;
    int result;
};

const CompareCase kCompareCases[] = {
    // Singles: 4 x face + suit.
    {"2d", "Ad", 1},
    {"3s", "3h", 1},
    {"Kd", "Kc", -1},
    {"sj", "2s", 1},
    {"bj", "sj", 1},
    {"4d", "4d", 0},
    // Pairs of one face: the pair with the higher slot (suit first) wins.
    {"Ks Kd", "Kh Kc", 1},
    {"Kh Kc", "Kd Ks", -1},
    {"Ac Ad", "Ks Kh", 1},
    {"Kd Kc", "Kd Kc", 0},
    // Triples by face alone.
    {"4d 4c 4h", "3d 3c 3s", 1},
    {"3d 3c 3s", "4d 4c 4h", -1},
    // Different card counts, or kinds that never meet.
    {"Kd Kc", "Ks", -2},
    {"4d 4c 4h", "Kd Kc", -2},
    {"Kd Kc", "4d 5c 6h 7s 8d", -2},
    {"7d 7c 7h 7s", "3d 3c 3h 3s", -2},
    {"4d 5c 6h 7s 8d", "3d 5c 7h 9s Jd", -2}, // nothing to beat
    // The five-card kinds rank straight < flush < full house < four plus one < straight flush, whatever
    // their values and type numbers say.
    {"3h 5h 7h Ah 2h", "Td Jc Qh Ks Ad", 1},
    {"Td Jc Qh Ks Ad", "3h 5h 7h Ah 2h", -1},
    {"4d 4c 4h 3d 3c", "3h 5h 7h Ah 2h", 1},
    {"3h 5h 7h Ah 2h", "4d 4c 4h 3d 3c", -1},
    {"3d 3c 3h 3s 4d", "Kd Kc Kh Ad Ac", 1},
    {"Kd Kc Kh Ad Ac", "3d 3c 3h 3s 4d", -1},
    {"3d 4d 5d 6d 7d", "Ad Ac Ah As Kd", 1},
    {"Ad Ac Ah As Kd", "3d 4d 5d 6d 7d", -1},
    {"3d 4d 5d 6d 7d", "4d 5c 6h 7s 8d", 1},
    // Straights by value; an "A" on top ties the straight below it that holds the same "K".
    {"9d Tc Jh Qs Kd", "8d 9c Th Js Qd", 1},
    {"Td Jc Qh Kc Ad", "9d Tc Jh Qs Kd", 1},
    {"Th Jd Qc Kd Ac", "9c Th Jd Qc Kd", 0},
    // Flushes: the highest slot, so a higher suit beats higher faces.
    {"3s 4s 5s 6s 8s", "9h Jh Qh Kh Ah", 1},
    {"9h Jh Qh Kh Ah", "3s 4s 5s 6s 8s", -1},
    {"3h 5h 7h Ah 2h", "4h 6h 8h Th Kh", 1}, // same suit: the "2" is the higher slot though the value is lower
    {"4h 6h 8h Th Kh", "4h 6h 8h Th Kh", -1}, // an equal flush never wins
    // Full houses and four plus one by the face of the group.
    {"4d 4c 4h 2d 2c", "3d 3c 3h Ad Ac", 1},
    {"4d 4c 4h 4s 3d", "3d 3c 3h 3s 2s", 1},
    {"3d 3c 3h 3s 2s", "4d 4c 4h 4s 3d", -1},
    // Straight flushes by value, then by the highest slot.
    {"4s 5s 6s 7s 8s", "3h 4h 5h 6h 7h", 1},
    {"Ts Js Qs Ks As", "9s Ts Js Qs Ks", 1},
    {"9s Ts Js Qs Ks", "Ts Js Qs Ks As", -1},
    // Five cards of no kind against a five-card hand lose on value.
    {"3d 5c 7h 9s Jd", "9d Tc Jh Qs Kd", -1},
    {"3d 5c 7h 9s Jd", "4s 5s 6s 7s 8s", -1},
};

TEST(CrossCheckPatterns, ComparisonOfANewPlayWithTheLastOne) {
    const ClientTable table;
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(std::string(c.newCards) + " against " + c.oldCards);
        for (const int n : {kHandSize, kPlayListSize}) {
            const PlayList newCards = Play(c.newCards);
            const PlayList oldCards = Play(c.oldCards);
            PatternRecord newRecord;
            PatternRecord oldRecord;
            table.ClassifyPlay(n, newCards.data(), newRecord);
            table.ClassifyPlay(n, oldCards.data(), oldRecord);
            EXPECT_EQ(table.ComparePatterns(n, newCards.data(), newRecord, oldCards.data(), oldRecord), c.result) << n;
        }
    }
}

class CrossCheckValidate : public ::testing::Test {
protected:
    // 1 when the table takes the play; the output list holds the play or, when refused, only -1.
    int Validate(const char* cards, int declared, int count = -1) {
        const PlayList play = Play(cards);
        PlayList out;
        out.fill(77);
        const int n = count >= 0 ? count : CountValidCards(play.data(), kPlayListSize);
        const int ok = m_table.ValidatePlay(0, play.data(), n, declared, out.data());
        EXPECT_EQ(out, ok ? play : EmptyPlayList()) << cards;
        return ok;
    }

    ClientTable m_table;
};

TEST_F(CrossCheckValidate, TheFirstLeadOfTheGameShowsTheDiamondFour) {
    m_table.SetBout(1);
    EXPECT_EQ(Validate("5d", PT_SINGLE), 0);
    EXPECT_EQ(Validate("4c 4d", PT_PAIR, 1), 0); // the four must be among the counted cards
    EXPECT_EQ(m_table.Card1Played(), 0);
    EXPECT_EQ(Validate("4c 4d", PT_PAIR), 1);
    EXPECT_EQ(m_table.Card1Played(), 1);
    // Later leads of the bout are free.
    EXPECT_EQ(Validate("5d", PT_SINGLE), 1);
}

TEST_F(CrossCheckValidate, LaterBoutsLeadFreelyAndAPlayToBeatMustBeBeaten) {
    m_table.SetBout(2);
    EXPECT_EQ(Validate("5d", PT_SINGLE), 1);
    m_table.SetPlayToBeat(Play("9d"));
    EXPECT_EQ(Validate("8s", PT_SINGLE), 0);
    EXPECT_EQ(Validate("9d", PT_SINGLE), 0); // equal is not enough
    EXPECT_EQ(Validate("9c", PT_SINGLE), 1);
    EXPECT_EQ(Validate("Td Tc", PT_PAIR), 0);
    m_table.SetPlayToBeat(Play("3h 5h 7h Ah 2h"));
    EXPECT_EQ(Validate("4d 4c 4h 3d 3c", PT_FULL_HOUSE), 1);
    EXPECT_EQ(Validate("Td Jc Qh Ks Ad", PT_STRAIGHT), 0);
}

TEST_F(CrossCheckValidate, TheDeclaredTypeMustBeTheCardsOwn) {
    m_table.SetBout(2);
    EXPECT_EQ(Validate("Kd Kc", PT_SINGLE), 0);
    EXPECT_EQ(Validate("3d 5c 7h 9s Jd", PT_NONE), 0);
    EXPECT_EQ(Validate("4s 5s 6s 7s 8s", PT_STRAIGHT), 0); // it is a straight flush
    EXPECT_EQ(Validate("4s 5s 6s 7s 8s", PT_STRAIGHT_FLUSH), 1);
}

} // namespace
} // namespace rules
