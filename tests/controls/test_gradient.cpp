// The band rule of the gradient, and the rows it paints.

#include "controls/Gradient.h"
#include "support_images.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace controls {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Three stops over 120 pixels make two intervals of 60. White to white needs no steps and stays
// one band; white to black has 255 levels for 60 pixels, so each row is a band of its own.
TEST(Gradient, WhiteWhiteBlackIsOneBandThenSixtySingleRows) {
    CGradient g;
    g.SetColors({kWhite, kWhite, kBlack});
    const auto bands = g.MakeBands(120, 0, 120, CGradient::kNoBandLimit);
    ASSERT_EQ(bands.size(), 61u);
    EXPECT_EQ(bands[0], (ColorBand{kWhite, 60}));
    for (int u = 0; u < 60; ++u) {
        // Integer division sets the steps: u = 1 gives 255 - 4 = 251, and u = 2 gives 255 - 8 =
        // 247. At u = 0 the level is still 255, so a white band of one row follows the long one.
        const int level = 255 - u * 255 / 60;
        EXPECT_EQ(bands[static_cast<std::size_t>(u) + 1], (ColorBand{RGB(level, level, level), 1})) << u;
    }
    EXPECT_EQ(bands[2].color, RGB(251, 251, 251));
    EXPECT_EQ(bands[3].color, RGB(247, 247, 247));

    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    g.SetDirection(CGradient::TopToBottom);
    {
        QPainter painter(&image);
        g.Draw(painter, 0, 0, 240, 120);
    }
    test::Keep(image, "gradient_white_black");
    for (int y = 0; y < 60; ++y)
        EXPECT_EQ(test::PixelAt(image, 17, y), kWhite) << y;
    for (int y = 60; y < 120; ++y) {
        const int level = 255 - (y - 60) * 255 / 60;
        // The first and last columns show that each band spans the full width.
        EXPECT_EQ(test::PixelAt(image, 0, y), RGB(level, level, level)) << y;
        EXPECT_EQ(test::PixelAt(image, 239, y), RGB(level, level, level)) << y;
    }
}

// The number of bands follows the largest colour difference, here 3. The end colour itself does
// not appear: going up gives 0, 1, 2 and going down gives 3, 2, 1.
TEST(Gradient, BandsAreFewerThanPixelsWhenColoursAreClose) {
    CGradient g;
    g.SetColors({RGB(0, 0, 0), RGB(0, 3, 0)});
    // Three bands over 10 pixels: 0-3, 3-6, 6-10 (the last ends exactly at the length).
    EXPECT_EQ(g.MakeBands(10, 0, 10, CGradient::kNoBandLimit),
              (std::vector<ColorBand>{{RGB(0, 0, 0), 3}, {RGB(0, 1, 0), 3}, {RGB(0, 2, 0), 4}}));
    // Colours step toward zero on the way down too.
    g.SetColors({RGB(0, 3, 0), RGB(0, 0, 0)});
    EXPECT_EQ(g.MakeBands(10, 0, 10, CGradient::kNoBandLimit),
              (std::vector<ColorBand>{{RGB(0, 3, 0), 3}, {RGB(0, 2, 0), 3}, {RGB(0, 1, 0), 4}}));
}

// Each of the two intervals has 500 pixels and 255 levels, yet gets only 118 bands, as the limit
// is divided between them.
TEST(Gradient, PaletteLimitIsSharedAmongIntervals) {
    CGradient g;
    g.SetColors({kBlack, kWhite, kBlack});
    const auto bands = g.MakeBands(1000, 0, 1000, CGradient::kPaletteBandLimit);
    EXPECT_EQ(bands.size(), 2u * 118u);
}

// Of the white band 0 to 60 the last 10 pixels remain, then come the single rows 60 and 61. The
// lengths add up to 62 - 50 = 12, and neighbouring bands of equal colour are not joined.
TEST(Gradient, StartAndEndClipTheBands) {
    CGradient g;
    g.SetColors({kWhite, kWhite, kBlack});
    const auto bands = g.MakeBands(120, 50, 62, CGradient::kNoBandLimit);
    EXPECT_EQ(bands, (std::vector<ColorBand>{{kWhite, 10}, {kWhite, 1}, {RGB(251, 251, 251), 1}}));
}

// A single stop has no interval to weigh, so there are no weights and one band fills the whole
// length.
TEST(Gradient, SingleStopAndDirections) {
    CGradient one;
    one.SetColors({RGB(1, 2, 3)});
    EXPECT_TRUE(one.Weights().empty());
    EXPECT_EQ(one.MakeBands(40, 0, 40, CGradient::kNoBandLimit), (std::vector<ColorBand>{{RGB(1, 2, 3), 40}}));

    struct Case {
        int direction;
        // The first colour, black, must stand unmixed at the edge where the direction starts:
        // column 19 for right to left, row 19 for bottom to top.
        QPoint blackCorner;
    };
    const Case cases[] = {{CGradient::LeftToRight, {0, 5}},
                          {CGradient::RightToLeft, {19, 5}},
                          {CGradient::TopToBottom, {5, 0}},
                          {CGradient::BottomToTop, {5, 19}}};
    for (const Case& c : cases) {
        CGradient g;
        g.SetColors({kBlack, kWhite});
        g.SetDirection(c.direction);
        // Larger than the 20 by 20 area drawn, so column 20 and row 20 are the first outside it
        // and must keep their magenta.
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            g.Draw(painter, 0, 0, 20, 20);
        }
        EXPECT_EQ(test::PixelAt(image, c.blackCorner.x(), c.blackCorner.y()), kBlack) << c.direction;
        EXPECT_EQ(test::PixelAt(image, 20, 5), RGB(255, 0, 255)) << "painted outside, direction " << c.direction;
        EXPECT_EQ(test::PixelAt(image, 5, 20), RGB(255, 0, 255)) << "painted outside, direction " << c.direction;
    }
}

} // namespace
} // namespace controls
