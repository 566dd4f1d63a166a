// The framework's advert pane: the web control takes the placeholder's place under the allow-list of the
// lobby, fills the pane at every size, and goes to the address the entry message brings.

#include "support_app.h"

#include "framework/AdvertView.h"
#include "framework/AllowList.h"
#include "framework/CommMessages.h"
#include "platform/core/Ini.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "resources/AdvertDialog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace framework;

namespace {

TEST(AdvertPane, TheWebControlTakesThePlaceholdersPlaceUnderTheLobbysAllowList) {
    testsupport::TempDir dir;
    apptest::TestApp app;
    app.SetAppDir(dir.Path());
    // The platform INI of this test only, not the one beside the test program.
    platform::WritePrivateProfileString("PLATFORM", "SystemDir", dir.Path(), app.GetGameIniPath());
    ASSERT_EQ(app.GetPlatformIniPath(), dir.Path() + "hwmc.ini");
    platform::WritePrivateProfileString("SYSTEM", "ExePath", dir.Path() + "lobby/Lobby.exe", app.GetPlatformIniPath());

    CAdvertView pane(app);
    // Before the control exists a resize moves nothing.
    EXPECT_EQ(pane.OnSize(SIZE_RESTORED, 200, 150), 0);
    EXPECT_EQ(pane.GetHtmlCtrl(), nullptr);
    QWidget* placeholder = platform::GetDlgItem(&pane, resources::IDC_ADVERT_PAGE);
    ASSERT_NE(placeholder, nullptr);
    const QRect place = placeholder->geometry();

    pane.OnInitialUpdate();
    CAdvertHtmlCtrl* html = pane.GetHtmlCtrl();
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(platform::GetDlgItem(&pane, resources::IDC_ADVERT_PAGE), html);
    EXPECT_EQ(html->geometry(), place);
    EXPECT_TRUE(html->IsRestricted());
    EXPECT_EQ(html->GetAllowListFile(), dir.Path() + "lobby/Share/advert/domain.dat");

    pane.OnSize(SIZE_RESTORED, 240, 180);
    EXPECT_EQ(html->geometry(), QRect(0, 0, 240, 180));
    EXPECT_EQ(pane.GetViewWidth(), 0) << "this pane keeps no size of its own";

    // Without an allow-list the page may not open; the address still travels and is freed with its block.
    platform::SendMessage(pane.GetSafeHwnd(), WM_GAME_ENTERED, 0, 0,
                          platform::MakeBlock<std::string>("http://ad.example.com/rn.htm"));
    EXPECT_TRUE(html->GetLocationUrl().isEmpty());
    EXPECT_FALSE(html->GetBusy());
    platform::SendMessage(pane.GetSafeHwnd(), WM_GAME_ENTERED, 0, 0);
    EXPECT_FALSE(html->GetBusy());

    // With the host on the list the page is on its way.
    std::filesystem::create_directories(dir.Path() + "lobby/Share/advert");
    const std::vector<std::uint8_t> list = EncipherAllowList(DefaultAllowListKey(), {"ad.example.com"});
    std::ofstream(html->GetAllowListFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    platform::SendMessage(pane.GetSafeHwnd(), WM_GAME_ENTERED, 0, 0,
                          platform::MakeBlock<std::string>("http://ad.example.com/rn.htm"));
    EXPECT_TRUE(html->GetBusy());
}

} // namespace
