// The game's application object: its identity and parts, the settings it reads before the start and
// writes at the end, the sound gate, the table's controls for players and onlookers, and the two layout
// values of the game's skin.

#include "support_main_app.h"

#include "client/Settings.h"
#include "framework/Sounds.h"
#include "platform/core/Clock.h"
#include "platform/core/Ini.h"
#include "platform/ui/MessageReceiver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using apptest::QuietMainApp;
using testsupport::TempDir;

namespace {

// The "Key=value" lines of the game INI, in file order.
std::vector<std::string> IniLines(const std::string& path) {
    std::vector<std::string> lines;
    // The whole file is taken in first and split afterwards, so the result does not depend on how
    // the INI code reads its own files.
    std::istringstream in(TempDir::Read(path));
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed alone, so a file with CR LF endings leaves a carriage
        // return on each line. It is dropped here so that the expected lines can be written
        // plainly.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines between sections are left out of the comparison. The check comes after the
        // carriage return is gone, because a blank CR LF line would still hold one character.
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(MainApp, GivesTheFrameworkTheGamesIdentityAndParts) {
    TempDir dir;
    QuietMainApp app(dir.Path());
    EXPECT_EQ(app.GetGameName(), "kmqt");
    EXPECT_EQ(app.GetVersionMajor(), 1);
    EXPECT_EQ(app.GetVersionMinor(), 1);
    EXPECT_EQ(app.GetGameIniPath(), dir.Path() + "kmqt.ini");
    // The address comparison below goes through this pointer, so a null connection has to end the
    // test here.
    ASSERT_NE(app.GetConnection(), nullptr);
    EXPECT_EQ(&app.GetConnection()->GetApp(), &app);
    EXPECT_EQ(app.GetSkin(), &app.GetMainSkin());
    EXPECT_EQ(app.GetEnterGameFlags(), 0);
    // 264 bytes is the size of one rules::GameData. A buffer of any other size would not match the
    // record that the replies are copied into.
    EXPECT_EQ(app.GetGameDataBuffer().size(), 264u);
    EXPECT_EQ(static_cast<void*>(app.GetGameDataBuffer().data()), static_cast<void*>(&app.GetRoundInfo().GameData()))
        << "the replies fill the record the table reads";

    // Without a port in the record the game's default port is used.
    app.SetCommandLine("7|127.0.0.1|301|4711|99|1234|5|2|0");
    // This record has nine fields and ends with the look-on flag; the port would come twelfth.
    // Parsing has to accept the short form and leave the default port in place.
    ASSERT_TRUE(app.ParseCommandLine());
    EXPECT_EQ(app.GetServerPort(), 21430);
}

TEST(MainApp, AFirstStartTakesTheDefaultsAndWritesEveryKeyAtTheEnd) {
    TempDir dir;
    QuietMainApp app(dir.Path());
    app.ReadSettings();
    // The fields are silence, silenceForPass, bankerColor, sortFlag and rejectKanPaiAsk, in that
    // order. 16512 is 64 * 256 + 128, and a COLORREF keeps red in its low byte, so it means red
    // 128, green 64 and blue 0.
    EXPECT_EQ(app.GetSettings(), (client::GameSettings{0, 0, 16512, 0, 0}));
    EXPECT_EQ(client::BankerColorOf(app.GetSettings()), controls::RGB(128, 64, 0));

    app.WriteSettings();
    // Every key is written although nothing was changed. Their order in the file is fixed and
    // differs from the order of the fields in GameSettings.
    EXPECT_EQ(IniLines(dir.File("kmqt.ini")),
              (std::vector<std::string>{"[GAMESET]", "BankerColor=16512", "Silence=0", "RejectKanPaiAsk=0",
                                        "SilenceForPass=0", "SortFlag=0"}));
}

TEST(MainApp, SettingsReadAsTheFileHasThem) {
    struct Case {
        const char* name;
        const char* ini;
        client::GameSettings expected;
    };
    // Section names match without regard to case: the first row writes [GameSet] where the program
    // itself writes [GAMESET]. A missing key and a key with bad text differ: without BankerColor
    // the colour is 16512, but "red" gives 0, which is black.
    const Case cases[] = {
        {"all set",
         "[GameSet]\nSilence=1\nSilenceForPass=1\nBankerColor=255\nSortFlag=2\nRejectKanPaiAsk=1\n",
         {1, 1, 255, 2, 1}},
        {"missing keys keep their defaults", "[GAMESET]\nSortFlag=1\n", {0, 0, 16512, 1, 0}},
        {"not a number reads as 0", "[GAMESET]\nBankerColor=red\nSilence=yes\n", {0, 0, 0, 0, 0}},
        {"another section is not read", "[SKIN]\nSilence=1\nBankerColor=1\n", {0, 0, 16512, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and a new application for each row keep the keys of one row from reaching
        // the next.
        TempDir dir;
        dir.Write("kmqt.ini", c.ini);
        QuietMainApp app(dir.Path());
        app.ReadSettings();
        EXPECT_EQ(app.GetSettings(), c.expected);
    }
}

TEST(MainApp, TheEndWritesWhatTheRunChangedEvenAfterAFailedStart) {
    TempDir dir;
    dir.Write("kmqt.ini", "[GAMESET]\nBankerColor=255\nSilence=1\n");
    {
        QuietMainApp app(dir.Path());
        // Three fields do not make a seat record, so InitInstance has to fail. The settings must
        // have been read by then all the same, or ExitInstance would write the defaults over the
        // player's file.
        app.SetCommandLine("too|few|fields");
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.messageBoxes.size(), 1u) << "the offer to start the lobby";
        EXPECT_EQ(app.GetMainFrame(), nullptr) << "no window after a failed start";
        EXPECT_EQ(app.GetSettings().bankerColor, 255) << "read before the framework's start";
        // These changes are in memory until ExitInstance writes them. sortFlag goes from 0 to 2
        // and silence from 1 to 0 while bankerColor stays 255, so changed and untouched keys are
        // both covered.
        app.GetSettings().sortFlag = client::kSortByGroup;
        app.GetSettings().silence = 0;
        app.ExitInstance();
    }
    // The first application is gone by now, so the values can have come through the file alone.
    QuietMainApp again(dir.Path());
    again.ReadSettings();
    EXPECT_EQ(again.GetSettings(), (client::GameSettings{0, 0, 255, 2, 0}));
}

TEST(MainApp, TheSoundGateFollowsTheSettings) {
    struct Case {
        const char* name;
        std::int32_t silence;
        std::int32_t silenceForPass;
        std::vector<int> played; // of 2000, 2012 (the pass), 2020, 29010 (a click), 29012 (being called)
    };
    const Case cases[] = {
        {"all sounds", 0, 0, {2000, 2012, 2020, 29010, 29012}},
        {"silence", 1, 0, {}},
        {"silence wins over the pass setting", 1, 1, {}},
        {"only the pass is quiet", 0, 1, {2000, 2020, 29010, 29012}},
    };
    // Time stands still on this clock until Advance is called, so a sound's end does not depend on
    // how fast the test runs.
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    TempDir dir;
    QuietMainApp app(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so that Ids() holds no sounds of the row before.
        apptest::RecordedSounds sounds;
        // One application serves all the rows, so the gate has to look at the settings on each
        // PlaySound and not once at the start.
        app.GetSettings().silence = c.silence;
        app.GetSettings().silenceForPass = c.silenceForPass;
        for (int id : {2000, 2012, 2020, 29010, 29012}) {
            // Asynchronous, the way the table plays them; each sound has ended before the next.
            app.PlaySound(id, id == 2000 ? 5 : 1);
            clock.Advance(60000);
        }
        // Order and number count here: a gated sound must leave no entry at all. With
        // silenceForPass alone, 2012 is missing and the other four stay in order.
        EXPECT_EQ(sounds.Ids(), c.played);
    }
}

TEST(MainApp, TheFrameworksOwnPopupSoundsAreNotGated) {
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    TempDir dir;
    QuietMainApp app(dir.Path());
    app.GetSettings().silence = 1;
    apptest::RecordedSounds sounds;
    // This one goes through the application, so with silence at 1 it must leave no entry. It is
    // played first and would head the list if the gate let it pass.
    app.PlaySound(framework::SND_CALLED, 1);
    for (int id : {framework::SND_MSGBOX, framework::SND_LOOKON_REQUEST}) {
        // The free function goes past the application and its settings, which is why both ids are
        // recorded while silence is still 1.
        framework::PlaySoundResource(id);
        clock.Advance(60000);
    }
    EXPECT_EQ(sounds.Ids(), (std::vector<int>{framework::SND_MSGBOX, framework::SND_LOOKON_REQUEST}));
}

namespace {

// A table control with a window handle, as the table's buttons have.
class Control final : public QPushButton, public platform::MessageReceiver {
public:
    // The control acts on no message. It is a MessageReceiver for the sake of its handle, which
    // the call to the skin library is compared with.
    platform::LRESULT OnMessage(platform::UINT, platform::WPARAM, platform::LPARAM,
                                platform::MessageBlockPtr) override {
        return 0;
    }
};

} // namespace

TEST(MainApp, ShowControlHidesEveryControlOfAnOnlooker) {
    struct Case {
        const char* name;
        int lookOn;
        int show;
        bool visible;
        bool skinToldOfHide;
    };
    const Case cases[] = {
        {"player shows", 0, 1, true, false},
        {"player hides", 0, 0, false, true},
        {"onlooker's show hides", 1, 1, false, true},
        {"onlooker hides", 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        QuietMainApp app(dir.Path());
        // No connection is made in this test, so port 1 merely fills the field. The second
        // argument is the look-on flag that ShowControl depends on.
        app.SetCommandLine(apptest::SeatRecord(1, c.lookOn));
        ASSERT_TRUE(app.ParseCommandLine());
        QWidget table;
        // setParent hands the control to the table, which deletes it at the end of the row, so it
        // must not be deleted here.
        auto* control = new Control;
        control->setParent(&table);
        // isVisible is true only when the parents are shown as well, so the table has to be on
        // show before the control can be judged.
        table.show();
        // The control starts in the opposite of the expected state, so that ShowControl has to do
        // the work and cannot pass by leaving things alone.
        control->setVisible(!c.visible);
        control->setEnabled(!c.visible);
        // Calls recorded so far are dropped, so that what follows comes from ShowControl alone.
        app.SkinLibrary().Clear();

        // The answer says whether the control was disabled before the call.
        EXPECT_EQ(app.ShowControl(control, c.show), c.visible);
        EXPECT_EQ(control->isVisible(), c.visible);
        EXPECT_EQ(control->isEnabled(), c.visible);
        // A hide is announced to the skin library with the control's handle, while a show is not
        // announced.
        const std::vector<platform::RecordingSkinLibrary::Call> told =
            c.skinToldOfHide
                ? std::vector<platform::RecordingSkinLibrary::Call>{{"BeforeHideWindow", {}, control->GetSafeHwnd(), 0}}
                : std::vector<platform::RecordingSkinLibrary::Call>{};
        EXPECT_EQ(app.SkinLibrary().Calls(), told);
        // The second call finds the state that the first one left, so the answer turns over. A
        // player's show returns true at first, because the button was disabled, and then false.
        EXPECT_EQ(app.ShowControl(control, c.show), !c.visible);
    }
}

TEST(MainApp, TheGamesSkinReadsTheButtonLayoutOfItsDialogBar) {
    struct Case {
        const char* name;
        const char* skinIni;
        int topOffset;
        int interval;
    };
    // BTNTopOffset falls back to 0 and BTNInterval to 4. BTNWidth is there in both rows to show
    // that the game's two keys are read beside the framework's and not in place of them.
    const Case cases[] = {
        {"set", "[DLGBAR]\nBTNTopOffset=7\nBTNInterval=2\nBTNWidth=60\n", 7, 2},
        {"not set", "[DLGBAR]\nBTNWidth=60\n", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir.Path() + "skins/skin1");
        dir.Write("skins/skin1/skin.ini", c.skinIni);
        QuietMainApp app(dir.Path());
        // GetSkin and GetMainSkin give the same object, so this one Load fills the framework's
        // values and the game's two.
        app.GetSkin()->Load();
        EXPECT_EQ(app.GetSkin()->GetSkinPath(), dir.Path() + "skins/skin1/skin.ini");
        EXPECT_EQ(app.GetMainSkin().GetButtonTopOffset(), c.topOffset);
        EXPECT_EQ(app.GetMainSkin().GetButtonInterval(), c.interval);
        EXPECT_EQ(app.GetMainSkin().GetButtonWidth(), 60) << "the framework's keys stay the framework's";
    }
}

// A link folder that is not private is refused, and the refusal is one line of the dated log, written
// before the start (which is where the link is made).
TEST(MainApp, ARefusedLobbyLinkFolderIsLoggedInOneLine) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Prepares the runtime folder before the application looks at it. The path it is given
        // ends in a separator, so names are appended directly.
        std::function<void(const std::string& runtime)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"open to others",
         [](const std::string& runtime) {
             // The folder is made first and gets its mode, 0755, in a second step, because the
             // mode at creation also depends on the process's umask.
             fs::create_directory(runtime + "kmqt");
             fs::permissions(runtime + "kmqt", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
         },
         "open to other users"},
        {"a link",
         [](const std::string& runtime) {
             fs::create_directory(runtime + "elsewhere");
             fs::permissions(runtime + "elsewhere", fs::perms::owner_all);
             // The target is a folder for its owner alone, so the link itself is the one reason to
             // refuse. A check that followed the link would find nothing wrong.
             fs::create_directory_symlink(runtime + "elsewhere", runtime + "kmqt");
         },
         "is not a folder"},
    };
    // The variable belongs to the whole process, so its value is put aside for the tests that run
    // later. It is copied into a string because setenv may make the pointer from getenv invalid.
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = previous ? previous : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir runtime;
        c.make(runtime.Path());
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        {
            QuietMainApp app(dir.Path());
            EXPECT_FALSE(app.ConnectLobbyLink("7|127.0.0.1|301|4711|99|1234|5|2|0"));
        }
        std::string text;
        // The log's name carries a date, so the file is found by its extension. The folder is new
        // for each row, so a .log file in it belongs to this row.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().extension() == ".log")
                text += TempDir::Read(entry.path().string());
        const auto lines = testsupport::LogCapture::LogLines(text);
        // The checks below read lines[0], so an empty log has to end the test here.
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find("no lobby link"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    // An empty string stands for a variable that was not set, and setting it to "" would not be
    // the same for code that asks whether it exists.
    if (kept.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    // This replaces the log set-up made during the loop, so that later tests do not carry on with
    // one made for a folder of this test.
    net::InitLog(nullptr, net::kLogCrLf, {});
}
