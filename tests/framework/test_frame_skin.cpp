// The frame's skin commands: the skin page, the current skin, and a switch applied with the frame
// minimised, then restored and laid out again.

#include "support_frame.h"

#include "framework/FrameworkMessages.h"
#include "framework/GameSkin.h"
#include "platform/core/Clock.h"
#include "platform/core/Ini.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordingSkinLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

using namespace frametest;

namespace {

// Two skins are on disk before Load runs, and the app holds the skin before the frame is made,
// since the frame is handed to the skin library while it is being made. Members are declared in
// order of use: the library and the temp folder must exist before the skin that is built from
// them.
struct SkinnedFrame {
    SkinnedFrame() {
        for (const char* name : {"skin1", "skin2"}) {
            std::filesystem::create_directories(f.dir.Path() + "skins/" + name);
            f.dir.Write(std::string("skins/") + name + "/skin.ini", "[SKIN]\nName=" + std::string(name) + "\n");
        }
        skin.Load();
        f.app.skin = &skin;
        // Drops whatever Load recorded, so the first test can expect the frame's own call and
        // nothing else.
        library.Clear();
        frame = std::make_unique<TestFrame>(f.app);
        frame->LoadFrame();
        f.app.NotifyMainWindow(frame->GetSafeHwnd());
    }
    ~SkinnedFrame() {
        // The frame goes first, while the app's skin pointer is still set; the pointer is then
        // cleared before the skin itself is destroyed.
        frame.reset();
        f.app.skin = nullptr;
    }
    // SendMessage returns after the frame has handled the command, so a test can check the result
    // on the next line.
    void Command(int command) {
        platform::SendMessage(frame->GetSafeHwnd(), framework::WM_GAME_SKIN_COMMAND,
                              static_cast<platform::WPARAM>(command));
    }
    std::string SkinIni(const char* name) const { return f.dir.Path() + "skins/" + name + "/skin.ini"; }

    FrameFixture f;
    platform::RecordingSkinLibrary library;
    framework::CGameSkin skin{library, f.dir.Path(), f.app.GetGameIniPath()};
    std::unique_ptr<TestFrame> frame;
};

TEST(FrameSkin, TheFrameIsHandedToTheSkinLibraryWhenItIsMade) {
    SkinnedFrame s;
    const platform::RecordingSkinLibrary::Call expected{"SkinFrameWindow", {}, s.frame->GetSafeHwnd(), 0x80};
    EXPECT_EQ(s.library.Calls(), std::vector<platform::RecordingSkinLibrary::Call>{expected});
}

// The command number is kSkinCommandFirst plus the skin's index: 0 is skin1, already current, and
// 5 lies past the two skins that exist. Neither may leave a pending path.
TEST(FrameSkin, ChoosingTheCurrentSkinDoesNothingAndMoreOpensTheSkinPage) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    SkinnedFrame s;
    s.library.Clear();
    ASSERT_TRUE(s.skin.IsCurrent(s.SkinIni("skin1")));
    s.Command(framework::kSkinCommandFirst);
    s.Command(framework::kSkinCommandFirst + 5); // no such skin
    EXPECT_TRUE(s.skin.GetPendingPath().empty());
    // Far longer than the 10 ms after which the next test sees a skin applied, so a change started
    // by mistake would show up here.
    clock.Advance(100);
    platform::ProcessPendingMessages();
    EXPECT_TRUE(s.library.Calls().empty());
    EXPECT_EQ(s.frame->skinChanges, 0);

    s.Command(framework::kSkinCommandMore);
    ASSERT_TRUE(PumpUntil([&] {
        // The list of opened pages is shared under this lock, so each poll takes it and lets go
        // before more messages are pumped.
        std::lock_guard guard(*s.f.app.browserLock);
        return !s.f.app.browserOpened->empty();
    }));
    std::lock_guard guard(*s.f.app.browserLock);
    EXPECT_EQ(s.f.app.browserOpened->front(), "http://www.kmqt-games.invalid/skin/kmqt/");
}

TEST(FrameSkin, AnotherSkinIsAppliedWithTheFrameMinimisedThenRestoredAndLaidOut) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    SkinnedFrame s;
    s.frame->show();
    s.library.Clear();
    s.Command(framework::kSkinCommandFirst + 1);
    EXPECT_EQ(s.skin.GetPendingPath(), s.SkinIni("skin2"));
    EXPECT_TRUE(s.frame->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(s.frame->skinChanges, 0) << "the skin is applied by the timer, once the frame is minimised";

    // The manual clock stands still until it is advanced, which is what makes the state between
    // the command and the timer observable.
    clock.Advance(10);
    platform::ProcessPendingMessages();
    EXPECT_EQ(s.frame->skinChanges, 1);
    EXPECT_EQ(s.skin.GetSkinPath(), s.SkinIni("skin2"));
    EXPECT_EQ(platform::GetPrivateProfileString("SKIN", "Path", "", s.f.app.GetGameIniPath()), s.SkinIni("skin2"));
    const platform::RecordingSkinLibrary::Call change{"ChangeSkin", QString::fromStdString(s.SkinIni("skin2")), {}, 1};
    // Comparing the whole list also proves that the frame window was not handed to the library a
    // second time.
    EXPECT_EQ(s.library.Calls(), std::vector<platform::RecordingSkinLibrary::Call>{change});
    EXPECT_FALSE(s.frame->windowState() & Qt::WindowMinimized);
    // One layout only, and with the size the frame has after it was restored.
    ASSERT_EQ(s.frame->sizes.size(), 1u);
    EXPECT_EQ(s.frame->sizes[0], std::make_pair(s.frame->width(), s.frame->height()));

    // Only once.
    clock.Advance(100);
    platform::ProcessPendingMessages();
    EXPECT_EQ(s.frame->skinChanges, 1);
}

} // namespace
