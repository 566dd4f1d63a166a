// The hover list: it knows when the mouse is over its rows, its columns keep the widths they were given,
// it never shows scroll bars, and it can be told to ignore left clicks.

#include "support_dialog_fixture.h"

#include "client/HoverListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace client;
using clienttest::SendMouse;

namespace {

// The columns fit and the rows do not: 100 + 90 px in a width of 220, and 12 rows of 20 px = 240
// in a height of 90. Each test gets a fresh list, already shown and settled.
class HoverList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(220, 90);
        list.InsertColumn(0, QStringLiteral("用户名"), controls::LVCFMT_LEFT, 100);
        list.InsertColumn(1, QStringLiteral("积分"), controls::LVCFMT_CENTER, 90);
        list.SetRowHeight(20);
        for (int r = 0; r < 12; ++r)
            list.SetItemText(list.InsertItem(r, QStringLiteral("玩家%1").arg(r)), 1, QString::number(r));
        list.show();
        clienttest::DialogFixture::Settle();
    }

    CHoverListCtrl list;
};

TEST_F(HoverList, ColumnDividersCanBeNeitherDraggedNorFitted) {
    QHeaderView& header = *list.horizontalHeader();
    // The left edge of column 1 is the line between the columns, where a drag or double-click
    // would act on column 0.
    const QPoint divider(header.sectionViewportPosition(1), header.height() / 2);
    SendMouse(*header.viewport(), QEvent::MouseButtonPress, divider, Qt::LeftButton);
    // A drag that worked would widen column 0 from 100 to 140 px.
    SendMouse(*header.viewport(), QEvent::MouseMove, divider + QPoint(40, 0), Qt::LeftButton);
    SendMouse(*header.viewport(), QEvent::MouseButtonRelease, divider + QPoint(40, 0), Qt::LeftButton);
    EXPECT_EQ(list.columnWidth(0), 100);

    // A double-click arrives as press, release, double-click, release, so the whole sequence is
    // sent.
    SendMouse(*header.viewport(), QEvent::MouseButtonPress, divider, Qt::LeftButton);
    SendMouse(*header.viewport(), QEvent::MouseButtonRelease, divider, Qt::LeftButton);
    SendMouse(*header.viewport(), QEvent::MouseButtonDblClick, divider, Qt::LeftButton);
    SendMouse(*header.viewport(), QEvent::MouseButtonRelease, divider, Qt::LeftButton);
    EXPECT_EQ(list.columnWidth(0), 100) << "a double-click on the divider does not fit the column";
    EXPECT_EQ(list.columnWidth(1), 90);
}

TEST_F(HoverList, NeverShowsScrollBarsHoweverManyRows) {
    // Guards the test itself: unless the rows overflow, missing scroll bars would mean nothing.
    ASSERT_GT(12 * list.RowHeight(), list.viewport()->height());
    // At 120 px the 190 px of columns overflow sideways too; 400 px has room for them.
    for (const QSize size : {QSize(220, 90), QSize(120, 60), QSize(400, 300)}) {
        list.resize(size);
        clienttest::DialogFixture::Settle();
        EXPECT_FALSE(list.verticalScrollBar()->isVisible()) << size.width();
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << size.width();
    }
    EXPECT_EQ(list.rowHeight(3), 20);
}

TEST_F(HoverList, KnowsWhileTheMouseIsOverItsRows) {
    EXPECT_FALSE(list.IsHovering());
    SendMouse(*list.viewport(), QEvent::MouseMove, QPoint(30, 10));
    EXPECT_TRUE(list.IsHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.viewport(), &leave);
    EXPECT_FALSE(list.IsHovering());
    SendMouse(*list.viewport(), QEvent::MouseMove, QPoint(30, 10));
    // Must work without a leave event, with the mouse still over the rows.
    list.ClearHovering();
    EXPECT_FALSE(list.IsHovering());
}

TEST_F(HoverList, LeftClicksSelectOnlyWhileEnabled) {
    // 5 px below the top of a 20 px row, so well inside row 1.
    const QPoint row1(30, list.rowViewportPosition(1) + 5);
    list.EnableClicks(false);
    SendMouse(*list.viewport(), QEvent::MouseButtonPress, row1, Qt::LeftButton);
    SendMouse(*list.viewport(), QEvent::MouseButtonRelease, row1, Qt::LeftButton);
    EXPECT_FALSE(list.IsItemSelected(1));
    // Repeating the same clicks shows that the switch, not a missed position, kept the row
    // unselected before.
    list.EnableClicks(true);
    SendMouse(*list.viewport(), QEvent::MouseButtonPress, row1, Qt::LeftButton);
    SendMouse(*list.viewport(), QEvent::MouseButtonRelease, row1, Qt::LeftButton);
    EXPECT_TRUE(list.IsItemSelected(1));
}

} // namespace
