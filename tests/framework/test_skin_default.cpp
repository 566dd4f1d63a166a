// The default skin that the build draws: every value and picture the program asks a skin for is there
// and loads.

#include "framework/GameSkin.h"

#include "tests/support/TempDir.h"

#include "controls/ColorRef.h"

#include "platform/core/Ini.h"
#include "platform/ui/QtSkinLibrary.h"

#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Ends in a slash because the paths below are formed by plain concatenation. It points into the
// build directory, so the tests see the skin that was built.
const std::string kSkinsParent = KMQT_BINARY_DIR "/";
const std::string kSkinIni = kSkinsParent + "skins/skin1/skin.ini";

TEST(DefaultSkin, CarriesEveryValueTheProgramReads) {
    struct Key {
        const char* section;
        const char* key;
    };
    const Key keys[] = {
        {"SKIN", "Name"},
        {"DLGBAR", "AdvertLeft"},
        {"DLGBAR", "AdvertTop"},
        {"DLGBAR", "BTNWidth"},
        {"DLGBAR", "BTNHeight"},
        {"DLGBAR", "BTNTopOffset"},
        {"DLGBAR", "BTNInterval"},
        {"BitmapResource", "DlgBarBKLeftWidth"},
        {"SPLITTER", "VerWidth"},
        {"SPLITTER", "HorHeight"},
        {"FRAMECOLOR", "LeftIn"},
        {"FRAMECOLOR", "LeftOut"},
        {"FRAMECOLOR", "RightIn"},
        {"FRAMECOLOR", "RightOut"},
        {"CommColors", "TableColor"},
        {"CommColors", "WaitBarfg"},
        {"CommColors", "WaitBarbg"},
    };
    // The fallback is an empty string, so a key that is missing and a key without a value both
    // fail here.
    for (const Key& k : keys)
        EXPECT_NE(platform::GetPrivateProfileString(k.section, k.key, "", kSkinIni), "") << k.section << "/" << k.key;

    platform::QtSkinLibrary library;
    const testsupport::TempDir gameDir;
    // The game INI lies in an empty temporary folder: no earlier choice is found, Load falls back
    // to skin1, and the choice it saves touches no real settings.
    framework::CGameSkin skin(library, kSkinsParent, gameDir.File("kmqt.ini"));
    EXPECT_EQ(skin.Load(), 1);
    EXPECT_EQ(skin.GetSkinPath(), kSkinIni);
    EXPECT_EQ(skin.GetSkinName(kSkinIni), "经典翠绿") << "the name is read from code page 936";
    EXPECT_FALSE(skin.GetSkinIcon(kSkinIni).isNull());
    // The fallback 0x4000 differs from the expected colour, so a missing or unread key cannot
    // pass.
    EXPECT_EQ(skin.GetColor("CommColors", "TableColor", 0x4000), controls::RGB(22, 96, 58));
}

TEST(DefaultSkin, HasEveryPictureAndIconTheWindowsAskFor) {
    platform::QtSkinLibrary library;
    ASSERT_EQ(library.LoadSkin(QString::fromStdString(kSkinIni), 1), 1);
    for (const char* name :
         {"CommDlgBK", "TableCloth", "OperateBK", "CornerRightTop", "SplitterVerBK", "SplitterHorBK"})
        EXPECT_FALSE(library.skinppGetBitmapRes(QString::fromLatin1(name)).isNull()) << name;
    for (const char* icon : {"arrow_left.ico", "arrow_right.ico", "count.ico", "color.ico", "Count1.ico", "Count2.ico",
                             "Count3.ico", "bomb.ico"})
        EXPECT_FALSE(library.GetSkinIcon(QString::fromLatin1(icon)).isNull()) << icon;

    // The pictures the table draws from the default skin's folder by name, at the sizes it lays out.
    struct Picture {
        const char* file;
        QSize size;
    };
    // QImage opens each path as written, so the letter case, as in ready.BMP, has to match on a
    // case-sensitive file system.
    for (const Picture& picture :
         {Picture{"ready.BMP", {81, 34}}, Picture{"wait.png", {184, 34}}, Picture{"noselected.bmp", {262, 29}}}) {
        const QImage image(QString::fromStdString(kSkinsParent + "skins/skin1/" + picture.file));
        // An image that fails to load has size 0 x 0, so this also catches a missing or unreadable
        // file.
        EXPECT_EQ(image.size(), picture.size) << picture.file;
    }
    // The size check would pass for an opaque picture too, so transparency is checked separately.
    EXPECT_TRUE(QImage(QString::fromStdString(kSkinsParent + "skins/skin1/wait.png")).hasAlphaChannel());
}

} // namespace
