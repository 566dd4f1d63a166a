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

QWidget* Control(const CTableView& view, int id) {
    return platform::GetDlgItem(&view, id);
}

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
    const Place places[] = {
        {IDC_START, -35, -184, 71, 30, 1},          {IDC_PASS, -81, -184, 71, 30, 1},
        {IDC_PLAY, 10, -184, 71, 30, 1},            {IDC_BANKER_1, -126, -234, 71, 30, 1},
        {IDC_BANKER_2, -35, -234, 71, 30, 1},       {IDC_BANKER_0, 55, -234, 71, 30, 1},
        {IDC_AUTO_PLAY_ON, -60, -108, 50, 24, 2},   {IDC_AUTO_PLAY_OFF, -60, -108, 50, 24, 2},
        {IDC_SOUND_OFF, -60, -70, 50, 24, 2},       {IDC_SOUND_ON, -60, -70, 50, 24, 2},
        {IDC_LOOK_CARDS, 0, -24, 80, 24, 0},        {IDC_SORT_DESCENDING, -72, -24, 24, 24, 2},
        {IDC_SORT_ASCENDING, -72, -24, 24, 24, 2},  {IDC_SORT_GROUP, -48, -24, 24, 24, 2},
        {IDC_SELECT_SUIT, -24, -24, 24, 24, 2},
    };
    for (const QSize client : {QSize(800, 600), QSize(1001, 713), QSize(640, 480)}) {
        Resize(client.width(), client.height());
        const int d = client.width() / 2;
        for (const Place& place : places) {
            const int left = place.fromCentre == 1 ? d + place.x : place.fromCentre == 2 ? client.width() + place.x : place.x;
            EXPECT_EQ(Control(*view, place.id)->geometry(),
                      QRect(left, client.height() + place.y, place.w, place.h))
                << "control " << place.id << " at " << client.width() << " x " << client.height();
        }
    }
}

TEST_F(TableViewTest, ResultDialogStaysCentredOverTheTable) {
    QWidget result(view.get());
    result.setGeometry(5, 5, 220, 180);
    result.show();
    view->SetResultDlg(&result);
    Resize(900, 700);
    EXPECT_EQ(result.geometry(), QRect(340, 260, 220, 180));
    EXPECT_TRUE(result.isVisible());
    // A resize to the same size changes nothing, and the dialog is not lost.
    view->OnSize(framework::SIZE_RESTORED, 900, 700);
    EXPECT_TRUE(result.isVisible());
    view->SetResultDlg(nullptr);
}

TEST_F(TableViewTest, StartsWithNoControlButTheSoundSwitchAndThreeDIconButtons) {
    for (const platform::DialogItem& item : kTableViewItems)
        EXPECT_EQ(Shown(*view, item.id), item.id == IDC_SOUND_OFF) << "control " << item.id;
    int unskinned = 0;
    for (const auto& call : app->SkinLibrary().Calls())
        if (call.function == QLatin1String("RemoveWindowSkin") && call.number == 0)
            ++unskinned;
    EXPECT_EQ(unskinned, 8);
    for (int id : {IDC_SORT_GROUP, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, IDC_SELECT_SUIT, IDC_GROUP_1,
                   IDC_GROUP_2, IDC_GROUP_3, IDC_GROUP_BOMB}) {
        auto* button = dynamic_cast<controls::CIconButton*>(Control(*view, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->IsFlatButton()) << id;
        EXPECT_FALSE(button->HotIcon().isNull()) << id;
    }
    for (int id : {IDC_START, IDC_PLAY, IDC_PASS, IDC_LOOK_CARDS, IDC_BANKER_0, IDC_BANKER_1, IDC_BANKER_2}) {
        EXPECT_EQ(Control(*view, id)->font().pixelSize(), 16) << id;
        EXPECT_TRUE(Control(*view, id)->font().bold()) << id;
    }
}

class SilentTableViewTest : public TableViewTest {
protected:
    SilentTableViewTest() : TableViewTest(1) {}
};

TEST_F(SilentTableViewTest, SilenceAtStartShowsTheSoundOnButton) {
    EXPECT_TRUE(Shown(*view, IDC_SOUND_ON));
    EXPECT_FALSE(Shown(*view, IDC_SOUND_OFF));
}

TEST_F(TableViewTest, SoundButtonsSwapAndSetSilenceTellingTheSkinBeforeHiding) {
    app->SkinLibrary().Clear();
    view->SoundOffButton()->click();
    EXPECT_EQ(app->GetSettings().silence, 1);
    EXPECT_TRUE(Shown(*view, IDC_SOUND_ON));
    EXPECT_FALSE(Shown(*view, IDC_SOUND_OFF));
    ASSERT_FALSE(app->SkinLibrary().Calls().empty());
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
    client::test::Keep(client::test::Grab(*view), "table_view");
}

} // namespace
