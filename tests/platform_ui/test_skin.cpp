// The skin library on Qt and the recording stand-in.

#include "platform/ui/QtSkinLibrary.h"
#include "platform/ui/RecordingSkinLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs the same skin calls against two libraries: one that reads a skin folder from disk and one
// that only records calls and gives prepared answers. The fixture writes a small skin into a
// temporary folder before each test, and nothing is loaded until the test calls LoadSkin. Pictures
// have different sizes, so a test can tell by size which file a name led to. The recording library
// needs no files or windows, and its log is compared call by call.
class QtSkinLibraryTest : public ::testing::Test {
protected:
    // A failed ASSERT inside a helper leaves only that helper, but GoogleTest skips the test body
    // after any fatal failure in SetUp.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("skins/skin1/bmp"));
        // Keeps its trailing slash, because file names are appended to it directly.
        m_skin = m_dir.path() + QStringLiteral("/skins/skin1/");
        // The TableCloth path has a backslash, so the library must turn it into a form that finds
        // bmp/cloth.bmp on systems where a backslash separates nothing. Colour 3 has only two of
        // its three components.
        WriteFile(m_skin + QStringLiteral("skin.ini"),
                  "[SKIN]\r\nName=经典\r\n[BitmapResource]\r\nTableCloth=bmp\\cloth.bmp\r\n"
                  "Escape=..\\..\\outside.bmp\r\n[SkinColors]\r\n2 = 10 20 30\r\n3=1 2\r\n");
        Picture(m_skin + QStringLiteral("bmp/cloth.bmp"), 8, 6, Qt::darkGreen);
        // Has no entry in skin.ini, so it can be found only by its file name.
        Picture(m_skin + QStringLiteral("OperateBK.bmp"), 4, 4, Qt::gray);
        Picture(m_dir.path() + QStringLiteral("/skins/outside.bmp"), 4, 4, Qt::red);
        // Qt reads and writes ICO through an image plugin; without it the save in Picture fails.
        Picture(m_skin + QStringLiteral("count.ico"), 16, 16, Qt::yellow, "ICO");
    }

    static void WriteFile(const QString& path, const char* text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void Picture(const QString& path, int w, int h, Qt::GlobalColor colour, const char* format = "BMP") {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, format));
    }

    // Removes the folder when destroyed. The library is declared later and therefore goes first.
    QTemporaryDir m_dir;
    QString m_skin;
    QtSkinLibrary m_library;
};

TEST_F(QtSkinLibraryTest, PicturesIconsAndColoursComeFromTheLoadedSkin) {
    EXPECT_TRUE(m_library.skinppGetBitmapRes(QStringLiteral("TableCloth")).isNull()) << "no skin yet";
    EXPECT_EQ(m_library.GetSkinColor(2), QtSkinLibrary::kDefaultColor);

    // An ASSERT, since the checks that follow mean nothing without a loaded skin.
    ASSERT_EQ(m_library.LoadSkin(m_skin + QStringLiteral("skin.ini"), 1), 1);
    EXPECT_EQ(m_library.skinppGetBitmapRes(QStringLiteral("TableCloth")).size(), QSize(8, 6));
    EXPECT_EQ(m_library.skinppGetBitmapRes(QStringLiteral("OperateBK")).size(), QSize(4, 4)) << "by its own name";
    EXPECT_TRUE(m_library.skinppGetBitmapRes(QStringLiteral("CornerRightTop")).isNull());
    EXPECT_TRUE(m_library.skinppGetBitmapRes(QStringLiteral("Escape")).isNull()) << "never outside the skin";
    EXPECT_FALSE(m_library.GetSkinIcon(QStringLiteral("count.ico")).isNull());
    EXPECT_TRUE(m_library.GetSkinIcon(QStringLiteral("arrow_left.ico")).isNull());
    // Red 10 is 0x0A in the lowest byte, green 20 is 0x14 above it and blue 30 is 0x1E in the
    // third.
    EXPECT_EQ(m_library.GetSkinColor(2), COLORREF{0x1E140A}); // 10 20 30 as 0x00BBGGRR
    EXPECT_EQ(m_library.GetSkinColor(3), QtSkinLibrary::kDefaultColor) << "two components are no colour";
    EXPECT_EQ(m_library.GetSkinColor(9), QtSkinLibrary::kDefaultColor);

    // A failed load also drops the skin loaded before: TableCloth, found above, is null
    // afterwards.
    EXPECT_EQ(m_library.LoadSkin(m_skin + QStringLiteral("missing.ini"), 1), 0);
    EXPECT_TRUE(m_library.skinppGetBitmapRes(QStringLiteral("TableCloth")).isNull());
    // Works from the unloaded state too, so no LoadSkin has to come first.
    m_library.ChangeSkin(m_skin + QStringLiteral("skin.ini"), 1);
    EXPECT_FALSE(m_library.skinppGetBitmapRes(QStringLiteral("TableCloth")).isNull());
    m_library.UnloadSkin();
    EXPECT_FALSE(m_library.IsLoaded());
}

TEST(RecordingSkinLibrary, RecordsEveryCallInOrderAndAnswersAsTold) {
    RecordingSkinLibrary skin;
    // Answers are plain fields set by the test. A load answered with 0 does not stop later calls
    // from being recorded or answered.
    skin.loadResult = 0;
    skin.color = 0x030201;
    QPixmap cloth(2, 2);
    skin.bitmaps[QStringLiteral("TableCloth")] = cloth;

    EXPECT_EQ(skin.LoadSkin(QStringLiteral("/s/skin.ini"), 1), 0);
    // The handles in this test are arbitrary numbers that belong to no window; they serve only to
    // be recognised in the log.
    skin.SkinFrameWindow(HWND{7}, 0x80);
    EXPECT_EQ(skin.skinppGetBitmapRes(QStringLiteral("TableCloth")).size(), QSize(2, 2));
    EXPECT_TRUE(skin.skinppGetBitmapRes(QStringLiteral("OperateBK")).isNull());
    EXPECT_TRUE(skin.GetSkinIcon(QStringLiteral("count.ico")).isNull());
    EXPECT_EQ(skin.GetSkinColor(2), COLORREF{0x030201});
    skin.BeforeHideWindow(HWND{9});
    skin.RemoveWindowSkin(HWND{10}, 0);
    skin.skinppSetBackgroundDC(HWND{9}, &cloth);
    skin.skinppSetDialogEraseBkgnd(HWND{11}, 1);
    skin.ChangeSkin(QStringLiteral("/t/skin.ini"), 1);
    skin.UnloadSkin();

    // Lookups are recorded as well as commands, and also when they find nothing:
    // skinppGetBitmapRes appears twice though only the first call had a picture.
    EXPECT_EQ(skin.FunctionNames(),
              (QStringList{"LoadSkin", "SkinFrameWindow", "skinppGetBitmapRes", "skinppGetBitmapRes", "GetSkinIcon",
                           "GetSkinColor", "BeforeHideWindow", "RemoveWindowSkin", "skinppSetBackgroundDC",
                           "skinppSetDialogEraseBkgnd", "ChangeSkin", "UnloadSkin"}));
    const auto& calls = skin.Calls();
    // A call's entry holds its name, text, window and number; what the call lacks stays an empty
    // string or a null handle.
    EXPECT_EQ(calls[0], (RecordingSkinLibrary::Call{"LoadSkin", "/s/skin.ini", HWND{}, 1}));
    EXPECT_EQ(calls[1], (RecordingSkinLibrary::Call{"SkinFrameWindow", "", HWND{7}, 0x80}));
    // The number is the colour id asked for, not the colour answered.
    EXPECT_EQ(calls[5].number, 2);
    // The pixmap's address is not kept; the entry has 1 as its number.
    EXPECT_EQ(calls[8], (RecordingSkinLibrary::Call{"skinppSetBackgroundDC", "", HWND{9}, 1}));
}

} // namespace
