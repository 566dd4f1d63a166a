// The pane's tab strip: tabs by index, the picked one by a click, and arrows that scroll tabs that don't
// fit.

#include "support_dialog_fixture.h"

#include "client/TabStrip.h"

#include <gtest/gtest.h>

using namespace client;
using clienttest::SendMouse;

namespace {

TEST(TabStrip, TabsByIndexAndTheSelectionByClickOrCall) {
    CTabStrip tabs;
    tabs.resize(200, 22);
    // -1 stands for no selection. Inserting tabs picks none, as the first SetCurSel below still
    // returns -1.
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.InsertItem(0, QStringLiteral("二")), 0);
    // Inserting at 0 pushes the earlier tab to index 1.
    EXPECT_EQ(tabs.InsertItem(0, QStringLiteral("一")), 0);
    EXPECT_EQ(tabs.InsertItem(9, QStringLiteral("三")), 2) << "past the end is the end";
    // A negative index is refused, unlike one past the end.
    EXPECT_EQ(tabs.InsertItem(-1, QStringLiteral("x")), -1);
    EXPECT_EQ(tabs.GetItemText(1), QStringLiteral("二"));

    // The first -1 is the previous selection, the second reports failure: a call that worked would
    // have returned 1.
    EXPECT_EQ(tabs.SetCurSel(1), -1);
    EXPECT_EQ(tabs.SetCurSel(5), -1);
    EXPECT_EQ(tabs.GetCurSel(), 1) << "no tab there, no change";
    EXPECT_EQ(tabs.GetItemRect(0), QRect(CTabStrip::kFirstTabX, 0, CTabStrip::kTabWidth, 22));

    SendMouse(tabs, QEvent::MouseButtonPress, tabs.GetItemRect(2).center(), Qt::LeftButton);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    SendMouse(tabs, QEvent::MouseButtonPress, tabs.GetItemRect(0).center(), Qt::RightButton);
    EXPECT_EQ(tabs.GetCurSel(), 2) << "only the left button picks";
    SendMouse(tabs, QEvent::MouseButtonPress, QPoint(195, 10), Qt::LeftButton);
    EXPECT_EQ(tabs.GetCurSel(), 2) << "beside the tabs";
}

TEST(TabStrip, ArrowsScrollTabsThatDoNotFitOnlyWhenAsked) {
    CTabStrip tabs;
    for (int i = 0; i < 3; ++i)
        tabs.InsertItem(i, QStringLiteral("第%1页").arg(i + 1));
    tabs.resize(130, 22);
    // The arrows need the auto-scroll style as well as too little room; the narrow width alone
    // does not bring them.
    EXPECT_FALSE(tabs.ArrowsShown());
    tabs.ModifyStyle(0, CTabStrip::kStyleAutoScroll | CTabStrip::kStyleTop);
    ASSERT_TRUE(tabs.ArrowsShown());
    EXPECT_TRUE(tabs.GetItemRect(1).isEmpty()) << "a tab under the arrows is not shown";
    clienttest::Grab(tabs, "tab_strip_arrows");

    // Two points at the right end of the 130 px strip, one on each arrow.
    const QPoint right(125, 10), left(110, 10);
    SendMouse(tabs, QEvent::MouseButtonPress, right, Qt::LeftButton);
    EXPECT_EQ(tabs.FirstVisible(), 1);
    // Of these two clicks the first moves from 1 to 2 and the second has no effect.
    SendMouse(tabs, QEvent::MouseButtonPress, right, Qt::LeftButton);
    SendMouse(tabs, QEvent::MouseButtonPress, right, Qt::LeftButton);
    EXPECT_EQ(tabs.FirstVisible(), 2) << "no further than the last tab";
    // The rectangle is asked for again because it moves with scrolling, while the tab's index
    // stays 2.
    SendMouse(tabs, QEvent::MouseButtonPress, tabs.GetItemRect(2).center(), Qt::LeftButton);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    SendMouse(tabs, QEvent::MouseButtonPress, left, Qt::LeftButton);
    EXPECT_EQ(tabs.FirstVisible(), 1);

    // Picking a tab out of view brings it in; room enough puts every tab back.
    tabs.SetCurSel(0);
    EXPECT_EQ(tabs.FirstVisible(), 0);
    // At 300 px the arrows go although the auto-scroll style is still set.
    tabs.resize(300, 22);
    EXPECT_FALSE(tabs.ArrowsShown());
    EXPECT_FALSE(tabs.GetItemRect(2).isEmpty());
}

} // namespace
