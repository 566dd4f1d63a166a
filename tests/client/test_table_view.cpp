/*
 * Drives a table view through its fixture and checks where its controls sit, which of them show,
 * how the sound and sort buttons change the settings, and what gets painted. The tests act by
 * clicking buttons, resizing or calling OnTimer directly, so a fade of many ticks runs without
 * waiting. Results are read back from the widgets, the card area, the application's settings, the
 * recorded skin library calls or grabbed pictures. The settings belong to the application, so a
 * case with its own starting sort order writes it there before dealing the hand.
 */
#include "support_card_area.h"
#include "support_pictures.h"
#include "support_table_view.h"

#include "client/MainApp.h"
#include "controls/IconButton.h"
#include "resources/TableViewDialog.h"

#include <gtest/gtest.h>

namespace {

using namespace resources;
using client::CTableView;
using tabletest::TableViewTest;

// Callers use the result without a null check, so the id must belong to a control of the view.
QWidget* Control(const CTableView& view, int id) {
    return platform::GetDlgItem(&view, id);
}

// Reads the control's own hidden flag. isVisible() would also depend on whether the parent window
// is on screen.
bool Shown(const CTableView& view, int id) {
    return !Control(view, id)->isHidden();
}

TEST_F(TableViewTest, EveryControlFollowsTheClientSize) {
    struct Place {
        int id;
        int x, y; // from d = cx / 2, cx and cy as the layout measures them
        int w, h;
        int fromCentre; // 1: x from d; 2: x from cx; 0: x absolute
    };
    // The y values are negative because they count up from the bottom edge. Buttons that replace
    // each other, such as IDC_SOUND_OFF and IDC_SOUND_ON, have the same rectangle.
    const Place places[] = {
        {IDC_START, -35, -184, 71, 30, 1},         {IDC_PASS, -81, -184, 71, 30, 1},
        {IDC_PLAY, 10, -184, 71, 30, 1},           {IDC_BANKER_1, -126, -234, 71, 30, 1},
        {IDC_BANKER_2, -35, -234, 71, 30, 1},      {IDC_BANKER_0, 55, -234, 71, 30, 1},
        {IDC_AUTO_PLAY_ON, -60, -108, 50, 24, 2},  {IDC_AUTO_PLAY_OFF, -60, -108, 50, 24, 2},
        {IDC_SOUND_OFF, -60, -70, 50, 24, 2},      {IDC_SOUND_ON, -60, -70, 50, 24, 2},
        {IDC_LOOK_CARDS, 0, -24, 80, 24, 0},       {IDC_SORT_DESCENDING, -72, -24, 24, 24, 2},
        {IDC_SORT_ASCENDING, -72, -24, 24, 24, 2}, {IDC_SORT_GROUP, -48, -24, 24, 24, 2},
        {IDC_SELECT_SUIT, -24, -24, 24, 24, 2},
    };
    // The odd width 1001 pins the rounding: d is 500, so IDC_START must begin at 500 - 35 = 465.
    for (const QSize client : {QSize(800, 600), QSize(1001, 713), QSize(640, 480)}) {
        Resize(client.width(), client.height());
        const int d = client.width() / 2;
        for (const Place& place : places) {
            // At a width of 800, IDC_PASS lands at 400 - 81 = 319, IDC_SOUND_OFF at 800 - 60 = 740
            // and IDC_LOOK_CARDS at 0.
            const int left = place.fromCentre == 1   ? d + place.x
                             : place.fromCentre == 2 ? client.width() + place.x
                                                     : place.x;
            EXPECT_EQ(Control(*view, place.id)->geometry(), QRect(left, client.height() + place.y, place.w, place.h))
                << "control " << place.id << " at " << client.width() << " x " << client.height();
        }
    }
}

TEST_F(TableViewTest, ResultDialogStaysCentredOverTheTable) {
    // A child of the view on the stack: it is destroyed first and takes itself off its parent, so
    // it is not deleted twice.
    QWidget result(view.get());
    result.setGeometry(5, 5, 220, 180);
    result.show();
    view->SetResultDlg(&result);
    Resize(900, 700);
    // Centred by (900 - 220) / 2 = 340 and (700 - 180) / 2 = 260, with the dialog's own size kept.
    EXPECT_EQ(result.geometry(), QRect(340, 260, 220, 180));
    EXPECT_TRUE(result.isVisible());
    // A resize to the same size changes nothing, and the dialog is not lost.
    view->OnSize(framework::SIZE_RESTORED, 900, 700);
    EXPECT_TRUE(result.isVisible());
    // The view outlives this local dialog, so it is detached before the dialog goes out of scope.
    view->SetResultDlg(nullptr);
}

TEST_F(TableViewTest, StartsWithNoControlButTheSoundSwitchAndThreeDIconButtons) {
    for (const platform::DialogItem& item : kTableViewItems)
        EXPECT_EQ(Shown(*view, item.id), item.id == IDC_SOUND_OFF) << "control " << item.id;
    // Counts the calls recorded since the fixture set things up; clearing the record here would
    // lose them.
    int unskinned = 0;
    for (const auto& call : app->SkinLibrary().Calls())
        if (call.function == QLatin1String("RemoveWindowSkin") && call.number == 0)
            ++unskinned;
    // One call for each of the eight buttons listed in the next loop, so a new button of this kind
    // changes both places.
    EXPECT_EQ(unskinned, 8);
    for (int id : {IDC_SORT_GROUP, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, IDC_SELECT_SUIT, IDC_GROUP_1, IDC_GROUP_2,
                   IDC_GROUP_3, IDC_GROUP_BOMB}) {
        // The cast gives null for a button of another class, and the ASSERT then ends the test
        // before the pointer is used.
        auto* button = dynamic_cast<controls::CIconButton*>(Control(*view, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->IsFlatButton()) << id;
        EXPECT_FALSE(button->HotIcon().isNull()) << id;
    }
    for (int id : {IDC_START, IDC_PLAY, IDC_PASS, IDC_LOOK_CARDS, IDC_BANKER_0, IDC_BANKER_1, IDC_BANKER_2}) {
        // pixelSize() is -1 for a font set in points, so the size has to be given in pixels.
        EXPECT_EQ(Control(*view, id)->font().pixelSize(), 16) << id;
        EXPECT_TRUE(Control(*view, id)->font().bold()) << id;
    }
}

// Starts the fixture with silence at 1, which lets the test see the choice of button made at the
// start rather than after a click.
class SilentTableViewTest : public TableViewTest {
protected:
    SilentTableViewTest() : TableViewTest(1) {}
};

TEST_F(SilentTableViewTest, SilenceAtStartShowsTheSoundOnButton) {
    EXPECT_TRUE(Shown(*view, IDC_SOUND_ON));
    EXPECT_FALSE(Shown(*view, IDC_SOUND_OFF));
}

TEST_F(TableViewTest, SoundButtonsSwapAndSetSilenceTellingTheSkinBeforeHiding) {
    // Drops the calls made while the view was built, so that front() below is the first call the
    // click causes.
    app->SkinLibrary().Clear();
    view->SoundOffButton()->click();
    EXPECT_EQ(app->GetSettings().silence, 1);
    EXPECT_TRUE(Shown(*view, IDC_SOUND_ON));
    EXPECT_FALSE(Shown(*view, IDC_SOUND_OFF));
    // front() on an empty list is undefined, so an empty record must stop the test here.
    ASSERT_FALSE(app->SkinLibrary().Calls().empty());
    // The skin has to hear of the hiding before anything else, and for the button that was
    // pressed, not for the one replacing it.
    EXPECT_EQ(app->SkinLibrary().Calls().front().function, QLatin1String("BeforeHideWindow"));
    EXPECT_EQ(app->SkinLibrary().Calls().front().hwnd, platform::HandleOf(Control(*view, IDC_SOUND_OFF)));

    view->SoundOnButton()->click();
    EXPECT_EQ(app->GetSettings().silence, 0);
    EXPECT_TRUE(Shown(*view, IDC_SOUND_OFF));
    EXPECT_FALSE(Shown(*view, IDC_SOUND_ON));
}

TEST_F(TableViewTest, TableClothComesFromTheSkinAndTheColourDefaultsWithoutOne) {
    EXPECT_EQ(view->GetBackgroundColor(), 0x4000u);
    EXPECT_FALSE(view->GetBackgroundBitmap().isNull());
}

TEST_F(TableViewTest, GrabOfTheTable) {
    for (int id : {IDC_START, IDC_AUTO_PLAY_ON, IDC_LOOK_CARDS})
        app->ShowControl(Control(*view, id), 1);
    view->ShowSortButtons(1);
    SetOwnHand({"BJ", "S2", "HA", "SK", "HK", "DQ", "C10", "S9", "H9", "D7", "C5", "H4", "D3"});
    client::CCardArea& area = view->GetCardArea();
    // The count beside each list matches its length: 13 here, then 10 and 3 below.
    area.SetHand(client::POS_LEFT, 13,
                 cardtest::Cards({"S3", "S4", "S5", "S6", "S7", "S8", "S10", "SJ", "SQ", "H3", "H5", "H6", "H7"}));
    area.SetHandHidden(client::POS_LEFT, 1);
    area.SetHand(client::POS_RIGHT, 10, cardtest::Cards({"C3", "C4", "C6", "C7", "C8", "C9", "CJ", "CQ", "CK", "CA"}));
    area.SetHandHidden(client::POS_RIGHT, 1);
    area.SetPlayedCards(client::POS_RIGHT, 3, cardtest::Cards({"D8", "H8", "C2"}));
    area.SetCardRaised(client::POS_BOTTOM, 3, 1);
    area.SetAutoPlay(1);
    // The picture is a copy, so the whole scene has to be set up before this point.
    const QImage picture = client::test::Grab(*view);
    client::test::Keep(picture, "table_view");
    // The own cards lie over the cloth, below the play buttons.
    EXPECT_NE(picture.pixel(area.GetHandRect(client::POS_BOTTOM).center()), picture.pixel(5, 5));
}

} // namespace

namespace {

using client::kSortAscending;
using client::kSortByGroup;
using client::kSortDescending;

// One run of presses from a given sort order, with the flag, arrow and hand expected at the end.
struct SortCase {
    int startFlag;
    std::vector<int> presses;
    int flag; // SortFlag afterwards
    int visibleArrow; // the one arrow shown afterwards
    std::vector<std::string> hand;
};

class SortButtonsTest : public TableViewTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortButtonsTest, ButtonsSortTheOwnHandAndKeepTheOtherArrowInView) {
    const SortCase& c = GetParam();
    // Written first, so that dealing, showing the buttons and the presses all run under the case's
    // starting order.
    app->GetSettings().sortFlag = c.startFlag;
    SetOwnHand({"D3", "S9", "H9", "C5", "D9", "BJ"});
    view->ShowSortButtons(1);
    for (int id : c.presses)
        static_cast<QPushButton*>(Control(*view, id))->click();
    EXPECT_EQ(app->GetSettings().sortFlag, c.flag);
    EXPECT_EQ(OwnHand(), c.hand);
    EXPECT_TRUE(Shown(*view, c.visibleArrow));
    // The arrow in view offers the order not in force. Grouping leaves it alone: from descending,
    // the ascending arrow is still the one offered.
    EXPECT_FALSE(Shown(*view, c.visibleArrow == IDC_SORT_ASCENDING ? IDC_SORT_DESCENDING : IDC_SORT_ASCENDING));
    EXPECT_TRUE(Shown(*view, IDC_SORT_GROUP));
    EXPECT_TRUE(Shown(*view, IDC_SELECT_SUIT));
}

// Equal ranks are ordered too: spades, hearts, diamonds for the nines. The ascending hand is the
// exact reverse, suits included.
const std::vector<std::string> kDescending{"BJ", "S9", "H9", "D9", "C5", "D3"};
const std::vector<std::string> kAscending{"D3", "C5", "D9", "H9", "S9", "BJ"};
// The three nines lead although BJ ranks higher; the single cards follow from high to low.
const std::vector<std::string> kGrouped{"S9", "H9", "D9", "BJ", "C5", "D3"};

// The last two cases press the same buttons but end in different orders. After the first press
// sortFlag holds kSortByGroup, so the order before it must be remembered elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Presses, SortButtonsTest,
    ::testing::Values(
        SortCase{kSortDescending, {IDC_SORT_ASCENDING}, kSortAscending, IDC_SORT_DESCENDING, kAscending},
        SortCase{kSortAscending, {IDC_SORT_DESCENDING}, kSortDescending, IDC_SORT_ASCENDING, kDescending},
        SortCase{kSortDescending, {IDC_SORT_GROUP}, kSortByGroup, IDC_SORT_ASCENDING, kGrouped},
        // Twice by group: back the way the hand went before.
        SortCase{kSortDescending, {IDC_SORT_GROUP, IDC_SORT_GROUP}, kSortDescending, IDC_SORT_ASCENDING, kDescending},
        SortCase{kSortAscending, {IDC_SORT_GROUP, IDC_SORT_GROUP}, kSortAscending, IDC_SORT_DESCENDING, kAscending}));

// Shows the buttons first so that the hiding has something to undo, then checks both arrows,
// whichever of them was in view.
TEST_F(TableViewTest, HidingTheSortButtonsHidesBothArrows) {
    view->ShowSortButtons(1);
    view->ShowSortButtons(0);
    for (int id : {IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, IDC_SORT_GROUP, IDC_SELECT_SUIT})
        EXPECT_FALSE(Shown(*view, id)) << id;
}

std::vector<std::string> Raised(const CTableView& view) {
    return cardtest::RaisedNames(view.GetCardArea());
}

TEST_F(TableViewTest, SuitButtonWalksTheSuitsOfFiveOrMoreThenNone) {
    // Five spades, five hearts and one card each of diamonds and clubs, so two suits qualify and
    // the walk repeats after three presses, hearts first.
    SetOwnHand({"S3", "S5", "S7", "S9", "SK", "H4", "H6", "H8", "H10", "HQ", "D3", "C4"});
    view->SelectSuitButton()->click();
    EXPECT_EQ(Raised(*view), (std::vector<std::string>{"H4", "H6", "H8", "H10", "HQ"}));
    view->SelectSuitButton()->click();
    EXPECT_EQ(Raised(*view), (std::vector<std::string>{"S3", "S5", "S7", "S9", "SK"}));
    view->SelectSuitButton()->click();
    EXPECT_TRUE(Raised(*view).empty());
    // The step with nothing raised belongs to the walk and must not be taken for a hand without a
    // long suit, which brings up the notice.
    EXPECT_FALSE(view->IsNoticeFading());
    view->SelectSuitButton()->click();
    EXPECT_EQ(Raised(*view), (std::vector<std::string>{"H4", "H6", "H8", "H10", "HQ"}));
}

TEST_F(TableViewTest, WithoutSuchASuitTheNoticeFadesForTwentySixTicksAndIgnoresPresses) {
    // The longest suit here has two cards, short of the five a suit needs.
    SetOwnHand({"S3", "S5", "H4", "D3", "C4"});
    const QRect notice = view->GetCardArea().GetOverlayRect();
    const QImage before = client::test::Grab(*view).copy(notice);
    view->SelectSuitButton()->click();
    ASSERT_TRUE(view->IsNoticeFading());
    EXPECT_TRUE(Raised(*view).empty());

    view->OnTimer(client::TIMER_NOTICE_FADE);
    EXPECT_NE(client::test::Grab(*view).copy(notice), before);
    // Were this press to start the fade again, the count below would come out above 26.
    view->SelectSuitButton()->click(); // during the fade: nothing
    // Starts at 1 for the tick already fired above.
    int ticks = 1;
    // The bound of 100 makes a fade that never ends fail the count instead of hanging the test.
    while (view->IsNoticeFading() && ticks < 100) {
        view->OnTimer(client::TIMER_NOTICE_FADE);
        ++ticks;
    }
    EXPECT_EQ(ticks, 26);
    EXPECT_EQ(client::test::Grab(*view).copy(notice), before);
}

TEST_F(TableViewTest, RaisingACardCancelsTheNotice) {
    SetOwnHand({"S3", "S5", "H4", "D3", "C4"});
    const QRect notice = view->GetCardArea().GetOverlayRect();
    const QImage before = client::test::Grab(*view).copy(notice);
    view->SelectSuitButton()->click();
    view->OnTimer(client::TIMER_NOTICE_FADE);
    // Raising and lowering the same card leaves the hand as it was, so a difference in the picture
    // could come only from a leftover notice.
    view->GetCardArea().SetCardRaised(client::POS_BOTTOM, 0, 1);
    view->GetCardArea().SetCardRaised(client::POS_BOTTOM, 0, 0);
    EXPECT_FALSE(view->IsNoticeFading());
    EXPECT_EQ(client::test::Grab(*view).copy(notice), before);
}

TEST_F(TableViewTest, BannerIsDrawnOverTheCentreWhileAutomaticPlayIsOn) {
    const QRect banner = view->GetBannerRect();
    // The banner starts at 400 - 125 = 275 and 300 - 50 - 17 = 233; 17 is half of its height 35,
    // rounded down, so its middle lies 50 above y 300.
    EXPECT_EQ(banner, QRect(400 - 125, 300 - 50 - 17, 250, 35));
    const QImage off = client::test::Grab(*view).copy(banner);
    view->GetCardArea().SetAutoPlay(1);
    const QImage on = client::test::Grab(*view).copy(banner);
    EXPECT_NE(on, off);
    view->GetCardArea().SetAutoPlay(0);
    // Switching off must bring back the same pixels, so no trace of the banner may stay on the
    // cloth.
    EXPECT_EQ(client::test::Grab(*view).copy(banner), off);
}

} // namespace
