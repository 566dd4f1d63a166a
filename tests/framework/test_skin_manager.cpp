// The skin manager: the skin table and its menu, the chosen skin in the game INI, loading through the
// skin library, and the skin.ini readers with their defaults.

#include "framework/GameSkin.h"
#include "framework/SkinFiles.h"

#include "controls/IconMenu.h"

#include "tests/support/TempDir.h"

#include "platform/core/Ini.h"
#include "platform/ui/RecordingSkinLibrary.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using framework::CGameSkin;
using platform::RecordingSkinLibrary;

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary program folder with an empty skins directory, and a library that
// records the calls made to it.
class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_root / "skins"); }

    // The path already ends in a slash; the other helpers append names to it directly.
    std::string ExeDir() const { return m_dir.Path(); }
    std::string GameIni() const { return ExeDir() + "kmqt.ini"; }
    std::string SkinIni(const std::string& folder) const { return ExeDir() + "skins/" + folder + "/skin.ini"; }

    // A skin folder with a skin.ini named `name` (no name key when empty).
    std::string AddSkin(const std::string& folder, const std::string& name) {
        fs::create_directories(m_root / "skins" / folder);
        const std::string ini = SkinIni(folder);
        // Without a name the file still gets a section, so the folder counts as a skin and the
        // name's default can be tested.
        if (name.empty())
            std::ofstream(ini) << "[DLGBAR]\n";
        else
            EXPECT_TRUE(platform::WritePrivateProfileString("SKIN", "Name", name, ini));
        // Returned in the spelling of SkinIni, so that tests can compare it directly with the
        // paths that CGameSkin reports.
        return ini;
    }

    void WriteFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the skin code reads it. Binary mode keeps the bytes as given, and an existing file is
        // replaced.
        std::ofstream(path, std::ios::binary) << text;
    }

    testsupport::TempDir m_dir;
    // Initialised from m_dir and therefore declared after it.
    fs::path m_root{m_dir.Path()};
    RecordingSkinLibrary m_library;
};

// One menu entry in a form that can be compared and printed. A default-constructed row, {}, stands
// for a separator.
struct MenuRow {
    QString text;
    int id = 0;
    bool checked = false;
    bool operator==(const MenuRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
    return out << (row.text.isEmpty() ? "---" : row.text.toStdString()) << " " << row.id << (row.checked ? " *" : "");
}

// Builds the skin menu and flattens its popup into rows. The popup is read only while the local
// menu that it was built into is alive.
std::vector<MenuRow> Rows(const CGameSkin& skin) {
    controls::CIconMenu menu;
    const controls::CIconMenu* popup = skin.BuildSkinMenu(menu);
    std::vector<MenuRow> rows;
    // No popup gives an empty list, which fails the caller's comparison instead of crashing.
    if (!popup)
        return rows;
    const auto actions = popup->Widget()->actions();
    // The item list and Qt's action list are read side by side by index below, since the text and
    // id come from one and the check mark from the other.
    EXPECT_EQ(actions.size(), popup->GetMenuItemCount());
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const controls::IconMenuItem* item = popup->GetItem(i);
        EXPECT_FALSE(item->HasImage());
        // Id 0 marks a separator, which is reduced to {} whatever else the item holds.
        rows.push_back(item->id == 0 ? MenuRow{} : MenuRow{item->text, item->id, actions[i]->isChecked()});
    }
    return rows;
}

const QString kMore = QStringLiteral("更多皮肤...");

TEST_F(SkinFolder, WithoutAChoiceTheFirstSkinIsLoadedAndRemembered) {
    const std::string skin1 = AddSkin("skin1", "翠绿");
    AddSkin("blue", "海蓝");
    // An unusual value, so that Load can only return it by passing on the library's answer.
    m_library.loadResult = 7;
    CGameSkin skin(m_library, ExeDir(), GameIni());
    EXPECT_EQ(skin.HasSkin(), 0);

    EXPECT_EQ(skin.Load(), 7) << "the library's answer is the result";
    // "blue" sorts before "skin1", yet skin1 is taken: without a stored choice the folder name
    // decides, not the position in the table.
    EXPECT_EQ(skin.GetSkinPath(), skin1);
    EXPECT_EQ(platform::GetPrivateProfileString("SKIN", "Path", "", GameIni()), skin1);
    ASSERT_EQ(m_library.Calls().size(), 1u);
    EXPECT_EQ(m_library.Calls()[0], (RecordingSkinLibrary::Call{"LoadSkin", QString::fromStdString(skin1), {}, 1}));
    EXPECT_EQ(skin.GetSkinDir(), ExeDir() + "skins/skin1/");

    skin.Unload();
    // A second call must not reach the library again.
    skin.Unload();
    EXPECT_EQ(m_library.FunctionNames(), (QStringList{"LoadSkin", "UnloadSkin"})) << "unloads once";
    EXPECT_EQ(skin.HasSkin(), 0);
    EXPECT_EQ(skin.GetSkinPath(), "");
}

TEST_F(SkinFolder, TheRememberedSkinWinsAndAVanishedOneFallsBackToSkin1) {
    const std::string skin1 = AddSkin("skin1", "翠绿");
    const std::string blue = AddSkin("blue", "海蓝");
    platform::WritePrivateProfileString("SKIN", "Path", blue, GameIni());
    CGameSkin chosen(m_library, ExeDir(), GameIni());
    chosen.Load();
    EXPECT_EQ(chosen.GetSkinPath(), blue);

    platform::WritePrivateProfileString("SKIN", "Path", ExeDir() + "skins/gone/skin.ini", GameIni());
    CGameSkin vanished(m_library, ExeDir(), GameIni());
    vanished.Load();
    EXPECT_EQ(vanished.GetSkinPath(), skin1);
    // The fallback replaces the stale entry in the INI, so the next start finds a skin that
    // exists.
    EXPECT_EQ(platform::GetPrivateProfileString("SKIN", "Path", "", GameIni()), skin1);
}

TEST_F(SkinFolder, WithNoSkinToLoadNothingIsLoadedButTheTableStillFills) {
    AddSkin("blue", "海蓝");
    fs::create_directories(m_root / "skins" / "skin1"); // a folder without skin.ini is not a skin
    WriteFile(ExeDir() + "skins/readme.txt", "not a folder");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    // "blue" could be loaded but is not tried: with nothing stored, skin1 is the only candidate.
    EXPECT_EQ(skin.Load(), 0);
    EXPECT_TRUE(m_library.Calls().empty());
    EXPECT_EQ(skin.GetSkinCount(), 1);
    EXPECT_EQ(skin.GetSkinPathAt(0), SkinIni("blue"));
    // No skin is current after the failed load, so the search finds none even though the table has
    // an entry.
    EXPECT_EQ(skin.FindSkin(), -1);
    EXPECT_EQ(platform::GetPrivateProfileString("SKIN", "Path", "none", GameIni()), "none") << "nothing saved";
}

TEST_F(SkinFolder, MenuListsTheSkinsInNameOrderThenASeparatorAndMore) {
    AddSkin("skin1", "翠绿");
    AddSkin("Autumn", "金秋");
    AddSkin("night", "");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    // The stored path differs from the table's only in letter case; it is still the same skin.
    std::string shouted = SkinIni("skin1");
    // Replaces the 14 characters of "skin1/skin.ini", leaving the temporary folder's own path as
    // it is.
    shouted.replace(shouted.find("skin1/skin.ini"), 14, "SKIN1/Skin.INI");
    skin.SaveSkinPath(shouted);

    EXPECT_EQ(skin.GetSkinPathAt(0), SkinIni("Autumn"));
    // The table has three entries, so index 3 lies past the end and gives an empty path.
    EXPECT_EQ(skin.GetSkinPathAt(3), "");
    EXPECT_EQ(skin.FindSkin(), 2);
    EXPECT_EQ(skin.IsCurrent(SkinIni("skin1")), 1);
    // The ids are 20001 plus the table index, so the current skin at index 2 is 20003. The order
    // follows the folder names, Autumn, night, skin1, not the titles shown, and the skin without a
    // name gets the default title.
    EXPECT_EQ(Rows(skin),
              (std::vector<MenuRow>{
                  {"金秋", 20001, false}, {"方案", 20002, false}, {"翠绿", 20003, true}, {}, {kMore, 20000, false}}));
}

TEST_F(SkinFolder, MenuWithoutSkinsOffersOnlyMore) {
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    // With no skins above it, the last entry needs no separator.
    EXPECT_EQ(Rows(skin), (std::vector<MenuRow>{{kMore, 20000, false}}));
}

TEST_F(SkinFolder, MenuPutsEachLaterRunOfSixteenAboveTheEarlierOnes) {
    // 18 skins make one full run of sixteen and a second run of two. The zero-padded folder names
    // sort in the order of their numbers.
    for (int i = 0; i < 18; ++i) {
        char folder[16];
        std::snprintf(folder, sizeof folder, "s%02d", i);
        AddSkin(folder, folder);
    }
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    const auto rows = Rows(skin);
    // 18 skins, the separator and the final entry.
    ASSERT_EQ(rows.size(), 20u);
    std::vector<int> ids;
    for (const auto& row : rows)
        ids.push_back(row.id);
    // The second run, indexes 16 and 17, comes first in the menu, followed by the first sixteen in
    // ascending order. The ids still follow the table, so the top row "s16" is 20017.
    std::vector<int> expected{20017, 20018};
    for (int i = 0; i < 16; ++i)
        expected.push_back(20001 + i);
    expected.push_back(0);
    expected.push_back(20000);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(rows[0].text, "s16");
}

TEST_F(SkinFolder, TrackedMenuReturnsTheChosenCommandOrZero) {
    AddSkin("skin1", "翠绿");
    AddSkin("two", "第二");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    QWidget owner;
    // TrackSkinMenu blocks until the menu closes, so the keys must be queued before the call; the
    // zero timer fires once the menu's event loop runs. The keys are captured by copy because
    // press has returned by then.
    const auto press = [](std::vector<int> keys) {
        QTimer::singleShot(0, [keys] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            popup->grab().save(QStringLiteral(KMQT_BINARY_DIR "/skin_menu.png"));
            for (int key : keys) {
                QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(popup, &event);
            }
        });
    };
    // The first Down highlights the first skin and the second Down the next, so Return picks
    // 20002.
    press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(skin.TrackSkinMenu(400, 30, &owner), 20002);
    press({Qt::Key_Escape});
    EXPECT_EQ(skin.TrackSkinMenu(400, 30, &owner), 0);
}

TEST_F(SkinFolder, SkinIniValuesAndTheirDefaults) {
    const std::string plain = AddSkin("skin1", "");
    const std::string set = AddSkin("set", "设定");
    // Overwrites the file that AddSkin made, so the skin's name becomes "Set". The colours include
    // surrounding blanks, an empty value and one with only two numbers.
    WriteFile(ExeDir() + "skins/set/skin.ini", "[SKIN]\nName=Set\n"
                                               "[DLGBAR]\nAdvertLeft=11\nAdvertTop=12\nBTNWidth=55\nBTNHeight=36\n"
                                               "[BitmapResource]\nDlgBarBKLeftWidth=120\n"
                                               "[SPLITTER]\nVerWidth=5\nHorHeight=4\n"
                                               "[FRAMECOLOR]\nLeftIn=1 2 3\nLeftOut=  255 0 0  \nRightIn=\n"
                                               "RightOut=10 20\n"
                                               "[CommColors]\nTableColor=0 128 255\n");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();

    struct Ints {
        int dlgBarLeft, advertLeft, advertTop, buttonWidth, buttonHeight, splitterWidth, splitterHeight;
        bool operator==(const Ints&) const = default;
    };
    // Reads all the values afresh on each call, so the same check serves before and after the
    // change of skin.
    const auto ints = [&] {
        return Ints{skin.GetDlgBarLeftWidth(), skin.GetAdvertLeft(),    skin.GetAdvertTop(),     skin.GetButtonWidth(),
                    skin.GetButtonHeight(),    skin.GetSplitterWidth(), skin.GetSplitterHeight()};
    };
    std::array<framework::COLORREF, 4> frame{};

    ASSERT_EQ(skin.GetSkinPath(), plain);
    // The skin has none of these keys, so each reader returns its own default.
    EXPECT_EQ(ints(), (Ints{0, 3, 3, 0, 0, 8, 6}));
    // The call fills the array and returns a colour as well, which in both checks equals the last
    // element, RightOut.
    EXPECT_EQ(skin.GetFrameColors(frame), 0xFFFFFFu);
    EXPECT_EQ(frame, (std::array<framework::COLORREF, 4>{0, 0x808080, 0xC8D0D4, 0xFFFFFF}));
    EXPECT_EQ(skin.GetColor("CommColors", "TableColor", 0x4000), 0x4000u);
    EXPECT_EQ(skin.GetSkinName(plain), "方案");

    // Changing the stored path is enough: the readers below take their values from the new skin
    // without another Load.
    skin.SaveSkinPath(set);
    EXPECT_EQ(ints(), (Ints{120, 11, 12, 55, 36, 5, 4}));
    EXPECT_EQ(skin.GetFrameColors(frame), 0x14140Au) << "a missing component repeats the last one";
    // A COLORREF keeps red in the lowest byte, so "1 2 3" becomes 0x030201. "10 20" is read as 10,
    // 20, 20 and gives 0x14140A, and the empty RightIn keeps its default.
    EXPECT_EQ(frame, (std::array<framework::COLORREF, 4>{0x030201, 0x0000FF, 0xC8D0D4, 0x14140A}));
    EXPECT_EQ(skin.GetColor("CommColors", "TableColor", 0x4000), 0xFF8000u);
    EXPECT_EQ(skin.GetSkinName(set), "Set");
    EXPECT_EQ(skin.GetSkinName(SkinIni("nowhere")), "方案");
}

TEST_F(SkinFolder, FileNamesAreRelativeToTheSkinAndMatchWithoutRegardToCase) {
    const std::string ini = AddSkin("skin1", "翠绿");
    WriteFile(ExeDir() + "skins/skin1/Pics/ready.bmp", "x");
    WriteFile(ExeDir() + "skins/skin1/back.JPG", "x");
    WriteFile(ini, "[BitmapResource]\nReady=pics\\Ready.BMP\nMissing=not\\there.bmp\nUp=..\\..\\kmqt.ini\n"
                   "Rooted=\\etc\\passwd\nBlank=\n[JPGResource]\nBack=  back.jpg  \n");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    const std::string dir = ExeDir() + "skins/skin1/";
    // The backslash becomes a slash, and each part of the path takes the spelling found on disk:
    // pics\Ready.BMP leads to Pics/ready.bmp.
    EXPECT_EQ(skin.GetBitmapResource("ready"), dir + "Pics/ready.bmp") << "keys ignore case too";
    // A file that does not exist still gives a path inside the folder, in the spelling of the INI.
    EXPECT_EQ(skin.GetBitmapResource("Missing"), dir + "not/there.bmp");
    EXPECT_EQ(skin.GetBitmapResource("Up"), dir) << "a skin never names a file outside its folder";
    EXPECT_EQ(skin.GetBitmapResource("Rooted"), dir);
    // Empty, absent and rejected names all give the skin's folder itself, so a caller cannot tell
    // them apart by the result.
    EXPECT_EQ(skin.GetBitmapResource("Blank"), dir);
    EXPECT_EQ(skin.GetBitmapResource("NoSuchKey"), dir);
    // The blanks around the value are dropped before the name is matched.
    EXPECT_EQ(skin.GetJpgResource("Back"), dir + "back.JPG");
}

// Links inside a skin's folder are followed, and a file they lead to outside the folder is not taken.
TEST_F(SkinFolder, LinksInsideTheSkinMayNotLeadOutOfIt) {
    namespace fs = std::filesystem;
    const std::string ini = AddSkin("skin1", "翠绿");
    const std::string dir = ExeDir() + "skins/skin1/";
    WriteFile(ExeDir() + "secret.txt", "x");
    WriteFile(dir + "real/ready.bmp", "x");
    fs::create_symlink(ExeDir() + "secret.txt", dir + "leak.bmp");
    // With this link up/secret.txt looks like a path inside the skin, and only following the link
    // shows that it leaves the folder.
    fs::create_directory_symlink(ExeDir(), dir + "up");
    fs::create_directory_symlink(dir + "real", dir + "pics");
    // The link's target is outside and does not exist, so here the ordinary rule for missing
    // files, which keeps the name, must not apply.
    fs::create_symlink(ExeDir() + "gone.bmp", dir + "dangling.bmp");
    WriteFile(ini, "[BitmapResource]\nLeak=leak.bmp\nThrough=up\\secret.txt\nInside=pics\\ready.bmp\n"
                   "Dangling=dangling.bmp\n");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    skin.Load();
    EXPECT_EQ(skin.GetBitmapResource("Leak"), dir);
    EXPECT_EQ(skin.GetBitmapResource("Through"), dir);
    EXPECT_EQ(skin.GetBitmapResource("Dangling"), dir);
    // The result keeps the link's name, pics, although the check follows it to the folder real.
    EXPECT_EQ(skin.GetBitmapResource("Inside"), dir + "pics/ready.bmp") << "a link that stays inside is fine";

    // The skins folder itself may be a link (as a test or an installation makes it).
    fs::create_directory_symlink(dir, ExeDir() + "skins/linked");
    const std::string linkedIni = ExeDir() + "skins/linked/skin.ini";
    // Called directly with the path of the INI, so no skin has to be loaded. The skin's folder has
    // to be resolved like the file, or every file below a linked folder would seem to lie outside
    // it.
    EXPECT_EQ(framework::ReadSkinFileName(linkedIni, "BitmapResource", "Inside"),
              ExeDir() + "skins/linked/pics/ready.bmp");
    EXPECT_EQ(framework::ReadSkinFileName(linkedIni, "BitmapResource", "Leak"), ExeDir() + "skins/linked/");
}

TEST_F(SkinFolder, SkinIconComesFromTheSkinFolderOrIsNull) {
    const std::string withIcon = AddSkin("skin1", "翠绿");
    const std::string without = AddSkin("two", "第二");
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    // Asserted because the first icon check depends on Qt being able to write the ICO format.
    ASSERT_TRUE(picture.save(QString::fromStdString(ExeDir() + "skins/skin1/skin.ico"), "ICO"));
    WriteFile(ExeDir() + "skins/two/skin.ico", "not an icon");
    CGameSkin skin(m_library, ExeDir(), GameIni());
    // No skin has been loaded: the icon is found from the path passed in.
    EXPECT_FALSE(skin.GetSkinIcon(withIcon).isNull());
    // The file exists but holds plain text, and this must give a null icon just as a missing
    // folder does.
    EXPECT_TRUE(skin.GetSkinIcon(without).isNull());
    EXPECT_TRUE(skin.GetSkinIcon(SkinIni("nowhere")).isNull());
}

} // namespace
