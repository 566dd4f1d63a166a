// The off-screen drawing context, the Windows font names, and the gradient on a display of few colours.

#include "controls/Gradient.h"
#include "controls/MemDC.h"
#include "platform/core/FontNames.h"
#include "support_images.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace controls {
namespace {

// The rectangle covers x 10 to 29 and y 5 to 14, so (29, 14) is its last pixel and (30, 14) lies
// just outside.
TEST(MemDC, DrawingInTargetCoordinatesReachesTheTargetInOneCopyAtTheEnd) {
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    {
        // The copy to the target happens when memDC goes out of scope. The inner block makes that
        // come before painter.end(), while the target can still be drawn on.
        CMemDC memDC(painter, QRect(10, 5, 20, 10));
        EXPECT_TRUE(memDC.IsOffScreen());
        memDC.painter().fillRect(QRect(10, 5, 20, 10), Qt::blue);
        memDC.painter().fillRect(QRect(12, 7, 2, 2), Qt::red);
        memDC.painter().fillRect(QRect(0, 0, 5, 5), Qt::green); // outside its rectangle: lost
        EXPECT_EQ(target.pixel(15, 8), qRgb(255, 255, 255)) << "nothing reaches the target before the end";
    }
    painter.end();
    EXPECT_EQ(target.pixel(10, 5), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(29, 14), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(12, 7), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(9, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(30, 14), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));
}

// The Chinese Windows names and the empty name all lead to one family, while another name passes
// through unchanged.
TEST(FontNames, WindowsChineseFacesDrawWithTheInstalledChineseFont) {
    const std::string chinese(platform::kChineseFontFamily);
    EXPECT_EQ(platform::MapFontFamily("宋体"), chinese);
    EXPECT_EQ(platform::MapFontFamily("黑体"), chinese);
    EXPECT_EQ(platform::MapFontFamily("SimSun"), chinese);
    EXPECT_EQ(platform::MapFontFamily(""), chinese);
    EXPECT_EQ(platform::MapFontFamily("DejaVu Sans"), "DejaVu Sans");
    // QFontInfo reports the font actually in use, so this fails where the family is missing and Qt
    // picks a substitute.
    EXPECT_EQ(QFontInfo(QFont(QString::fromStdString(chinese))).family(), QString::fromStdString(chinese))
        << "the font package is installed";
}

TEST(Gradient, FewColourDisplayGetsTheFirstColourOnly) {
    QImage mono(20, 20, QImage::Format_Mono);
    // Starts black, so each white pixel below must have been painted. A real gradient would turn
    // dark towards row 19.
    mono.fill(0);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    CGradient g;
    g.SetColors({RGB(255, 255, 255), RGB(0, 0, 0)});
    g.SetDirection(CGradient::TopToBottom);
    {
        QPainter painter(&mono);
        g.Draw(painter, 0, 0, 20, 20);
    }
    for (int y : {0, 10, 19})
        EXPECT_EQ(mono.pixel(5, y), qRgb(255, 255, 255)) << y;
}

} // namespace
} // namespace controls
