// The card layer: dealing a known deck, hands and their counts, turn movement, bidding and the debug deal.

#include "rules/CardTable.h"

#include "platform/core/Ini.h"

#include "test_table_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace rules {
namespace {

// Checks the card table through a small subclass that supplies suits, faces and a settable last
// player. Most hand and turn tests start from DealInOrder, which deals ids 0 to 38 to three chairs
// and leaves 39 to 53 at the bottom, so each owner follows from the id and the dealing chair. From
// there the tests move and play cards, walk the turn, feed in bids and replay a deal from a
// settings file. A table that has not been dealt serves as the case where nobody holds anything.
constexpr int kMinRun[kMinRunSize] = {0, 5, 3, 2};

// The card layer with real suits and faces, and a last player a test can set (the pattern layer's job).
class Cards : public CCardTable {
public:
    explicit Cards(int options = 9)
        : CCardTable(-1, -1, 1, 3, options, 0, 3, 54, 1, 13, 15, 59, 14, 17, kMinRun, 20, 4, 2, 400, 0, 100) {}
    int GetCardSuit(int id) const override { return CardSuitOf(id); }
    int GetCardFace(int id) const override { return CardFaceOf(id); }
    int GetLastPlayer() const override { return m_last; }

    // Leaves out the shuffle. The dealing chair must be set before DealCards, as it gets the first
    // card.
    void DealInOrder(int dealChair) {
        std::vector<int> order(54);
        std::iota(order.begin(), order.end(), 0);
        BuildDeck(order);
        m_dealChair = dealChair;
        DealCards();
    }
    int m_last = -1;
};

using test::SettingsDir;

TEST(CardTableDeal, KnownOrderReachesTheChairsInDealOrder) {
    Cards table;
    // 54 cards less 15 for the bottom leave 39, which is 13 for each of 3 chairs.
    EXPECT_EQ(table.RoundsToDeal(), 13);
    EXPECT_EQ(table.GetTurnedCardIndex(), 27);
    table.DealInOrder(1);
    // From chair 1 the deal moves to the next lower chair: 1, 0, 2, 1, 0, 2, ...
    EXPECT_EQ(table.OwnerOf(0), 1);
    EXPECT_EQ(table.OwnerOf(1), 0);
    EXPECT_EQ(table.OwnerOf(2), 2);
    // The last card dealt: 38 leaves 2 when divided by 3, so it goes where card 2 went. Card 39 is
    // the first without an owner.
    EXPECT_EQ(table.OwnerOf(38), 2);
    EXPECT_EQ(table.OwnerOf(39), -1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table.CountHeld(c), 13);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(table.BottomList()[static_cast<std::size_t>(i)], 39 + i);
    // The undealt bottom cards count too, so the deck is complete although 15 cards have no owner.
    EXPECT_EQ(table.IsDeckComplete(), 1);
    EXPECT_EQ(table.StateOf(39), CARD_IN_DECK);
    // An id outside the deck gets a value of its own instead of a card state.
    EXPECT_EQ(table.StateOf(99), -999999);
}

TEST(CardTableHands, CountsFollowEveryMove) {
    Cards table;
    table.DealInOrder(0);
    // Chair 0 holds 0, 3, 6, ...; chair 2 holds 1, 4, 7, ...
    EXPECT_EQ(table.IsHeldBy(0, 3), 1);
    EXPECT_EQ(table.IsHeldBy(2, 3), 0);
    EXPECT_EQ(table.GetLeadCard(2), 1);

    // The result tells whether the card changed hands. Both counts follow: 13 - 1 = 12 and 13 + 1
    // = 14.
    EXPECT_EQ(table.MoveCard(3, 2), 1);
    EXPECT_EQ(table.MoveCard(3, 2), 0); // already there
    EXPECT_EQ(table.CountHeld(0), 12);
    EXPECT_EQ(table.CountHeld(2), 14);
    EXPECT_EQ(table.HeldHistogram(2)[static_cast<std::size_t>(table.CardSlot(3))], 1);

    PlayList play = EmptyPlayList();
    play[0] = 1;
    play[1] = 4;
    // The -1 entries after the two ids are skipped, not taken as missing cards.
    EXPECT_EQ(table.HoldsAll64(2, play.data()), 1);
    table.RemovePlayedCards(2, play.data());
    EXPECT_EQ(table.StateOf(1), CARD_PLAYED);
    EXPECT_EQ(table.CountHeld(2), 12);
    EXPECT_EQ(table.HoldsAll64(2, play.data()), 0);
    EXPECT_EQ(table.MoveCard(1, 0), 0); // played cards stay put

    // A list without a single card is answered with 0, not counted as trivially held.
    const PlayList none = EmptyPlayList();
    EXPECT_EQ(table.HoldsAll64(0, none.data()), 0);
    play[1] = 1;
    EXPECT_EQ(table.HoldsAll(2, play.data(), 2), 0); // the same id twice
}

TEST(CardTableHands, HeldCardsNeverPassTheGivenLength) {
    Cards table;
    table.DealInOrder(0);
    std::array<int, 8> out;
    // 777 is no card id, so an entry that still has it was not written.
    out.fill(777);
    EXPECT_EQ(table.GetHeldCards(0, out.data(), 5), 5);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], 12);
    EXPECT_EQ(out[5], 777);

    Cards empty;
    out.fill(777);
    // With nothing held, the whole given length is filled with -1, so a caller never reads old
    // entries.
    EXPECT_EQ(empty.GetHeldCards(1, out.data(), 8), 0);
    for (int id : out)
        EXPECT_EQ(id, -1);
}

TEST(CardTableHands, HistogramBackToIds) {
    Cards table;
    table.DealInOrder(0);
    // Chair 0 holds ids 0, 3, 6, 9, 12 (diamonds) and 15, 18, ... (clubs and on).
    Histogram wanted{};
    wanted[static_cast<std::size_t>(table.CardSlot(9))] = 1;
    wanted[static_cast<std::size_t>(table.CardSlot(0))] = 1;
    wanted[static_cast<std::size_t>(table.CardSlot(1))] = 1; // held by chair 2, not found
    PlayList out;
    // A wanted slot the chair cannot fill is left out and does not fail the call. The cards come
    // back as 0, 9 although 9 was asked for first.
    EXPECT_EQ(table.PickCardsForHistogram(wanted, out.data(), 0), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(table.StateOf(0), CARD_HELD); // only the working copy is marked

    const int list[5] = {27, 9, -1, 0, 13};
    Histogram hist{};
    // Counts four of the five entries because -1 is skipped. The histogram has to be filled before
    // CardsInSlotOrder, which takes it together with the same list.
    EXPECT_EQ(table.CardsToHistogram(list, 5, hist), 4);
    int sorted[5];
    EXPECT_EQ(table.CardsInSlotOrder(hist, list, 5, sorted), 4);
    EXPECT_EQ(sorted[0], 0);
    EXPECT_EQ(sorted[1], 9);
    EXPECT_EQ(sorted[2], 13);
    EXPECT_EQ(sorted[3], 27);
    EXPECT_EQ(sorted[4], -1);
}

TEST(CardTableTurn, PassesBringTheLeadBack) {
    Cards table;
    table.DealInOrder(0);
    int leadBack = 0;
    // Chair 0 played; chairs 2 and 1 pass and the lead comes back to chair 0.
    table.m_last = 0;
    table.SetCurrentChair(0);
    // The turn goes down one chair at a time and wraps from 0 to 2. leadBack stays 0 until the
    // turn reaches the last player again.
    EXPECT_EQ(table.AdvanceTurn(leadBack), 2);
    EXPECT_EQ(leadBack, 0);
    EXPECT_EQ(table.AdvanceTurn(leadBack), 1);
    EXPECT_EQ(table.AdvanceTurn(leadBack), 0);
    EXPECT_EQ(leadBack, 1);

    // A chair without cards is passed over.
    PlayList hand;
    // Unused entries come back as -1, so the whole list can be handed to RemovePlayedCards to
    // empty the chair.
    table.GetHeldCards(2, hand.data(), kPlayListSize);
    table.RemovePlayedCards(2, hand.data());
    table.SetCurrentChair(0);
    EXPECT_EQ(table.AdvanceTurn(leadBack), 1);

    // The last player went out: the free lead passes to the next chair that holds cards.
    table.GetHeldCards(0, hand.data(), kPlayListSize);
    table.RemovePlayedCards(0, hand.data());
    // Chairs 0 and 2 are both empty now. The walk from 1 passes the last player's chair and
    // returns to 1, and passing it is what sets leadBack.
    table.SetCurrentChair(1);
    EXPECT_EQ(table.AdvanceTurn(leadBack), 1);
    EXPECT_EQ(leadBack, 1);
}

TEST(CardTableTurn, NobodyHoldingCardsEndsTheWalk) {
    Cards table;
    int leadBack = 0;
    table.SetCurrentChair(0);
    // No cards were dealt, so the search has to give up with -1 instead of circling forever.
    EXPECT_EQ(table.AdvanceTurn(leadBack), -1);
    EXPECT_EQ(leadBack, 0);
    EXPECT_EQ(table.MoveToNextHolder(), -1);
    EXPECT_EQ(table.NextChairWithCards(0), -1);
    EXPECT_EQ(table.NextChairWithCards(-1), -1);
}

TEST(CardTableBids, RisingFallingAndRounds) {
    struct Bid {
        int chair, pass, bid;
    };
    struct Case {
        const char* what;
        int options;
        std::vector<Bid> bids;
        int done, banker, currentBid;
    };
    // Banker and bid change only when bidding ends: after 150, 200 and a pass without the round
    // option, the banker is still the chair 0 set below and the bid still 100. In a round, a bid
    // that does not improve on the best is passed over, as 120 after 150, or 95 after 90 when bids
    // fall.
    const std::vector<Case> cases = {
        {"top bid ends at once", 0, {{1, 0, 400}}, 1, 1, 400},
        {"rising without the round option goes on", 0, {{1, 0, 150}, {0, 0, 200}, {2, 1, 0}}, 0, 0, 100},
        {"round: the last bid that rises wins",
         OPT_BID_ENDS_AFTER_ROUND,
         {{1, 0, 150}, {0, 0, 120}, {2, 0, 300}},
         1,
         2,
         300},
        {"round: everyone passed", OPT_BID_ENDS_AFTER_ROUND, {{1, 1, 0}, {0, 1, 0}, {2, 1, 0}}, 1, 0, 100},
        {"falling: the lowest bid ends at once", OPT_BIDS_FALL, {{2, 0, 0}}, 1, 2, 0},
        {"falling round", OPT_BIDS_FALL | OPT_BID_ENDS_AFTER_ROUND, {{1, 0, 90}, {0, 0, 95}, {2, 0, 50}}, 1, 2, 50},
    };
    for (const Case& c : cases) {
        Cards table(c.options);
        // The case where everyone passes keeps this banker.
        table.SetBanker(0);
        table.SetCurrentChair(c.bids.front().chair);
        int done = 0;
        for (const Bid& b : c.bids)
            EXPECT_EQ(table.ProcessBid(BidAction{b.chair, b.pass, b.bid}, done), 1);
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_EQ(table.Banker(), c.banker) << c.what;
        EXPECT_EQ(table.CurrentBid(), c.currentBid) << c.what;
        EXPECT_EQ(table.BidCount(), static_cast<int>(c.bids.size())) << c.what;
    }

    // More bids than records: the records stay whole.
    Cards table;
    int done = 0;
    for (int i = 0; i < 40; ++i)
        table.ProcessBid(BidAction{i % 3, 0, 110}, done);
    EXPECT_EQ(table.BidCount(), 40);
    // The count goes on to 40, but the last record stays that of i = 31, chair 1. Had later bids
    // overwritten it, i = 39 would give chair 0.
    EXPECT_EQ(table.Bids().back().chair, 31 % 3);

    table.SetBanker(2);
    // Hands the turn to the banker and puts the banker on side 0 and the others on side 1.
    table.EndBidding();
    EXPECT_EQ(table.GetCurrentChair(), 2);
    EXPECT_EQ(table.Sides()[2], 0);
    EXPECT_EQ(table.Sides()[0], 1);
}

TEST(CardTableDebugDeal, UsedOnlyWhenSwitchedOnAndWhole) {
    SettingsDir dir;
    std::string reversed;
    // The list format is ids separated by "|", here from 53 down to 0.
    for (int id = 53; id >= 0; --id)
        reversed += std::to_string(id) + "|";
    dir.Write("test.ini", "[Card]\nMade=1\nTotal=" + reversed + "\n");

    std::vector<int> identity(54);
    std::iota(identity.begin(), identity.end(), 0);
    Cards table;
    table.SetSettingsDir(dir.Dir());
    std::vector<int> order = identity;
    table.ApplyDebugDeal(order);
    EXPECT_EQ(order, identity) << "read while switched off";

    table.EnableDebugDeal(true);
    table.ApplyDebugDeal(order);
    EXPECT_EQ(order.front(), 53);
    EXPECT_EQ(order.back(), 0);

    struct Case {
        const char* what;
        std::string total;
        bool applied;
    };
    // "1|0|" fills the first two places and the rest keep 2 to 53, still a whole deck. "5|5|"
    // would hold 5 twice and "54|" is past the last id 53, so both leave the order as it was.
    // "x|y" has no number to place and changes nothing either.
    for (const Case& c : {Case{"short list that keeps a whole deck", "1|0|", true}, Case{"duplicate id", "5|5|", false},
                          Case{"id outside the deck", "54|", false}, Case{"no numbers", "x|y", true}}) {
        dir.Write("test.ini", "[Card]\nMade=1\nTotal=" + c.total + "\n");
        // ApplyDebugDeal edits the order in place, so each case starts from a fresh one.
        order = identity;
        table.ApplyDebugDeal(order);
        std::vector<int> expected = identity;
        if (c.applied && c.total == "1|0|")
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(order, expected) << c.what;
    }

    // "Made" 0: the shuffle is written out for a tester to replay.
    dir.Write("test.ini", "[Card]\nMade=0\n");
    order = identity;
    table.ApplyDebugDeal(order);
    EXPECT_EQ(platform::GetPrivateProfileString("Card", "Total", "", dir.File("test.ini")).substr(0, 6), "0|1|2|");
    // The value comes back unchanged and is saved under its name.
    EXPECT_EQ(table.ApplyDebugValue("Seed", 42), 42);
    EXPECT_EQ(platform::GetPrivateProfileInt("Card", "Seed", 0, dir.File("test.ini")), 42);

    // Never switched on, so neither a shuffle nor a debug value may create the file.
    Cards quiet;
    SettingsDir other;
    quiet.SetSettingsDir(other.Dir());
    quiet.ShuffleDeck();
    quiet.ApplyDebugValue("Seed", 1);
    EXPECT_FALSE(std::filesystem::exists(other.File("test.ini")));
}

} // namespace
} // namespace rules
