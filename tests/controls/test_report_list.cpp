// Columns from the column spec, column lookup by name, rows by item data.

#include "controls/ReportList.h"
#include "support_images.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace controls {
namespace {

// Checks a report list whose columns are described by one string of title, width and format
// triples. SetColumnSpec stores the string and RebuildColumns turns it into columns, so the layout
// tests call them in that order, while FindColumn needs only the string. Further tests fit the
// columns to the list's width and find rows by the number attached to them. The widths here add up
// to 440, which the fitting test relies on.
const QString kPlayerSpec = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

TEST(ReportList, SpecGivesColumnsWithTitlesWidthsAndFormats) {
    CReportListCtrl list;
    list.resize(460, 120);
    list.SetColumnSpec(kPlayerSpec);
    list.RebuildColumns();
    ASSERT_EQ(list.GetColumnCount(), 5);
    const int widths[] = {140, 60, 80, 60, 100};
    const char* titles[] = {"用户名", "级别", "积分", "银子", "旁观对象"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list.columnWidth(c), widths[c]) << c;
        EXPECT_EQ(list.horizontalHeaderItem(c)->text(), QString::fromUtf8(titles[c]));
        EXPECT_EQ(list.ColumnFormat(c), LVCFMT_LEFT);
        EXPECT_FALSE(list.IsColumnFixed(c));
    }

    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    const int row = list.InsertItem(0, "张三");
    // Cells are filled by column title, so this code would still be right if the spec's columns
    // changed places.
    list.SetItemText(row, list.FindColumn("积分"), "1200");
    list.SetItemText(row, list.FindColumn("级别"), "新手");
    list.SetItemData(row, 10001);
    list.InsertItem(1, "李四");
    list.SetItemData(1, 10002);
    list.SetItemSelected(1, true);
    list.show();
    test::Keep(test::Grab(list), "report_list");
}

TEST(ReportList, FittedColumnsShrinkInProportionToANarrowListAndGrowBackToTheirWidths) {
    CReportListCtrl list;
    list.SetColumnSpec(kPlayerSpec);
    list.RebuildColumns();
    list.SetFitColumns(true);
    list.show();
    const auto columnsEnd = [&] {
        int end = 0;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            end += list.columnWidth(c);
        return end;
    };
    for (int width : {280, 200, 441}) {
        SCOPED_TRACE(width);
        list.resize(width, 120);
        // Lets the resize take effect before the viewport's width is read.
        QApplication::processEvents();
        const int room = list.viewport()->width();
        // The fitting applies only below the full 440. Even at a list width of 441 the frame must
        // leave less than that, or the checks below would not test shrinking.
        ASSERT_LT(room, 440);
        EXPECT_EQ(columnsEnd(), room) << "the last column ends at the edge";
        // Each width is scaled by room / 440 in whole numbers: with 220 pixels of room the first
        // column would get 140 * 220 / 440 = 70. The sum check above makes sure that pixels lost
        // to rounding are still given out.
        EXPECT_EQ(list.columnWidth(0), 140 * room / 440);
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    }
    list.resize(600, 120);
    QApplication::processEvents();
    EXPECT_EQ(columnsEnd(), 440) << "a wide list keeps the spec's widths";
    EXPECT_EQ(list.columnWidth(4), 100);

    // Rows enough for a vertical scroll bar take its width from the columns.
    list.resize(280, 120);
    for (int row = 0; row < 20; ++row)
        list.InsertItem(row, QStringLiteral("玩家%1").arg(row));
    QApplication::processEvents();
    // The scroll bar appears while events are processed and narrows the viewport; a second pass
    // lets the columns follow.
    QApplication::processEvents();
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_EQ(columnsEnd(), list.viewport()->width());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
}

TEST(ReportList, ShortAndOddSpecs) {
    struct Case {
        QString spec;
        int columns;
    };
    // A missing bar at the end still completes a column, but a title with neither width nor format
    // after it makes none. Three empty fields count as one column.
    const Case cases[] = {
        {"", 0}, {"名|40|0|多余", 1}, {"名|40|0", 1}, {"a|1|0|b|2|1|", 2}, {"|||", 1},
    };
    for (const Case& c : cases) {
        CReportListCtrl list;
        list.SetColumnSpec(c.spec);
        list.RebuildColumns();
        EXPECT_EQ(list.GetColumnCount(), c.columns) << c.spec.toStdString();
    }
    CReportListCtrl list;
    list.SetColumnSpec("a|1|0|b|x|1|");
    // The bad width must not shift the fields after it: the format 1 of the same column is still
    // read as right-aligned.
    list.RebuildColumns();
    EXPECT_EQ(list.columnWidth(1), 0) << "a width that is no number";
    EXPECT_EQ(list.ColumnFormat(1), LVCFMT_RIGHT);
}

TEST(ReportList, RebuildRemovesEveryOldColumn) {
    CReportListCtrl list;
    // Columns added by hand are removed as well, not just those made from an earlier spec.
    list.InsertColumn(0, "own", 0, 30, 0);
    list.InsertColumn(1, "other", 0, 30, 1);
    list.SetColumnSpec("x|10|0|");
    list.RebuildColumns();
    ASSERT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "x");
}

TEST(ReportList, FindColumnSearchesTheSpecIgnoringCase) {
    CReportListCtrl list;
    EXPECT_EQ(list.FindColumn("Name"), -1);
    // RebuildColumns is left out on purpose: the lookup must work before any column exists.
    list.SetColumnSpec("Name|40|0|Score|50|0|");
    EXPECT_EQ(list.FindColumn("score"), 1);
    EXPECT_EQ(list.FindColumn("NAME"), 0);
    EXPECT_EQ(list.FindColumn("level"), -1);
    EXPECT_EQ(list.FindColumn("40"), -1) << "only titles are names";
}

TEST(ReportList, RowsByItemDataAndClearingTheSelection) {
    CReportListCtrl list;
    // An empty list without columns is a valid case and reports nothing cleared.
    EXPECT_EQ(list.ClearSelection(), 0);
    list.SetColumnSpec(kPlayerSpec);
    list.RebuildColumns();
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, QString::number(i));
        list.SetItemData(i, 500 + i);
    }
    EXPECT_EQ(list.FindItemByData(502), 2);
    EXPECT_EQ(list.FindItemByData(7), -1);
    list.DeleteItem(0);
    // The number stays with its row: deleting row 0 moves the row holding 502 from 2 to 1.
    EXPECT_EQ(list.FindItemByData(502), 1);

    list.SetItemSelected(0, true);
    list.SetItemSelected(1, true);
    // Returns how many rows were deselected. The rows themselves stay, as the text check at the
    // end shows.
    EXPECT_EQ(list.ClearSelection(), 2);
    EXPECT_FALSE(list.IsItemSelected(0));
    EXPECT_FALSE(list.IsItemSelected(1));
    EXPECT_EQ(list.GetItemText(1, 0), "2");
}

} // namespace
} // namespace controls
