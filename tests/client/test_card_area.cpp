// The card area's hands: where cards are placed, what the hand reports, the table's geometry, the played
// cards, and which own card a click lands on.

#include "support_card_area.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using cardtest::Card;
using cardtest::Cards;
using cardtest::Names;
using client::CardList;
using client::CCardArea;

namespace {

std::vector<int> PresentSlots(const CCardArea& area, int pos) {
    std::vector<int> present;
    for (int k = 0; k < client::kHandSlots; ++k)
        if (area.HeldSlots(pos)[k].present)
            present.push_back(k);
    return present;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int k = first; k <= last; ++k)
        v.push_back(k);
    return v;
}

// Ids run from 4 upward and stay distinct; the unused rest is -1, which ends the list. For n = 3
// the list starts 4, 5, 6, -1.
CardList FirstCards(int n) {
    CardList list{};
    list.fill(-1);
    for (int i = 0; i < n; ++i)
        list[i] = 4 + i;
    return list;
}

struct Placement {
    int pos;
    int count; // what the caller passes
    int listed; // cards really in the list
    int first;
    int last;
};

class HandPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(HandPlacement, CentresTheListedCards) {
    const Placement p = GetParam();
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    area.SetHand(p.pos, p.count, FirstCards(p.listed));
    EXPECT_EQ(PresentSlots(area, p.pos), Range(p.first, p.last));
    EXPECT_EQ(area.CountCards(p.pos), p.listed);
    EXPECT_EQ(area.FirstCardSlot(p.pos), p.first);
    EXPECT_EQ(area.LastCardSlot(p.pos), p.last);
}

// The starts match (13 - count) / 2 rounded down: 10 cards start at slot 1 and 12 at slot 0. If
// the list would then run past slot 12, the start moves back to 13 - listed. With count 3 and 10
// cards listed, slot 5 is too late, so the hand starts at 3.
INSTANTIATE_TEST_SUITE_P(Counts, HandPlacement,
                         ::testing::Values(Placement{3, 10, 10, 1, 10}, Placement{0, 1, 1, 6, 6},
                                           Placement{3, 13, 13, 0, 12}, Placement{2, 12, 12, 0, 11},
                                           Placement{3, 5, 5, 4, 8},
                                           // A count below the cards listed must not run past slot 12.
                                           Placement{3, 1, 13, 0, 12}, Placement{3, 3, 10, 3, 12}));

TEST(CardAreaHand, ReplacingAHandForgetsItsOldCardsAndSelection) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7", "D7"});
    // A second argument of 1 raises the whole hand instead of lowering it, so there is a selection
    // for the new hand to forget.
    area.ClearSelection(3, 1);
    // Two cards start at slot (13 - 2) / 2 = 5, so the new hand lies in slots 5 and 6, and slots 0
    // to 4 must be emptied.
    area.SetHand(3, 2, Cards({"HK", "S5"}));

    EXPECT_EQ(cardtest::RaisedNames(area), std::vector<std::string>{});
    EXPECT_EQ(area.HeldSlots(3)[5].y, 14);
    // Slot 0 held the 9 of spades and is empty now: no search may find it there, in either direction.
    EXPECT_EQ(area.FindCardSlot(3, Card("S9")), -1);
    EXPECT_EQ(area.FindCardSlotFrom(3, Card("S9")), -1);
    EXPECT_EQ(area.FindCardSlot(3, Card("HK")), 5);
    EXPECT_EQ(area.FindCardSlotFrom(3, Card("S5")), 6);
    CardList ids{};
    EXPECT_EQ(area.GetHandIds(3, ids), 2);
    EXPECT_EQ(Names(ids), (std::vector<std::string>{"HK", "S5"}));
}

TEST(CardAreaHand, ReportsTheHandByFaceSuitGroupAndSelection) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7", "D7", "HK", "S5", "SJ", "BJ"});
    area.SetCardRaised(3, 1, 1);
    area.SetCardRaised(3, 4, 1);
    area.SetCardRaised(3, 7, 1);

    // Raised slots 1, 4 and 7 hold H9, D7 and SJ. The results are packed from index 0 in slot
    // order, with -1 after the last card.
    CardList out{};
    EXPECT_EQ(area.GetSelectedCards(3, out), 3);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"H9", "D7", "SJ"}));
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(area.GetUnselectedCards(3, out), 6);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"S9", "D9", "C7", "HK", "S5", "BJ"}));
    EXPECT_EQ(area.IsCardRaised(3, 1), 1);
    EXPECT_EQ(area.IsCardRaised(3, 0), 0);

    // The jokers' ids fall on the faces of a "3" and a "4"; a face count must not take them for those.
    EXPECT_EQ(area.CountFace(3, 7), 3);
    // Face numbers here are the rank less 2, so 7 asks for nines, 5 for sevens, and 1 and 2 for
    // threes and fours.
    EXPECT_EQ(area.CountFace(3, 5), 2);
    EXPECT_EQ(area.CountFace(3, 1), 0);
    EXPECT_EQ(area.CountFace(3, 2), 0);
    // Suit 0 is diamonds (D9, D7) and suit 3 is spades (S9, S5). The jokers form suit 4 and are
    // counted in neither of the other two.
    EXPECT_EQ(area.CountSuit(3, 0), 2);
    EXPECT_EQ(area.CountSuit(3, 3), 2);
    EXPECT_EQ(area.CountSuit(3, 4), 2);
    EXPECT_EQ(area.GroupSize(3, Card("D9")), 3);
    EXPECT_EQ(area.GroupSize(3, Card("C7")), 2);
    EXPECT_EQ(area.GroupSize(3, Card("SJ")), 1);
    EXPECT_EQ(area.GroupSize(3, Card("HA")), 0); // not held: none of its face either
}

TEST(CardAreaHand, HiddenHandsAndWhatAPlayLeaves) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    CardList zeros{};
    zeros.fill(-1);
    for (int i = 0; i < 13; ++i)
        zeros[i] = 0;
    area.SetHand(0, 13, zeros);
    area.SetHandHidden(0, 1);
    EXPECT_EQ(area.IsHandFaceUp(0), 0);

    CardList out{};
    // The result holds as many 0 ids as cards remain: 13 held less 5 played leaves 8, followed by
    // -1. The played faces need not match the held ids, which are placeholders.
    EXPECT_EQ(area.MakeHiddenHand(0, Cards({"D5", "D6", "D7", "D8", "D9"}), out), 8);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 8);
    EXPECT_EQ(out[8], -1);
    // More played than held gives no hand rather than a negative count.
    area.SetHand(2, 1, Cards({"D5"}));
    EXPECT_EQ(area.MakeHiddenHand(2, Cards({"D5", "D6", "D7"}), out), 0);
    EXPECT_EQ(out[0], -1);

    // An onlooker's placeholders become the real cards in place, present flags untouched.
    area.SetHand(0, 5, Cards({"D3", "D3", "D3", "D3", "D3"}));
    // Three ids fill slots 4 to 6 of a five-card hand. Slot 7 finds no id left and gets -1 yet
    // stays present, so the present flag alone does not guarantee a real card id.
    area.ReplaceHandIds(0, Cards({"C4", "C5", "C6"}));
    EXPECT_EQ(PresentSlots(area, 0), Range(4, 8));
    EXPECT_EQ(area.HeldSlots(0)[4].id, Card("C4"));
    EXPECT_EQ(area.HeldSlots(0)[6].id, Card("C6"));
    EXPECT_EQ(area.HeldSlots(0)[7].id, -1);
    area.SetHandHidden(0, 0);
    EXPECT_EQ(area.IsHandFaceUp(0), 1);
    area.SetHand(1, 0, Cards({}));
    EXPECT_EQ(area.IsHandFaceUp(1), 0);
    area.ReplaceHandIds(1, Cards({"C4"})); // an empty hand stays empty
    EXPECT_EQ(area.CountCards(1), 0);

    // The hand without the played cards keeps each card at its slot.
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7"});
    // HA is not held and is ignored. The result has holes, so a reader must not stop at the first
    // -1: D9 still follows at index 2.
    EXPECT_EQ(area.HandWithout(3, out, Cards({"H9", "C7", "HA"})), 2);
    EXPECT_EQ(out[0], Card("S9"));
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], Card("D9"));
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(out[4], -1);
}

TEST(CardAreaLayout, SlotOffsetsOfEveryPosition) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    area.ResetPlayedLayout();
    struct Offset {
        int pos, slot, x, y;
    };
    // Held cards are 12 px apart at positions 0 to 2 and 15 px apart in the own hand (12 * 15 =
    // 180). Positions 1 and 2 count backwards, from 144 down to 0. The own cards rest at y 14,
    // which leaves room to raise them.
    for (const Offset& o : {Offset{0, 0, 0, 0}, Offset{0, 12, 0, 144}, Offset{1, 0, 144, 0}, Offset{1, 12, 0, 0},
                            Offset{2, 0, 0, 144}, Offset{2, 12, 0, 0}, Offset{3, 0, 0, 14}, Offset{3, 12, 180, 14}}) {
        EXPECT_EQ(area.HeldSlots(o.pos)[o.slot].x, o.x) << o.pos << "/" << o.slot;
        EXPECT_EQ(area.HeldSlots(o.pos)[o.slot].y, o.y) << o.pos << "/" << o.slot;
    }
    // Played cards are 14 px apart, so twelve steps make 168; position 2 runs the other way, with
    // slot 0 at the right.
    for (const Offset& o :
         {Offset{0, 12, 168, 0}, Offset{1, 3, 42, 0}, Offset{2, 0, 168, 0}, Offset{2, 12, 0, 0}, Offset{3, 1, 14, 0}}) {
        EXPECT_EQ(area.PlayedSlots(o.pos)[o.slot].x, o.x) << o.pos << "/" << o.slot;
        EXPECT_EQ(area.PlayedSlots(o.pos)[o.slot].y, o.y) << o.pos << "/" << o.slot;
    }
    for (int k = 0; k < client::kHandSlots; ++k) {
        EXPECT_EQ(area.HeldSlots(3)[k].clickable, 1);
        EXPECT_EQ(area.HeldSlots(3)[k].faceUp, 1);
        EXPECT_EQ(area.HeldSlots(0)[k].clickable, 0);
        EXPECT_EQ(area.PlayedSlots(2)[k].faceUp, 1);
        EXPECT_EQ(area.PlayedSlots(2)[k].id, -1);
    }
}

TEST(CardAreaLayout, AnOnlookerSeesTheOwnPlaceFaceDown) {
    seattest::SeatApp app({.chair = 1, .lookOn = 1});
    CCardArea area(app);
    area.ResetHandLayout();
    // Looking on turns the own cards face down but leaves them marked as clickable.
    EXPECT_EQ(area.HeldSlots(3)[0].faceUp, 0);
    EXPECT_EQ(area.HeldSlots(3)[0].clickable, 1);
}

struct AreaRect {
    int pos;
    QRect held;
    QRect played;
};

TEST(CardAreaLayout, AreaRectanglesFollowTheViewSize) {
    seattest::SeatApp app;
    CCardArea area(app);
    EXPECT_EQ(area.GetHandRect(4), QRect());

    framework::CGameTableView view(app, nullptr);
    area.SetTableView(&view);
    // Odd sizes: the halves are cut toward zero (400 and 300).
    view.OnSize(framework::SIZE_RESTORED, 801, 601);
    const auto ltrb = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    // The own hand is 12 * 15 + 71 = 251 wide and 96 + 14 = 110 high, the 14 being room for a
    // raised card. Around x 400 it starts at 400 - 125 = 275, and its bottom is 24 px above the
    // view's edge, at 601 - 24 = 577. A played row is 12 * 14 + 71 = 239 wide.
    for (const AreaRect& a : {AreaRect{0, ltrb(24, 153, 92, 347), ltrb(102, 202, 341, 298)},
                              AreaRect{1, ltrb(303, 24, 497, 92), ltrb(281, 102, 520, 198)},
                              AreaRect{2, ltrb(709, 153, 777, 347), ltrb(460, 202, 699, 298)},
                              AreaRect{3, ltrb(275, 467, 526, 577), ltrb(281, 349, 520, 445)}}) {
        EXPECT_EQ(area.GetHandRect(a.pos), a.held) << a.pos;
        EXPECT_EQ(area.GetPlayedRect(a.pos), a.played) << a.pos;
    }
    EXPECT_EQ(area.GetOverlayRect(), QRect(269, 447, 262, 29));
}

TEST(CardAreaPlayed, PlacesPlaysFromTheEdgeOrCentredAndBoundsThem) {
    seattest::SeatApp app;
    CCardArea area(app);
    framework::CGameTableView view(app, nullptr);
    area.SetTableView(&view);
    view.OnSize(framework::SIZE_RESTORED, 800, 600);
    area.ResetPlayedLayout();
    const CardList three = Cards({"D5", "C5", "H5"});
    for (int pos = 0; pos < 4; ++pos)
        area.SetPlayedCards(pos, 3, three);
    const auto first = [&](int pos) {
        for (int k = 0; k < 13; ++k)
            if (area.PlayedSlots(pos)[k].present)
                return k;
        return -1;
    };
    // Plays at the two sides start at slot 0, while positions 1 and 3 are centred like a hand: (13
    // - 3) / 2 = 5.
    EXPECT_EQ(first(0), 0);
    EXPECT_EQ(first(2), 0);
    EXPECT_EQ(first(1), 5);
    EXPECT_EQ(first(3), 5);
    EXPECT_EQ(area.CountPlayed(3), 3);
    EXPECT_EQ(area.PlayedSlots(3)[6].id, Card("C5"));

    // The right-hand row runs leftward from x 168: slots 0 to 2 lie at 168, 154 and 140.
    const QRect right = area.GetPlayedRect(2);
    EXPECT_EQ(area.GetPlayedBounds(2), QRect(right.left() + 140, right.top(), 28 + 71, 96));
    // Slots 5 to 7 begin at 5 * 14 = 70; two steps of 14 plus a card width of 71 give 99.
    const QRect own = area.GetPlayedRect(3);
    EXPECT_EQ(area.GetPlayedBounds(3), QRect(own.left() + 70, own.top(), 28 + 71, 96));
    area.ClearPlayed(3);
    EXPECT_EQ(area.CountPlayed(3), 0);
    EXPECT_TRUE(area.GetPlayedBounds(3).isEmpty());

    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "H9"});
    area.SetCardRaised(3, 1, 1);
    const QRect held = area.GetHandRect(3);
    // The raised card starts at y 0 and the lowered one ends at 14 + 96, so the bounds are 110
    // high.
    EXPECT_EQ(area.GetHandBounds(3), QRect(held.left(), held.top(), 15 + 71, 14 + 96));
}

using CardAreaOnView = cardtest::AreaOnView;

TEST_F(CardAreaOnView, ErasingRepaintsWhereThePlayLayAndLeavesTheGivenPosition) {
    for (int pos = 0; pos < 4; ++pos)
        area.SetPlayedCards(pos, 2, Cards({"D5", "C5"}));
    // The bounds are read before clearing, because a position without cards reports an empty
    // rectangle.
    const QRect left = area.GetPlayedBounds(0);
    const QRect right = area.GetPlayedBounds(2);
    area.SetPlayedCards(1, 0, Cards({}));

    area.ClearOtherPlayed(3);
    EXPECT_EQ(area.CountPlayed(0), 0);
    EXPECT_EQ(area.CountPlayed(2), 0);
    EXPECT_EQ(area.CountPlayed(3), 2);
    // The empty top position has nothing to repaint.
    EXPECT_EQ(view.painted, (std::vector<QRect>{left, right}));

    view.painted.clear();
    area.ErasePlayed(0);
    EXPECT_TRUE(view.painted.empty());
}

TEST(CardAreaHitTest, FindsTheTopmostOwnCardUnderThePoint) {
    seattest::SeatApp app;
    CCardArea area(app);
    EXPECT_EQ(area.HitTestCard(5, 50), -1); // nothing laid out yet
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "H9", "D9", "C7", "D7", "HK", "S5", "C8", "D8", "H8", "S8", "CJ", "DJ"});
    // Slot 1 covers slot 0 from x 15 on, so the overlap strip belongs to the card on the right.
    EXPECT_EQ(area.HitTestCard(5, 50), 0);
    EXPECT_EQ(area.HitTestCard(20, 50), 1);
    // Cards are 71 by 96, so slot 12 covers x 180 to 250 and a lowered card covers y 14 to 109.
    // The points here lie on the last pixel and just past the edges.
    EXPECT_EQ(area.HitTestCard(180 + 70, 109), 12);
    EXPECT_EQ(area.HitTestCard(180 + 71, 50), -1);
    EXPECT_EQ(area.HitTestCard(5, 110), -1);
    EXPECT_EQ(area.HitTestCard(5, 13), -1);

    // One card in the middle (slot 6, x 90), raised 14 px: its top strip hits, the strip it left does not.
    area.SetHand(3, 1, Cards({"HK"}));
    area.SetCardRaised(3, 6, 1);
    EXPECT_EQ(area.HitTestCard(100, 5), 6);
    EXPECT_EQ(area.HitTestCard(100, 100), -1);
    area.SetCardRaised(3, 6, 0);
    EXPECT_EQ(area.HitTestCard(100, 5), -1);
    EXPECT_EQ(area.HitTestCard(100, 100), 6);

    // Below a raised card a lowered neighbour that covers the point is hit.
    area.SetHand(3, 3, Cards({"HK", "HQ", "HJ"}));
    area.SetCardRaised(3, 6, 1);
    // The cards start at x 75, 90 and 105. At (100, 100) slot 7 has not begun and raised slot 6
    // ends at y 95, so slot 5, which covers x 75 to 145, is hit.
    EXPECT_EQ(area.HitTestCard(100, 100), 5);
}

TEST_F(CardAreaOnView, RaisingCancelsTheFadingNoticeAtOnce) {
    cardtest::SetOwnHand(area, {"S9", "H9"});
    const platform::HWND hwnd = view.GetSafeHwnd();

    // Lowering, or raising once the fade is over, leaves the notice alone.
    ASSERT_NE(platform::SetTimer(hwnd, client::TIMER_NOTICE_FADE, 100), 0u);
    area.SetOverlayLevel(200);
    area.SetCardRaised(3, 0, 0);
    EXPECT_EQ(area.GetOverlayLevel(), 200);
    area.SetOverlayLevel(0);
    area.SetCardRaised(3, 0, 1);
    EXPECT_EQ(area.GetOverlayLevel(), 0);
    EXPECT_TRUE(view.painted.empty());

    area.SetCardRaised(3, 0, 0);
    // A level above 0 means the notice is still fading. Raising a card then sets the level to -1,
    // stops the timer and repaints the overlay area once.
    area.SetOverlayLevel(120);
    area.SetCardRaised(3, 1, 1);
    EXPECT_EQ(area.GetOverlayLevel(), -1);
    EXPECT_FALSE(platform::KillTimer(hwnd, client::TIMER_NOTICE_FADE)); // already gone
    EXPECT_EQ(view.painted, std::vector<QRect>{area.GetOverlayRect()});
}

} // namespace
