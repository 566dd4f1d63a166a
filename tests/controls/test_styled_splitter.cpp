// The splitter's layout, dragging, and the looks of its bars and borders.

#include "controls/StyledSplitter.h"
#include "controls/SysColors.h"
#include "support_images.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace controls {
namespace {

// The same magenta that Canvas fills with, so a pixel that still reads this value was painted by
// nobody.
constexpr COLORREF kUntouched = RGB(255, 0, 255);

// Every pixel of a 4 x 4 tile has its own colour, so a seam shows as a wrong colour.
QImage NumberedTile(int offset) {
    // Offset 0 gives red and green values from 0 to 48 and offset 100 gives 100 to 148, so two
    // tiles made with these offsets share no colour and a mix-up shows at any pixel.
    QImage tile(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixel(x, y, qRgb(offset + x * 16, offset + y * 16, 7));
    return tile;
}

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// A 300 x 200 splitter with a white pane in each cell. Pane (r, c) is panes[r * columns + c], so
// rows * columns must not exceed the four panes; in a 2 x 2 grid, panes[3] is the lower right one.
struct Grid {
    CStyledSplitter splitter;
    QWidget panes[4]; // after the splitter: they leave it before it goes

    Grid(int rows, int columns) {
        splitter.resize(300, 200);
        splitter.CreateStatic(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                QWidget& pane = panes[r * columns + c];
                // Without this Qt would not fill the pane with its palette's Window colour, and
                // the white set below would not appear in the pictures.
                pane.setAutoFillBackground(true);
                QPalette pal = pane.palette();
                pal.setColor(QPalette::Window, Qt::white);
                pane.setPalette(pal);
                splitter.SetPane(r, c, &pane);
            }
    }
};

TEST(StyledSplitter, PanesSitInsideTheirBordersBetweenBars) {
    Grid g(2, 2);
    g.splitter.SetColumnInfo(0, 100, 10);
    g.splitter.SetRowInfo(0, 60, 10);
    g.splitter.RecalcLayout();
    // The column is 100 wide and the row 60 high; the border takes one pixel on each side, which
    // leaves 98 x 58 starting at (1, 1).
    EXPECT_EQ(g.panes[0].geometry(), QRect(1, 1, 98, 58));
    // The second column begins after the first and the 5 pixel bar, at 100 + 5 = 105, and takes
    // the rest of the 300 pixels: 195, or 193 inside its border.
    EXPECT_EQ(g.panes[1].geometry(), QRect(106, 1, 300 - 105 - 2, 58));
    EXPECT_EQ(g.panes[3].geometry(), QRect(106, 66, 193, 200 - 65 - 2));
    const auto bars = g.splitter.BarRects();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], QRect(100, 0, 5, 200));
    EXPECT_EQ(bars[1], QRect(0, 60, 300, 5));
    g.splitter.SetBarStyle(SPLIT_STYLE_SOLID);
    test::Keep(test::Grab(g.splitter), "splitter_solid");
}

TEST(StyledSplitter, DraggingABarResizesTheColumnBeforeIt) {
    Grid g(1, 2);
    g.splitter.SetColumnInfo(0, 100, 40);
    g.splitter.RecalcLayout();
    // Qt reports NoButton as the button of a move, because a move is caused by none; the held
    // button travels in `buttons` instead.
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, 50), g.splitter.mapToGlobal(QPointF(x, 50)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&g.splitter, &e);
    };
    // The bar covers x 100 to 104, so 102 grabs it. Moving 50 pixels to 152 must widen the column
    // from 100 to 150, whatever point of the bar was grabbed.
    send(QEvent::MouseButtonPress, 102, Qt::LeftButton);
    send(QEvent::MouseMove, 152, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 152, Qt::NoButton);
    EXPECT_EQ(g.splitter.ColumnWidth(0), 150);
    // The bar now starts at 150, so 152 grabs it again. The move of -150 asks for a width of 0,
    // below the minimum of 40 given to SetColumnInfo.
    send(QEvent::MouseButtonPress, 152, Qt::LeftButton);
    send(QEvent::MouseMove, 2, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 2, Qt::NoButton);
    EXPECT_EQ(g.splitter.ColumnWidth(0), 40) << "held at its minimum";
}

TEST(StyledSplitter, TiledBarsContinueOnePatternFromTheOrigin) {
    Grid g(2, 2);
    // Neither 101 nor 63 is a multiple of the tile's 4 pixels (the remainders are 1 and 3), so a
    // pattern started at a bar's own corner would differ from one started at the splitter's
    // origin.
    g.splitter.SetColumnInfo(0, 101, 10);
    g.splitter.SetRowInfo(0, 63, 10);
    g.splitter.RecalcLayout();
    g.splitter.SetBarStyle(SPLIT_STYLE_TILED);
    const QImage vertical = NumberedTile(0);
    const QImage horizontal = NumberedTile(100);
    g.splitter.SetBarBitmaps(vertical, horizontal);
    const QImage image = test::Grab(g.splitter);
    test::Keep(image, "splitter_tiled");
    const auto bars = g.splitter.BarRects();
    ASSERT_EQ(bars.size(), 2u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QImage& tile = i == 0 ? vertical : horizontal;
        const QRect& bar = bars[i];
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x) {
                if (bars[0].contains(x, y) && bars[1].contains(x, y))
                    continue; // the crossing is drawn on its own
                // ASSERT ends the test at the first wrong pixel, which keeps a shifted pattern
                // from reporting hundreds of them.
                ASSERT_EQ(image.pixel(x, y), tile.pixel(x % 4, y % 4)) << "bar " << i << " at " << x << "," << y;
            }
    }
}

TEST(StyledSplitter, TileChoiceFollowsTheBarsShape) {
    CStyledSplitter splitter;
    splitter.SetBarStyle(SPLIT_STYLE_TILED);
    QImage vertical(4, 4, QImage::Format_RGB32);
    vertical.fill(Qt::red);
    QImage horizontal(4, 4, QImage::Format_RGB32);
    horizontal.fill(Qt::blue);
    splitter.SetBarBitmaps(vertical, horizontal);
    struct Case {
        QRect bar;
        COLORREF colour;
    };
    // Tall bars take the vertical tile and wide ones the horizontal tile; the 7 x 7 square pins
    // the tie, which goes to the vertical tile.
    const Case cases[] = {
        {{0, 0, 5, 300}, RGB(255, 0, 0)}, {{0, 0, 300, 5}, RGB(0, 0, 255)}, {{0, 0, 7, 7}, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        QImage image = Canvas(310, 310);
        QPainter painter(&image);
        splitter.OnDrawSplitter(&painter, CStyledSplitter::splitBar, c.bar);
        painter.end();
        EXPECT_EQ(test::PixelAt(image, 2, 2), c.colour) << c.bar.width() << "x" << c.bar.height();
    }
}

TEST(StyledSplitter, LooksOfBarsAndBorders) {
    // The bar covers x 0 to 4 and the border x 10 to 29, so both fit on one canvas without
    // touching. The sampled points are the bar's middle, the border's left edge (10), its right
    // edge (29) and its inside (15).
    const QRect bar(0, 0, 5, 40);
    const QRect border(10, 0, 20, 20);
    struct Case {
        int style;
        COLORREF barColour;
        COLORREF borderTopLeft;
        COLORREF borderBottomRight;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The bar colour is set for each style, so a row that expects the face colour also shows that
    // the style ignores it. Style 7 is none of the named ones and must leave the canvas as it was.
    const Case cases[] = {
        {SPLIT_STYLE_DEFAULT, face, shadow, light},
        {SPLIT_STYLE_SOLID, RGB(1, 2, 3), GetSysColor(COLOR_GRAYTEXT), light},
        {SPLIT_STYLE_TILED, face, kUntouched, kUntouched}, // no bitmaps: only the base bar, no borders
        {SPLIT_STYLE_FLAT, RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3)},
        {7, kUntouched, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        CStyledSplitter splitter;
        splitter.SetBarStyle(c.style);
        splitter.SetBarColor(RGB(1, 2, 3));
        QImage image = Canvas(40, 40);
        QPainter painter(&image);
        splitter.OnDrawSplitter(&painter, CStyledSplitter::splitBar, bar);
        splitter.OnDrawSplitter(&painter, CStyledSplitter::splitBorder, border);
        painter.end();
        EXPECT_EQ(test::PixelAt(image, 2, 20), c.barColour) << c.style;
        EXPECT_EQ(test::PixelAt(image, 10, 5), c.borderTopLeft) << c.style;
        EXPECT_EQ(test::PixelAt(image, 29, 5), c.borderBottomRight) << c.style;
        EXPECT_EQ(test::PixelAt(image, 15, 5), kUntouched) << "inside the border, style " << c.style;
    }
}

} // namespace
} // namespace controls
