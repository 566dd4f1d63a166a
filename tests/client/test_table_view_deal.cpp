// The table view around a deal: what the end of the deal sets up on the view's own controls, for a
// player and for an onlooker, and the dealt table as it is painted.

#include "support_deal_table.h"
#include "support_main_app.h"
#include "support_pictures.h"
#include "support_table_view.h"

#include "client/MainApp.h"
#include "client/RoundInfo.h"
#include "controls/IconButton.h"

#include <gtest/gtest.h>

namespace {

using namespace client;
using tabletest::TableViewTest;

constexpr std::initializer_list<int> kOwnCards = {14, 3, 40, 27, 8, 51, 1, 22, 35, 10, 45, 5, 30};
constexpr std::initializer_list<int> kHidden = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

bool Shown(const QWidget* control) {
    return control != nullptr && !control->isHidden();
}

class TableViewDealTest : public TableViewTest {
protected:
    // Seated at chair 2 as a player or an onlooker; chair 2 is the banker and acts first.
    void Seat(int lookOn) {
        app->SetCommandLine(apptest::SeatRecord(1, lookOn));
        ASSERT_TRUE(app->ParseCommandLine());
        rules::GameData data = dealtest::NewGame(1, 2, lookOn ? kHidden : kOwnCards);
        data.banker = 2;
        app->GetRoundInfo().GameData() = data;
    }

    void DealAndCheck(int lookOn) {
        const bool player = lookOn == 0;
        Seat(lookOn);
        // Automatic play left on from the hand before.
        view->GetCardArea().SetAutoPlay(1);
        view->GetCardArea().StartDeal();

        const CSeatPanel& seats = view->GetSeatPanel();
        EXPECT_EQ(seats.GetClockPosition(), POS_BOTTOM);
        EXPECT_EQ(seats.GetClockSeconds(), 20);
        EXPECT_EQ(seats.IsClockActive(), 1);
        EXPECT_EQ(seats.IsClockShown(), 1);
        EXPECT_EQ(seats.IsFreeLead(), 1);
        EXPECT_NE(view->GetClockTimerId(), 0u);

        // The watched chair being the banker gives an onlooker no choice to make.
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(Shown(view->BankerButton(index)), player) << "banker button " << index;
        EXPECT_EQ(Shown(view->PlayButton()), player);
        EXPECT_EQ(Shown(view->PassButton()), player);
        if (player) {
            EXPECT_FALSE(view->PassButton()->isEnabled()) << "no passing on a free lead";
        }
        EXPECT_EQ(Shown(view->SortGroupButton()), player);
        EXPECT_EQ(Shown(view->SelectSuitButton()), player);
        EXPECT_EQ(Shown(view->AutoPlayOnButton()), player);
        EXPECT_FALSE(Shown(view->AutoPlayOffButton()));
        EXPECT_EQ(view->GetCardArea().IsAutoPlay(), player ? 0 : 1) << "a player's automatic play ends with the hand";
        EXPECT_EQ(view->GetCardArea().CountCards(POS_BOTTOM), 13);
    }
};

TEST_F(TableViewDealTest, APlayerGetsTheFirstTurnsControlsAndTheBankersChoice) {
    DealAndCheck(0);
}

TEST_F(TableViewDealTest, AnOnlookerWatchingTheBankerGetsTheClockButNoControls) {
    DealAndCheck(1);
}

TEST_F(TableViewDealTest, ARebuiltTableKnowsItsBankerAndSeatScores) {
    Seat(0);
    rules::GameData& data = app->GetRoundInfo().GameData();
    data.stateBits = 0x100;
    data.bankerCardSeen = 1;
    data.boutScores[0] = 3;
    data.runningTotals[0] = -40;
    view->GetCardArea().RestoreFromGameData();
    EXPECT_EQ(view->IsBankerKnown(), 1);
    EXPECT_EQ(view->GetSeatPanel().GetTotal(0), -40);
    EXPECT_EQ(view->GetSeatPanel().IsFreeLead(), 1);
    EXPECT_TRUE(Shown(view->PlayButton()));
}

TEST_F(TableViewDealTest, TheDealtHandsArePaintedOverTheCloth) {
    Seat(0);
    const QImage before = client::test::Grab(*view);
    view->GetCardArea().StartDeal();
    const QImage after = client::test::Grab(*view);
    // The leftmost own card's face, then the left and right players' backs, stand where the cloth was.
    CCardArea& area = view->GetCardArea();
    for (int position : {POS_BOTTOM, POS_LEFT, POS_RIGHT}) {
        SCOPED_TRACE(position);
        const QRect hand = area.GetHandRect(position);
        const CardSlot& first = area.HeldSlots(position)[0];
        const QPoint inside = hand.topLeft() + QPoint(first.x + 10, first.y + 10);
        EXPECT_NE(after.pixelColor(inside), before.pixelColor(inside));
    }
}

} // namespace
