// The wait bar's bands and rotation, and the status dialog: its skin, its self-hiding text, its keys,
// and its bar moving on while the GUI thread sits in a blocking wait.

#include "framework/CommWaitDlg.h"
#include "framework/FrameworkMessages.h"
#include "framework/WaitBar.h"
#include "tests/support/OnScreen.h"

#include "controls/QtColors.h"
#include "controls/SysColors.h"

#include "tests/support/TempDir.h"

#include "platform/core/Clock.h"
#include "platform/ui/BlockingWait.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

using framework::CCommWaitDlg;
using framework::COLORREF;
using framework::CWaitBar;
using Bands = std::array<COLORREF, CWaitBar::kBands>;

namespace {

// Taken from the build directory, so the skin files must have been put there before these tests
// run. The colours expected below are the ones in this file.
const std::string kDefaultSkin = KMQT_BINARY_DIR "/skins/skin1/skin.ini";

// One timer message turns the bands by one place, without waiting for the real timer.
void Rotate(CWaitBar& bar) {
    platform::SendMessage(bar.GetSafeHwnd(), platform::WM_TIMER, 1);
}

// The colour in the middle of each band, as painted.
Bands PaintedBands(const QImage& image, const QRect& bar) {
    Bands bands{};
    // Whole division, the same as when the bar is drawn. A bar of 64 pixels gives bands of 10, and
    // band 2 is sampled at 20 + 5 = 25, well away from its edges.
    const int width = bar.width() / CWaitBar::kBands;
    for (int i = 0; i < CWaitBar::kBands; ++i)
        bands[i] = controls::FromQColor(image.pixelColor(bar.left() + width * i + width / 2, bar.center().y()));
    return bands;
}

TEST(WaitBar, DefaultColoursStepTowardTheBackground) {
    CWaitBar bar;
    bar.SetColors(CCommWaitDlg::kDefaultBarForeground, CCommWaitDlg::kDefaultBarBackground);
    // The foreground stands at index 3 and fades to both sides in three steps. In the lowest byte,
    // which is red, 2E goes to 45, 5C and 73, adding 23 each time. Index 0 is the farthest from
    // the foreground, and indexes 4 and 5 repeat 2 and 1.
    EXPECT_EQ(bar.BandColors(), (Bands{0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045, 0x347A5C}));
    Rotate(bar);
    // Each colour moves one band to the right and the last comes round to the front, so 419473
    // goes from index 0 to index 1.
    EXPECT_EQ(bar.BandColors(), (Bands{0x347A5C, 0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045}));
    for (int i = 0; i < 5; ++i)
        Rotate(bar);
    EXPECT_EQ(bar.BandColors(), (Bands{0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045, 0x347A5C}))
        << "six ticks go once around";
}

TEST(WaitBar, StepsRoundAwayFromZeroAndNeverPassTheBackground) {
    struct Case {
        COLORREF foreground, background;
        Bands bands;
    };
    // Red is the low byte of a COLORREF, so 0x64C8 is green 100 and red 200. Toward 195 the red
    // goes 200, 198, 196 and then 195, since another full step would reach 194. With equal colours
    // the step is 0 and all bands are alike.
    const Case cases[] = {
        // red: 0 toward 5 rounds to steps of 2, so the third step would overshoot to 6 and stops at 5.
        {controls::RGB(0, 0, 0), controls::RGB(5, 0, 0), {0x05, 0x04, 0x02, 0x00, 0x02, 0x04}},
        // Toward a darker background the steps are positive and stop at the background from above.
        {controls::RGB(200, 100, 0), controls::RGB(195, 100, 0), {0x64C3, 0x64C4, 0x64C6, 0x64C8, 0x64C6, 0x64C4}},
        {0x808080, 0x808080, {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080}},
    };
    for (const Case& c : cases) {
        CWaitBar bar;
        bar.SetColors(c.foreground, c.background);
        EXPECT_EQ(bar.BandColors(), c.bands) << std::hex << c.foreground << " on " << c.background;
    }
}

TEST(WaitBar, DrawsSixBandsTheLastReachingTheRightEdge) {
    CWaitBar bar;
    // 64 does not divide by 6. Five bands take 10 pixels each and the last takes the remaining 14,
    // from 50 to 63.
    bar.resize(64, 9);
    bar.SetColors(CCommWaitDlg::kDefaultBarForeground, CCommWaitDlg::kDefaultBarBackground);
    QImage image(64, 9, QImage::Format_RGB32);
    // Magenta is not among the bar's colours, so a pixel that the bar leaves unpainted shows up as
    // a mismatch.
    image.fill(Qt::magenta);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // any pixel is read.
        QPainter painter(&image);
        bar.Draw(painter);
    }
    // Row 4 is the middle of the 9 pixel height.
    const auto at = [&](int x) { return controls::FromQColor(image.pixelColor(x, 4)); };
    EXPECT_EQ(at(0), 0x419473u);
    EXPECT_EQ(at(9), 0x419473u);
    EXPECT_EQ(at(10), 0x347A5Cu);
    EXPECT_EQ(at(30), 0x1A462Eu);
    EXPECT_EQ(at(50), 0x347A5Cu) << "the last band starts at 5 x (64 / 6)";
    EXPECT_EQ(at(63), 0x347A5Cu);
}

class WaitDialog : public ::testing::Test {
protected:
    // Returns the path of the written file, ready to be handed to the dialog. The folder belongs
    // to the fixture and so outlasts the dialog made in the test.
    std::string WriteSkin(const std::string& text) { return m_folder.Write("skin.ini", text); }

    testsupport::TempDir m_folder;
};

TEST_F(WaitDialog, TakesItsPictureAndBarColoursFromTheSkin) {
    CCommWaitDlg dialog(kDefaultSkin);
    EXPECT_EQ(dialog.SkinPath(), kDefaultSkin);
    EXPECT_TRUE(dialog.HasBackgroundPicture());
    EXPECT_EQ(dialog.WaitBar().Foreground(), controls::RGB(20, 86, 52));
    EXPECT_EQ(dialog.WaitBar().Background(), controls::RGB(190, 226, 200));

    // The frame hands over another skin as a block that the dialog keeps.
    const std::string plain = WriteSkin("[CommColors]\nWaitBarfg=255 0 0\n[BitmapResource]\nCommDlgBK=gone.bmp\n");
    // The new skin is applied while the message is handled, so the checks can follow directly.
    platform::SendMessage(dialog.GetSafeHwnd(), framework::WM_GAME_SKIN_COMMAND, 0, 0,
                          platform::MakeBlock<std::string>(plain));
    EXPECT_EQ(dialog.SkinPath(), plain);
    EXPECT_FALSE(dialog.HasBackgroundPicture()) << "a named picture that is missing leaves none";
    // The skin writes red, green and blue as 255 0 0, and red is the low byte of the colour, which
    // makes it 0x0000FF.
    EXPECT_EQ(dialog.WaitBar().Foreground(), 0x0000FFu);
    // This skin names no background colour for the bar. The default has to come back, and not the
    // 190, 226, 200 left from the skin before.
    EXPECT_EQ(dialog.WaitBar().Background(), CCommWaitDlg::kDefaultBarBackground);

    dialog.ShowText(QStringLiteral("正在连接服务器..."), 0);
    const QImage shot = dialog.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), controls::SysQColor(controls::COLOR_BTNFACE)) << "button face without a picture";
}

TEST_F(WaitDialog, NoSkinGivesDefaultColoursOnButtonFace) {
    CCommWaitDlg dialog("");
    EXPECT_FALSE(dialog.HasBackgroundPicture());
    // The peak band holds the foreground unchanged, so this one band tells which foreground is in
    // use.
    EXPECT_EQ(dialog.WaitBar().BandColors()[CWaitBar::kPeak], CCommWaitDlg::kDefaultBarForeground);
    dialog.ShowText(QStringLiteral("正在检查版本..."), 0);
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KMQT_BINARY_DIR "/wait_plain.png")));
}

TEST_F(WaitDialog, HidesItselfAfterItsSecondsAndANewTextRestartsThem) {
    CCommWaitDlg dialog(kDefaultSkin);
    EXPECT_FALSE(dialog.isVisible()) << "made hidden";
    dialog.ShowText(QStringLiteral("正在进入游戏..."), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(), QStringLiteral("正在进入游戏..."));
    // Most of the second passes; a new text starts it again.
    platform::BlockingSleep(700);
    dialog.ShowText(QStringLiteral("正在读取游戏数据..."), 1);
    // By now 700 + 600 = 1300 ms have passed since the first text. Had its one second not been
    // started afresh, the dialog would have hidden at 1000.
    platform::BlockingSleep(600);
    EXPECT_TRUE(dialog.isVisible()) << "1.3 s after the first text, 0.6 s after the second";
    // 600 + 700 = 1300 ms after the second text, its own second has run out. The dialog's timer
    // has to work during these blocking sleeps, as no other event loop runs here.
    platform::BlockingSleep(700);
    EXPECT_FALSE(dialog.isVisible());

    // A text shown without seconds stays.
    dialog.ShowText(QStringLiteral("连接服务器失败。"), 0);
    // Longer than the one second of the earlier texts, so a hide timer left over from them would
    // be noticed.
    platform::BlockingSleep(1100);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WaitDialog, EnterAndEscapeNeverCloseIt) {
    CCommWaitDlg dialog(kDefaultSkin);
    dialog.ShowText(QStringLiteral("正在连接服务器..."), 0);
    // The keys go straight to the dialog, so the focus plays no part. One dialog takes all three
    // in turn and must still be on screen at the end.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
    }
    EXPECT_TRUE(testsupport::IsOnScreen(&dialog));
}

TEST_F(WaitDialog, PaintsNewBandsWhileTheGuiThreadWaits) {
    CCommWaitDlg dialog(kDefaultSkin);
    dialog.ShowText(QStringLiteral("正在连接服务器..."), 0);
    // The bar's place within the dialog is also its place in a grabbed picture of the dialog, so
    // the bands can be found there.
    const QRect bar = dialog.WaitBar().geometry();
    QImage first;
    QImage second;
    const auto start = platform::GetTickCount();
    std::uint32_t firstAt = 0;
    // The grabs are taken from inside the wait, which holds every message but the dialog's own.
    platform::BlockingWait(
        [&] {
            // The wait calls this again and again until it returns true. The first grab comes
            // after at least 100 ms and the second at least 400 ms after that, which leaves the
            // bar time to turn in between.
            const auto now = platform::GetTickCount();
            if (first.isNull() && now - start >= 100) {
                first = dialog.grab().toImage();
                firstAt = now;
            } else if (!first.isNull() && now - firstAt >= 400) {
                second = dialog.grab().toImage();
            }
            return !second.isNull();
        },
        5000);
    // If the 5000 ms run out first, a picture is missing. The test must stop here, because the
    // pixels of a null image can't be read.
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const Bands before = PaintedBands(first, bar);
    const Bands after = PaintedBands(second, bar);
    EXPECT_NE(before, after) << "the bar moved during the wait";
    // The same six colours, turned by some bands.
    bool rotated = false;
    // How many ticks fall between the grabs depends on timing, so a turn by 1 to 5 places is
    // accepted. With k = 2 the colour of band 5 is expected in band (5 + 2) % 6 = 1. A turn by 0
    // is left out, as it would mean no movement.
    for (int k = 1; k < CWaitBar::kBands; ++k) {
        Bands turned{};
        for (int i = 0; i < CWaitBar::kBands; ++i)
            turned[(i + k) % CWaitBar::kBands] = before[i];
        rotated = rotated || turned == after;
    }
    EXPECT_TRUE(rotated);
    EXPECT_TRUE(first.save(QStringLiteral(KMQT_BINARY_DIR "/wait_skin_1.png")));
    EXPECT_TRUE(second.save(QStringLiteral(KMQT_BINARY_DIR "/wait_skin_2.png")));
}

} // namespace
