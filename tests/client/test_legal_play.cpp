// The rule checks of the own hand: which raised cards may be played, the forced lead, the automatic pass
// when nothing held can beat the last play, and the sound a play makes. The expected answers come from
// the game's rules: singles by face then suit, pairs by face then their higher suit, triples by face,
// five-card hands by kind (straight < flush < full house < four plus one < straight flush), and the
// first lead of a game showing the diamond four.

#include "support_card_area.h"
#include "tests/support/PumpUntil.h"

#include "platform/core/Clock.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cardtest::Card;
using cardtest::Cards;
using cardtest::ListOf;
using client::CardList;
using client::CCardArea;

namespace {

using Hand = std::vector<std::string>;

// Thirteen cards are a full hand, from which nothing has been played yet. Together with the
// diamond four and the first bout, that is what makes the lead show the four.
const Hand kThirteenWithFour = {"D4", "C4", "S5", "H6", "D7", "C8", "H9", "S10", "DJ", "CQ", "HK", "D5", "C6"};
// The same hand without C6: one card has been played, so the four is no longer demanded although
// it is still held.
const Hand kTwelveWithFour = {"D4", "C4", "S5", "H6", "D7", "C8", "H9", "S10", "DJ", "CQ", "HK", "D5"};
// Here S4 takes the place of D4. The hand is full and holds a four, but not the diamond one.
const Hand kThirteenWithoutFour = {"S4", "C4", "S5", "H6", "D7", "C8", "H9", "S10", "DJ", "CQ", "HK", "D5", "C6"};

// These four hands climb in kind while their faces do not, so the cases that set one against
// another test that kind is compared before face.
const Hand kStraight = {"D5", "C6", "H7", "S8", "D9"}; // value 9 x 10: 70
const Hand kFlush = {"D4", "D6", "D8", "D10", "DQ"};
const Hand kFullHouse = {"C5", "D5", "H5", "C9", "D9"};
const Hand kFourPlusOne = {"D5", "C5", "H5", "S5", "D9"};

// A row is one position: the bout, the cards held, those raised and what they have to beat.
struct LegalCase {
    const char* name;
    int bout;
    Hand hand; // the raised cards join it when missing
    Hand raised;
    Hand last; // empty: a free lead
    bool legal;
};

class LegalPlay : public ::testing::TestWithParam<LegalCase> {};

// Builds the hand, raises the cards and asks for the verdict twice over: for the own seat, 3,
// where the row decides, and for two other seats, where the answer is no even for a legal play.
TEST_P(LegalPlay, AcceptsExactlyWhatTheRulesAllow) {
    const LegalCase& c = GetParam();
    cardtest::SoundApp app;
    app.SetBout(c.bout);
    CCardArea area(app);
    area.ResetHandLayout();
    Hand hand = c.hand;
    // Rows that don't depend on the rest of the hand leave it empty; the raised cards then form
    // the whole hand. Cards already held are not added a second time, since that would change the
    // count that the first-lead rule looks at.
    for (const std::string& card : c.raised)
        if (std::find(hand.begin(), hand.end(), card) == hand.end())
            hand.push_back(card);
    area.SetHand(3, static_cast<int>(hand.size()), ListOf(hand));
    area.RaiseCards(3, ListOf(c.raised));
    // Without this a card that failed to rise would turn the row into a test of some other play.
    ASSERT_EQ(cardtest::RaisedNames(area).size(), c.raised.size());
    const bool freeLead = c.last.empty();
    // The king of hearts is a card that S5 or a straight could not answer, so the legal free leads
    // would fail if the last play were still compared.
    area.SetLastPlay(freeLead ? ListOf({"HK"}) : ListOf(c.last)); // a free lead ignores what was played before

    EXPECT_EQ(area.IsLegalPlay(3, freeLead), c.legal);
    // Only the own position ever plays from here.
    EXPECT_FALSE(area.IsLegalPlay(0, freeLead));
    EXPECT_FALSE(area.IsLegalPlay(2, freeLead));
}

// Suits rise from diamonds through clubs and hearts to spades. C8 S8 therefore beats D8 H8, as the
// faces are equal and the spade tops the heart, while D9 C9 beats H8 S8 on face alone. Four equal
// cards without a fifth are no pattern, neither as a lead nor as an answer.
INSTANTIATE_TEST_SUITE_P(
    Table, LegalPlay,
    ::testing::Values(
        // The first lead of a game.
        LegalCase{"FirstLeadWithoutTheFour", 1, kThirteenWithFour, {"S5"}, {}, false},
        LegalCase{"FirstLeadWithTheFour", 1, kThirteenWithFour, {"D4"}, {}, true},
        LegalCase{"FirstLeadPairWithTheFour", 1, kThirteenWithFour, {"D4", "C4"}, {}, true},
        LegalCase{"FirstLeadFourInNoPattern", 1, kThirteenWithFour, {"D4", "S5"}, {}, false},
        LegalCase{"FirstBoutAfterAnOwnPlay", 1, kTwelveWithFour, {"S5"}, {}, true},
        LegalCase{"SecondBoutFullHand", 2, kThirteenWithFour, {"S5"}, {}, true},
        LegalCase{"FirstBoutFourHeldElsewhere", 1, kThirteenWithoutFour, {"S5"}, {}, true},
        LegalCase{"FirstBoutAnswerNeedsNoFour", 1, kThirteenWithFour, {"S10"}, {"H9"}, true},
        // Free leads.
        LegalCase{"NothingRaised", 2, {"S5", "H6"}, {}, {}, false},
        LegalCase{"NoPattern", 2, {}, {"C5", "H6"}, {}, false},
        LegalCase{"FourOfAKindAlone", 2, {}, {"D5", "C5", "H5", "S5"}, {}, false},
        LegalCase{"StraightLead", 2, {}, kStraight, {}, true},
        // Singles.
        LegalCase{"SingleSameFaceHigherSuit", 2, {}, {"S9"}, {"H9"}, true},
        LegalCase{"SingleSameFaceLowerSuit", 2, {}, {"D9"}, {"H9"}, false},
        LegalCase{"SingleSameCard", 2, {}, {"H9"}, {"H9"}, false},
        LegalCase{"SingleHigherFaceLowestSuit", 2, {}, {"D10"}, {"H9"}, true},
        LegalCase{"PairAgainstSingle", 2, {}, {"C10", "D10"}, {"H9"}, false},
        // Pairs and triples.
        LegalCase{"PairSameFaceHigherSuit", 2, {}, {"C8", "S8"}, {"D8", "H8"}, true},
        LegalCase{"PairSameFaceLowerSuit", 2, {}, {"D8", "H8"}, {"C8", "S8"}, false},
        LegalCase{"PairHigherFace", 2, {}, {"D9", "C9"}, {"H8", "S8"}, true},
        LegalCase{"TripleHigherFace", 2, {}, {"D8", "C8", "S8"}, {"D7", "C7", "H7"}, true},
        LegalCase{"TripleLowerFace", 2, {}, {"D6", "C6", "H6"}, {"D7", "C7", "H7"}, false},
        // Five cards.
        LegalCase{"HigherStraight", 2, {}, {"C6", "H7", "S8", "D9", "C10"}, kStraight, true},
        LegalCase{"LowerStraight", 2, {}, {"D4", "C5", "H6", "S7", "D8"}, kStraight, false},
        LegalCase{"FlushOverStraight", 2, {}, kFlush, kStraight, true},
        LegalCase{"StraightUnderFlush", 2, {}, kStraight, kFlush, false},
        LegalCase{"FullHouseOverFlush", 2, {}, kFullHouse, kFlush, true},
        LegalCase{"FourPlusOneOverFullHouse", 2, {}, kFourPlusOne, kFullHouse, true},
        LegalCase{"StraightFlushOverFourPlusOne", 2, {}, {"C6", "C7", "C8", "C9", "C10"}, kFourPlusOne, true},
        LegalCase{"SingleAgainstFive", 2, {}, {"S9"}, kStraight, false},
        LegalCase{"FourCardsAgainstSingle", 2, {}, {"D5", "C5", "H5", "S5"}, {"H9"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument says whether the player leads freely; someone has to open, so a leader can't pass.
TEST(LegalPlay, PassingIsRefusedOnlyOnAFreeLead) {
    EXPECT_TRUE(CCardArea::CanPass(false));
    EXPECT_FALSE(CCardArea::CanPass(true));
}

TEST(LeadCard, TheDiamondFourWhenHeldElseTheRightmostCard) {
    seattest::SeatApp app;
    CCardArea area(app);
    area.ResetHandLayout();
    area.SelectLeadCard(3); // an empty hand: nothing to raise, nothing breaks
    EXPECT_TRUE(cardtest::RaisedNames(area).empty());

    // The diamond four lies neither first nor last in the slots, so picking it can't be mistaken
    // for picking by position.
    cardtest::SetOwnHand(area, {"HK", "D9", "D4", "C5"});
    // Cards raised beforehand must go down again, or the lead would consist of three cards.
    area.RaiseCards(3, Cards({"HK", "D9"}));
    area.SelectLeadCard(3);
    EXPECT_EQ(cardtest::RaisedNames(area), Hand{"D4"});

    cardtest::SetOwnHand(area, {"HK", "D9", "C5"});
    area.SetCardRaised(3, 0, 1);
    area.SelectLeadCard(3);
    // Without the diamond four the choice goes by slot and not by rank: C5 is in the last slot,
    // and HK, raised just before, is lowered.
    EXPECT_EQ(cardtest::RaisedNames(area), Hand{"C5"});
}

// The last field tells whether the automatic pass starts. False does not promise that the hand
// holds an answer.
struct UnbeatableCase {
    const char* name;
    Hand own;
    Hand last;
    bool unbeatable;
};

// Ten cards, enough against any play in the table, with queens at the top and no king. Rows using
// it differ in the last play alone.
const Hand kTen = {"D5", "C6", "H7", "S8", "D9", "C10", "HJ", "SQ", "DQ", "C4"};

// The pass runs on a window timer, so the area needs a view with a real window behind it.
class Unbeatable : public cardtest::AreaOnView, public ::testing::WithParamInterface<UnbeatableCase> {};

TEST_P(Unbeatable, StartsTheAutomaticPassOnlyWhenNothingHeldCanAnswer) {
    const UnbeatableCase& c = GetParam();
    area.SetHand(3, static_cast<int>(c.own.size()), ListOf(c.own));
    area.SetLastPlay(ListOf(c.last));
    area.CheckUnbeatable();
    const platform::HWND hwnd = view.GetSafeHwnd();
    if (c.unbeatable) {
        EXPECT_EQ(area.GetUnbeatableTimer(), client::TIMER_UNBEATABLE_PASS);
        // Killing succeeds only for a timer that exists, which proves that it was really started
        // on the view's window and not just noted in the area. It also leaves no timer running
        // after the test.
        EXPECT_TRUE(platform::KillTimer(hwnd, client::TIMER_UNBEATABLE_PASS));
    } else {
        EXPECT_EQ(area.GetUnbeatableTimer(), 0u);
        EXPECT_FALSE(platform::KillTimer(hwnd, client::TIMER_UNBEATABLE_PASS));
    }
}

// Three cards can't answer five, so the count alone settles the first row; with equal counts it
// settles nothing. For kTen the last play decides: HK starts the pass but CK does not, though the
// hand has no king to put on it. An empty hand starts no timer, even though it has fewer cards
// than the play.
INSTANTIATE_TEST_SUITE_P(
    Table, Unbeatable,
    ::testing::Values(UnbeatableCase{"FewerCardsThanThePlay", {"SK", "HQ", "HJ"}, kStraight, true},
                      UnbeatableCase{"AsManyCardsAsThePlay", {"D5", "C5", "H5", "S5", "DQ"}, kStraight, false},
                      UnbeatableCase{"KingOfHearts", kTen, {"HK"}, true},
                      UnbeatableCase{"QueenOfSpades", kTen, {"SQ"}, false},
                      UnbeatableCase{"KingOfClubs", kTen, {"CK"}, false},
                      UnbeatableCase{"PairOfKings", kTen, {"DK", "CK"}, true},
                      UnbeatableCase{"PairOfQueens", kTen, {"CQ", "HQ"}, false},
                      UnbeatableCase{"ThreeKings", kTen, {"DK", "CK", "HK"}, true},
                      UnbeatableCase{"ThreeQueens", kTen, {"DQ", "CQ", "HQ"}, false},
                      UnbeatableCase{"HeartsFlushToTheKing", kTen, {"H9", "H10", "HJ", "HQ", "HK"}, true},
                      UnbeatableCase{"HeartsFlushToTheQueen", kTen, {"H8", "H9", "H10", "HJ", "HQ"}, false},
                      UnbeatableCase{"NoHand", {}, {"HK"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

using UnbeatableTimer = cardtest::AreaOnView;

TEST_F(UnbeatableTimer, FiresAfterASecondOnTheViewUnlessKilled) {
    platform::ManualClock clock;
    // Must be in place before the timer is started, so that the second is measured on the manual
    // clock and not in real time.
    platform::ScopedClock scoped(clock);
    cardtest::SetOwnHand(area, {"D5", "C6"});
    area.SetLastPlay(Cards({"HK"}));

    area.CheckUnbeatable();
    // One millisecond short of the second. The pumping that follows gives a timer that is due too
    // early the chance to show itself.
    clock.Advance(999);
    cardtest::PumpFor(30);
    EXPECT_TRUE(view.timers.empty());
    clock.Advance(1);
    // Delivery goes through the event loop, so the test waits for the message instead of expecting
    // it as soon as the clock has moved.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !view.timers.empty(); }));
    EXPECT_EQ(view.timers.front(), client::TIMER_UNBEATABLE_PASS);

    // The view kills it when it fires; after that nothing is kept and a second kill does nothing.
    area.KillUnbeatableTimer();
    EXPECT_EQ(area.GetUnbeatableTimer(), 0u);
    // Drops the one firing seen so far; anything in the list after the next five seconds would be
    // a new one.
    view.timers.clear();
    clock.Advance(5000);
    cardtest::PumpFor(30);
    EXPECT_TRUE(view.timers.empty());
    area.KillUnbeatableTimer();

    // The act-for-chair timer the view started is killed the same way.
    area.SetActTimer(platform::SetTimer(view.GetSafeHwnd(), client::TIMER_ACT_FOR_CHAIR, 5000), 0);
    area.KillActTimer();
    EXPECT_EQ(area.GetActTimer(), 0u);
    // A failing kill shows that the area ended the timer itself and did not merely forget its id.
    EXPECT_FALSE(platform::KillTimer(view.GetSafeHwnd(), client::TIMER_ACT_FOR_CHAIR));
}

// One play with the flags the caller passes, the sound expected for it and whether it contains the
// banker card.
struct SoundCase {
    const char* name;
    Hand play;
    int flags;
    int sound;
    bool bankerCard;
};

class PlaySounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(PlaySounds, SoundsByCountAndTheBankerCard) {
    const SoundCase& c = GetParam();
    cardtest::SoundApp app;
    CCardArea area(app);
    // The return value reports the banker card, so the caller learns from the same call that makes
    // the sound whether the card was in the play.
    EXPECT_EQ(area.PlayCardsSound(ListOf(c.play), c.flags), c.bankerCard);
    ASSERT_EQ(app.sounds.size(), 1u);
    EXPECT_EQ(app.sounds[0].first, c.sound);
    // Every play sound plays from memory, whatever else the caller asks.
    EXPECT_EQ(app.sounds[0].second, c.flags | 4);
}

// One and two cards share a sound and five have their own. HK, the banker card, comes before the
// count: alone or inside a five-card play it gives 2020.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaySounds,
    ::testing::Values(SoundCase{"Single", {"S9"}, 5, 2001, false}, SoundCase{"Pair", {"S9", "H9"}, 5, 2001, false},
                      SoundCase{"Five", kStraight, 5, 2018, false}, SoundCase{"BankerCardAlone", {"HK"}, 5, 2020, true},
                      SoundCase{"BankerCardInFive", {"H9", "H10", "HJ", "HQ", "HK"}, 1, 2020, true},
                      SoundCase{"SynchronousAsked", {"S9"}, 0, 2001, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
