// The order of a hand and the selection buttons: sort keys, the three sort modes with the selection
// following its cards, and raising by group size or suit.

#include "support_card_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cardtest::Card;
using cardtest::Cards;
using cardtest::Names;
using client::CardList;
using client::CCardArea;

namespace {

using Hand = std::vector<std::string>;

Hand OwnHand(const CCardArea& area, int pos = client::POS_BOTTOM) {
    CardList ids{};
    area.GetHandIds(pos, ids);
    return Names(ids);
}

TEST(CardSortKey, EveryCardHasItsOwnKeyWithSuitsInsideFaces) {
    struct Key {
        const char* card;
        int key;
    };
    // The keys fit 4 * face + suit, with D, C, H, S as 0 to 3 and a three as face 1: H9 gives 4 *
    // 7 + 2 = 30 and S2 gives 4 * 13 + 3 = 55. Both jokers lie above the suited cards.
    for (const Key& k : {Key{"D3", 4}, Key{"S3", 7}, Key{"H9", 30}, Key{"S2", 55}, Key{"SJ", 64}, Key{"BJ", 68}})
        EXPECT_EQ(CCardArea::GetCardSortKey(Card(k.card)), k.key) << k.card;
    // Distinct keys mean that no two different cards tie, so a sort by key has just one result.
    for (int a = 0; a < 54; ++a)
        for (int b = a + 1; b < 54; ++b)
            ASSERT_NE(CCardArea::GetCardSortKey(a), CCardArea::GetCardSortKey(b)) << a << " " << b;
    EXPECT_EQ(CCardArea::CompareCardsDescending(Card("S9"), Card("H9")), -1);
    // A result of -1 puts the first card ahead. D10 has key 32 and S9 has 31, so the face decides
    // before the suit.
    EXPECT_EQ(CCardArea::CompareCardsDescending(Card("D10"), Card("S9")), -1);
    EXPECT_EQ(CCardArea::CompareCardsDescending(Card("H9"), Card("SJ")), 1);
    EXPECT_EQ(CCardArea::CompareCardsDescending(Card("H9"), Card("H9")), 0);
}

struct SortCase {
    const char* name;
    int mode;
    Hand expected;
};

class SortModes : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortModes, OrdersTheHandAndKeepsTheSameCardsRaised) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    // Nine cards land in slots 2 to 10; the sort must stay inside them.
    area.SetHand(3, 9, Cards({"S5", "D7", "H9", "HK", "C7", "S9", "D9", "C8", "DJ"}));
    // HK and D7 start in slots 5 and 3; descending order moves them to 2 and 9, so the raised
    // state has to travel with the card and not stay with the slot.
    area.RaiseCards(3, Cards({"HK", "D7"}));

    area.SortByMode(3, GetParam().mode);
    EXPECT_EQ(OwnHand(area), GetParam().expected);
    EXPECT_EQ(area.FirstCardSlot(3), 2);
    EXPECT_EQ(area.LastCardSlot(3), 10);
    for (int k = 0; k < client::kHandSlots; ++k) {
        const client::CardSlot& slot = area.HeldSlots(3)[k];
        const bool shouldRise = slot.present && (slot.id == Card("HK") || slot.id == Card("D7"));
        EXPECT_EQ(slot.raised, shouldRise ? 1 : 0) << k;
        EXPECT_EQ(slot.y, shouldRise ? 0 : 14) << k;
    }
}

// Grouping puts larger groups first and sorts by descending key among groups of one size: three
// nines, two sevens, then the single cards from HK down to S5.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, SortModes,
    ::testing::Values(SortCase{"Descending", 0, {"HK", "DJ", "S9", "H9", "D9", "C8", "C7", "D7", "S5"}},
                      SortCase{"Ascending", 1, {"S5", "D7", "C7", "C8", "D9", "H9", "S9", "DJ", "HK"}},
                      SortCase{"ByGroup", 2, {"S9", "H9", "D9", "C7", "D7", "HK", "DJ", "C8", "S5"}},
                      // Not a mode: the hand stays as dealt.
                      SortCase{"Unknown", 7, {"S5", "D7", "H9", "HK", "C7", "S9", "D9", "C8", "DJ"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SortModes, GroupsFourOfAKindFirstAndLosesNoJoker) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"D5", "SJ", "C6", "H5", "BJ", "S5", "C5", "H6", "D10"});
    // The four fives come first despite their low face, then the pair of sixes. Each joker counts
    // as a single card, and both rank above D10 there.
    area.SortByMode(3, 2);
    EXPECT_EQ(OwnHand(area), (Hand{"S5", "H5", "C5", "D5", "H6", "C6", "BJ", "SJ", "D10"}));
}

TEST(SortModes, TheOwnHandFollowsTheSettingAndTheOthersAlwaysDescend) {
    seattest::SeatApp app;
    int sortFlag = 1;
    // The setting is a callback read at sort time, so changing sortFlag later affects the same
    // area without rebuilding it.
    CCardArea area(app, nullptr, {.sortFlag = [&] { return sortFlag; }});
    area.ResetHandLayout();
    const CardList cards = Cards({"S5", "HK", "D7", "C9"});
    area.SetHand(3, 4, cards);
    area.SetHand(0, 4, cards);

    area.SortHand(3);
    area.SortHand(0);
    // Ascending puts the lowest card at the leftmost own slot.
    EXPECT_EQ(area.HeldSlots(3)[area.FirstCardSlot(3)].id, Card("S5"));
    EXPECT_EQ(OwnHand(area, 0), (Hand{"HK", "C9", "D7", "S5"}));

    // A value the setting cannot have leaves the hand as it is.
    sortFlag = 3;
    // The hand is dealt again, because the earlier sort has already changed its order.
    area.SetHand(3, 4, cards);
    area.SortHand(3);
    EXPECT_EQ(OwnHand(area), (Hand{"S5", "HK", "D7", "C9"}));
    sortFlag = 0;
    area.SortHand(3);
    EXPECT_EQ(OwnHand(area), (Hand{"HK", "C9", "D7", "S5"}));

    CCardArea unset(app); // no setting given: descending
    unset.ResetHandLayout();
    unset.SetHand(3, 4, cards);
    unset.SortHand(3);
    EXPECT_EQ(OwnHand(unset), (Hand{"HK", "C9", "D7", "S5"}));
    unset.SetHand(1, 0, Cards({}));
    unset.SortHand(1); // an empty hand is left alone
    EXPECT_EQ(unset.CountCards(1), 0);
}

struct CountCase {
    int n;
    int raised;
    Hand names;
};

TEST(SelectByCount, RaisesFacesHeldExactlyThatOften) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    // The count must match exactly: 2 raises the sevens but no two of the three nines. A joker is
    // a group of one.
    for (const CountCase& c : {CountCase{2, 2, {"C7", "D7"}}, CountCase{3, 3, {"S9", "H9", "D9"}},
                               CountCase{1, 3, {"HK", "S5", "SJ"}}, CountCase{4, 0, {}}}) {
        cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7", "D7", "HK", "S5", "SJ"});
        EXPECT_EQ(area.SelectByCount(3, c.n), c.raised) << c.n;
        EXPECT_EQ(cardtest::RaisedNames(area), c.names) << c.n;
    }

    // Cards of other groups keep their state; a joker is lowered by any count but one.
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7", "D7", "SJ"});
    area.RaiseCards(3, Cards({"S9", "SJ"}));
    // The result counts the two sevens raised by this call, not S9, which was up before.
    EXPECT_EQ(area.SelectByCount(3, 2), 2);
    EXPECT_EQ(cardtest::RaisedNames(area), (Hand{"S9", "C7", "D7"}));
}

TEST(CardAreaSelection, RaisesBySuitListOrAllAndLowersAgain) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "H7", "D7", "HK"});

    EXPECT_EQ(area.RaiseSuit(3, 2), 3);
    EXPECT_EQ(cardtest::RaisedNames(area), (Hand{"H9", "H7", "HK"}));
    EXPECT_EQ(area.RaiseSuit(3, 1), 0);

    // RaiseCards leaves up just the listed cards that are held, so the hearts are down and CA is
    // ignored; RaiseListed then adds HK without lowering the others.
    area.RaiseCards(3, Cards({"S9", "D7", "CA"}));
    EXPECT_EQ(cardtest::RaisedNames(area), (Hand{"S9", "D7"}));
    area.RaiseListed(3, Cards({"HK"}));
    EXPECT_EQ(cardtest::RaisedNames(area), (Hand{"S9", "D7", "HK"}));

    // The second argument is the state to set: 1 raises all six cards and 0 lowers them.
    area.ClearSelection(3, 1);
    EXPECT_EQ(cardtest::RaisedNames(area).size(), 6u);
    EXPECT_EQ(area.HeldSlots(3)[2].y, 0);
    area.ClearSelection(3, 0);
    EXPECT_TRUE(cardtest::RaisedNames(area).empty());
    EXPECT_EQ(area.HeldSlots(3)[2].y, 14);

    // Only the own cards move when raised.
    area.SetHand(0, 2, Cards({"S9", "H9"}));
    area.SetCardRaised(0, 5, 1);
    EXPECT_EQ(area.IsCardRaised(0, 5), 1);
    // Slot 5 stays at 5 * 12 = 60 although its raised flag is set.
    EXPECT_EQ(area.HeldSlots(0)[5].y, 60);
}

} // namespace
