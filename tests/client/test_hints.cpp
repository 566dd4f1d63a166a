// The hint: the cards automatic play puts down against a single, a pair or a triple. It prefers a card
// or group that breaks no larger group, then the lowest rank, and offers each candidate to the view's play
// test; five-card plays get no hint.

#include "support_card_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cardtest::ListOf;
using client::CardList;
using client::CCardArea;

namespace {

using Hand = std::vector<std::string>;

struct HintCase {
    const char* name;
    Hand hand; // in slot order
    Hand last;
    Hand hint; // empty: none found
};

class Hints : public ::testing::TestWithParam<HintCase> {};

TEST_P(Hints, RaisesAndListsTheCardsOfTheFirstFinderThatSucceeds) {
    const HintCase& c = GetParam();
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    area.SetHand(3, 13, ListOf(c.hand));
    area.SetLastPlay(ListOf(c.last));
    area.ClearSelection(3, 1); // whatever was raised before does not stay

    CardList out{};
    out.fill(7);
    EXPECT_EQ(area.SelectHint(out), !c.hint.empty());
    EXPECT_EQ(cardtest::Names(out), c.hint);
    EXPECT_EQ(std::count(out.begin(), out.end(), -1), 13 - static_cast<long>(c.hint.size()));
    EXPECT_EQ(cardtest::RaisedNames(area), c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Hints,
    ::testing::Values(
        // Singles: a lone card first, by rank, the play test deciding between suits of one face.
        HintCase{"LoneHigherSingle", {"CQ", "DQ", "D10"}, {"H9"}, {"D10"}},
        HintCase{"LoneCardOverBreakingAPair", {"CQ", "DQ", "HK"}, {"H9"}, {"HK"}},
        HintCase{"SameFaceHigherSuit", {"S9", "C5"}, {"H9"}, {"S9"}},
        HintCase{"SameFaceLowerSuitGivesWay", {"D9", "DJ"}, {"S9"}, {"DJ"}},
        HintCase{"OnlyAPairDescending", {"S9", "D9"}, {"H9"}, {"S9"}},
        HintCase{"OnlyAPairAscending", {"D9", "S9"}, {"H9"}, {}},
        HintCase{"AscendingWithAHigherPair", {"D9", "S9", "DJ", "CJ"}, {"H9"}, {"DJ"}},
        HintCase{"NothingAboveTheKingOfHearts", {"SQ", "D5", "DK"}, {"HK"}, {}},
        // Pairs: one that is not part of a triple, then any, always above the last pair's face.
        HintCase{"PairNotFromATriple", {"D9", "C9", "H9", "D10", "C10"}, {"D8", "C8"}, {"D10", "C10"}},
        HintCase{"PairFromATriple", {"S9", "H9", "D9"}, {"D8", "C8"}, {"S9", "H9"}},
        HintCase{"PairOfTheSameFaceIsNotLookedFor", {"H8", "S8"}, {"D8", "C8"}, {}},
        HintCase{"PairWithOneCard", {"S9"}, {"D8", "C8"}, {}},
        // Triples likewise.
        HintCase{
            "TripleNotFromFour", {"D8", "C8", "H8", "S8", "D9", "C9", "H9"}, {"D7", "C7", "H7"}, {"D9", "C9", "H9"}},
        HintCase{"TripleFromFour", {"S8", "H8", "C8", "D8"}, {"D7", "C7", "H7"}, {"S8", "H8", "C8"}},
        HintCase{"NoHigherTriple", {"D8", "C8", "H8"}, {"D9", "C9", "H9"}, {}},
        HintCase{"PairsDoNotAnswerATriple", {"D10", "C10", "DJ", "CJ"}, {"D9", "C9", "H9"}, {}},
        // Five cards: no hint at all.
        HintCase{"FiveCardPlay", {"C6", "H7", "S8", "D9", "C10", "DJ"}, {"D5", "C6", "H7", "S8", "D9"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the cards offered to the play test and refuses them all.
struct RefusingView {
    const CCardArea* area = nullptr;
    std::vector<Hand> offers;
    bool operator()() {
        offers.push_back(cardtest::RaisedNames(*area));
        return false;
    }
};

struct OfferCase {
    const char* name;
    Hand hand;
    Hand last;
    std::vector<Hand> offers;
};

class HintOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(HintOffers, SinglesTryEveryRankGroupsOnlyTheLowest) {
    const OfferCase& c = GetParam();
    seattest::SeatApp app;
    RefusingView refusing;
    CCardArea area(app, nullptr, {.canPlay = [&] { return refusing(); }});
    refusing.area = &area;
    area.ResetHandLayout();
    area.SetHand(3, 13, ListOf(c.hand));
    area.SetLastPlay(ListOf(c.last));

    CardList out{};
    EXPECT_FALSE(area.SelectHint(out));
    EXPECT_EQ(refusing.offers, c.offers);
    EXPECT_TRUE(cardtest::RaisedNames(area).empty());
    EXPECT_EQ(std::count(out.begin(), out.end(), -1), 13);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintOffers,
    ::testing::Values(
        OfferCase{"Single", {"S9", "DJ", "DQ", "CQ", "D5"}, {"H9"}, {{"S9"}, {"DJ"}, {"S9"}, {"DJ"}, {"DQ"}}},
        OfferCase{"Pair", {"D9", "C9", "H9", "D10", "C10", "DJ", "CJ"}, {"D8", "C8"}, {{"D10", "C10"}, {"D9", "C9"}}},
        OfferCase{"Triple",
                  {"D9", "C9", "H9", "S9", "D10", "C10", "H10"},
                  {"D8", "C8", "H8"},
                  {{"D10", "C10", "H10"}, {"D9", "C9", "H9"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hints, AcceptedByTheViewsOwnTestStaysRaised) {
    seattest::SeatApp app;
    int asked = 0;
    CCardArea area(app, nullptr, {.canPlay = [&] { return ++asked == 2; }});
    area.ResetHandLayout();
    cardtest::SetOwnHand(area, {"S9", "DJ", "DQ"});
    area.SetLastPlay(ListOf({"H9"}));
    CardList out{};
    EXPECT_TRUE(area.SelectHint(out));
    EXPECT_EQ(cardtest::Names(out), Hand{"DJ"});
    EXPECT_EQ(cardtest::RaisedNames(area), Hand{"DJ"});
}

} // namespace
