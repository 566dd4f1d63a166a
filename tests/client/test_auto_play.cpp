// Automatic play of the own turn: the lead card on a free lead, the hint against another's play, and
// against the partner's play only a hand that goes out in one play.

#include "support_card_area.h"

#include "client/TableViewAuto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cardtest::Cards;
using cardtest::RaisedNames;
using cardtest::SetOwnHand;
using client::AutoTurn;
using client::ChooseAutoTurn;
using Names = std::vector<std::string>;

namespace {

// A play counts as the partner's when the banker is known and neither the own chair nor the chair
// that played is the banker. With own 0 and banker 2, chairs 0 and 1 qualify and chair 2 does not.
TEST(PartnerPlay, OnlyTheTwoChairsBesideAKnownBankerArePartners) {
    struct Case {
        bool known;
        int own, banker, chair;
        bool partner;
    };
    for (const Case& c : {Case{true, 0, 2, 1, true}, Case{true, 0, 2, 0, true}, Case{true, 0, 2, 2, false},
                          Case{true, 2, 2, 1, false}, Case{false, 0, 2, 1, false}})
        EXPECT_EQ(client::IsPartnerPlay(c.known, c.own, c.banker, c.chair), c.partner)
            << c.known << c.own << c.banker << c.chair;
}

struct AutoPlay : ::testing::Test {
    AutoPlay() { area.ResetHandLayout(); }
    // app has to come before area, because members are built in declaration order and area is
    // constructed from it.
    seattest::SeatApp app;
    client::CCardArea area{app};
};

TEST_F(AutoPlay, FreeLeadPutsOutTheLeadCard) {
    SetOwnHand(area, {"S9", "D4", "H7"});
    EXPECT_EQ(ChooseAutoTurn(area, true, false), AutoTurn::Play);
    EXPECT_EQ(RaisedNames(area), Names{"D4"});
}

TEST_F(AutoPlay, AnotherChairsPlayIsAnsweredByTheHintOrPassed) {
    SetOwnHand(area, {"S9", "H9", "C5"});
    area.SetLastPlay(Cards({"D8"}));
    EXPECT_EQ(ChooseAutoTurn(area, false, false), AutoTurn::Play);
    EXPECT_EQ(RaisedNames(area).size(), 1u);

    // No nine beats the queen, so the turn is passed and the nine raised by the first call is
    // lowered again.
    area.SetLastPlay(Cards({"HQ"}));
    EXPECT_EQ(ChooseAutoTurn(area, false, false), AutoTurn::Pass);
    EXPECT_TRUE(RaisedNames(area).empty());
}

TEST_F(AutoPlay, HintTheViewRefusesIsPassed) {
    SetOwnHand(area, {"S9", "C5"});
    area.SetLastPlay(Cards({"D8"}));
    // The callback refuses the first question and would accept a later one, so the pass rests on
    // that first refusal.
    int asked = 0;
    EXPECT_EQ(ChooseAutoTurn(area, false, false, [&] { return ++asked > 1; }), AutoTurn::Pass)
        << "the hint offered the nine to the view, which refused it";
}

TEST_F(AutoPlay, PartnersPlayIsOnlyOverplayedByTheWholeHand) {
    SetOwnHand(area, {"S9", "H9"});
    area.SetLastPlay(Cards({"D8", "C8"}));
    EXPECT_EQ(ChooseAutoTurn(area, false, true), AutoTurn::Play);
    EXPECT_EQ(RaisedNames(area), (Names{"S9", "H9"}));
}

TEST_F(AutoPlay, PartnersPlayIsPassedAndTheUsersSelectionKept) {
    SetOwnHand(area, {"S9", "H9", "CK"});
    // Slot 2 holds CK, since the own hand is laid out from slot 0. Playing one nine would leave
    // two cards in hand, so it is not a play that goes out.
    area.SetCardRaised(client::POS_BOTTOM, 2, 1);
    area.SetLastPlay(Cards({"D8"}));
    EXPECT_EQ(ChooseAutoTurn(area, false, true), AutoTurn::Pass) << "the nine would beat the partner";
    EXPECT_EQ(RaisedNames(area), Names{"CK"});
}

} // namespace
