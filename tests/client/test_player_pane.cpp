// The game's player list: the card-viewing item of the context menu, the answers that become permission
// requests, the permission set and the chat line; and the player details dialog.

#include "support_panes.h"
#include "tests/support/OnScreen.h"

#include "client/PlayerInfoDlg.h"
#include "framework/FrameworkMessages.h"
#include "framework/TextUtils.h"
#include "framework/core/LobbyRecords.h"
#include "resources/PlayerDialog.h"
#include "resources/PlayerInfoDialog.h"

#include "controls/IconMenu.h"
#include "controls/ReportList.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "tests/support/Ink.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <filesystem>

#include <gtest/gtest.h>

using namespace panetest;

namespace {

// The defaulted comparison lets a test check the label and the greyed state in one EXPECT_EQ, so a
// right text in the wrong state still fails.
struct MenuItem {
    std::string text;
    bool grayed;
    bool operator==(const MenuItem&) const = default;
};

// GoogleTest uses this to print a mismatch as readable text; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuItem& item) {
    return out << item.text << (item.grayed ? " (greyed)" : "");
}

// The card-viewing item as the menu would show it.
MenuItem LookCardsItem(controls::CIconMenu& items) {
    // The item is found by its command id, so the helper keeps working if the menu is reordered.
    // Reading the state leaves the item greyed in this menu, so a second look at the same menu
    // would report it greyed whatever it was before. ItemFor avoids that by building a new menu
    // for each question.
    for (int i = 0; i < items.GetMenuItemCount(); ++i) {
        if (items.GetItem(i)->id != resources::ID_PLAYER_LOOK_CARDS)
            continue;
        // Greying it again answers with its state before.
        const std::uint32_t state =
            items.EnableMenuItem(resources::ID_PLAYER_LOOK_CARDS, controls::MF_BYCOMMAND | controls::MF_GRAYED);
        return {items.GetItem(i)->text.toStdString(), (state & controls::MF_GRAYED) != 0};
    }
    // This failure does not stop the test. The empty item returned next differs from each expected
    // label, so the caller's comparison fails as well.
    ADD_FAILURE() << "no card-viewing item";
    return {};
}

class LookCards : public ::testing::Test {
protected:
    LookCards() {
        f.SeatTable();
        f.Enter();
        // The lambda reads the fixture's member each time the pane asks, so a test deals or clears
        // the hand just by assigning ownCards before it builds a menu.
        f.players->SetOwnCardCount([this] { return ownCards; });
    }
    int RowOf(std::int32_t userId) { return f.players->GetList()->FindItemByData(userId); }
    // Building the menu also settles whom a later Choose acts on. Call this with the wanted user
    // before Choose, even when the returned item is of no interest.
    MenuItem ItemFor(std::int32_t userId) {
        const auto menu = f.players->BuildPlayerMenu(RowOf(userId));
        return LookCardsItem(*menu->GetSubMenu(0));
    }
    // The command carries the item's id and no user, so the target has to come from the menu built
    // last. SendMessage returns after the pane has handled it, so results can be checked at once.
    void Choose() {
        platform::SendMessage(f.players->GetSafeHwnd(), platform::WM_COMMAND, resources::ID_PLAYER_LOOK_CARDS, 0);
    }

    PaneFixture f;
    int ownCards = 13;
};

TEST_F(LookCards, TheItemFollowsWhoWasRightClickedAndWhetherCardsAreHeld) {
    struct Case {
        const char* name;
        std::int32_t userId;
        int ownCards;
        MenuItem item;
    };
    // The label joins the verb, the onlooker's name and 看牌: 601 is named 看我的, giving 允许看我的看牌. 602
    // is named too but greyed, as that onlooker watches another chair. With no cards held, or for
    // a seated player, the name is dropped and the item is greyed.
    const std::vector<Case> cases = {
        {"an onlooker of the own chair during a hand", 601, 13, {"允许看我的看牌", false}},
        {"the same onlooker between hands", 601, 0, {"允许看牌", true}},
        {"an onlooker of another chair", 602, 13, {"允许看东家看牌", true}},
        {"a seated player", 501, 13, {"允许看牌", true}},
        {"the player himself", kOwnId, 13, {"允许看牌", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before ItemFor, because the count matters while the menu is being built.
        ownCards = c.ownCards;
        EXPECT_EQ(ItemFor(c.userId), c.item);
    }
}

TEST_F(LookCards, ChoosingTheItemGivesThenWithdrawsThePermission) {
    ASSERT_EQ(ItemFor(601), (MenuItem{"允许看我的看牌", false}));
    Choose();
    // In each recorded request the second value is 1 to give and 0 to withdraw.
    EXPECT_EQ(f.players->permits, (std::vector<Permit>{{601, 1}}));
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 1);
    EXPECT_EQ(LogText(*f.chat), " 自己允许看我的看牌 \n");
    // With 601 now in the permission set the verb turns from 允许 to 禁止, so the same item offers the
    // opposite step.
    EXPECT_EQ(ItemFor(601), (MenuItem{"禁止看我的看牌", false}));

    Choose();
    // Neither the recorded requests nor the chat log is cleared between steps, so the whole
    // history is expected here.
    EXPECT_EQ(f.players->permits, (std::vector<Permit>{{601, 1}, {601, 0}}));
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 0);
    EXPECT_EQ(LogText(*f.chat), " 自己允许看我的看牌 \n 自己禁止看我的看牌 \n");
    EXPECT_EQ(ItemFor(601), (MenuItem{"允许看我的看牌", false}));

    // Between hands the item is greyed whatever the set holds.
    Choose();
    // The third choice has just given the permission again, so with cards in hand the label would
    // be 禁止看我的看牌. An empty hand overrides that and brings back the plain greyed label.
    ownCards = 0;
    EXPECT_EQ(ItemFor(601), (MenuItem{"允许看牌", true}));
}

TEST_F(LookCards, TheItemDoesNothingForSomeoneWhoHasLeftTheList) {
    // Called for its effect: it makes 601 the target. The row is then removed before the choice,
    // as when a player leaves while the menu is open.
    ItemFor(601);
    f.players->DeletePlayerRow(f.app.FindPlayer(601));
    Choose();
    EXPECT_TRUE(f.players->permits.empty());
}

TEST_F(LookCards, ThePopupsAnswerIsSentEvenWhenItChangesNothing) {
    f.players->AllowLookCard(601);
    // The popup posts its answer.
    platform::PostMessage(f.players->GetSafeHwnd(), framework::WM_GAME_LOOKCARD_ANSWER, 601, 1);
    // PostMessage merely queues the answer, so the queue has to run before the results are
    // checked.
    Settle();
    EXPECT_EQ(f.players->permits, (std::vector<Permit>{{601, 1}}));
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 1);
    f.players->ForbidLookCard(601);
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 0); // one entry, gone with one removal
    // A single line, although the permission was touched three times: the direct AllowLookCard and
    // ForbidLookCard calls add nothing to the chat, and the answer does.
    EXPECT_EQ(LogText(*f.chat), " 自己允许看我的看牌 \n");
}

TEST_F(LookCards, ARequestThatCannotGoOutChangesNothing) {
    f.players->sendResult = 0;
    platform::SendMessage(f.players->GetSafeHwnd(), framework::WM_GAME_LOOKCARD_ANSWER, 601, 1);
    // The attempt is recorded even though sending reports failure. The set and the chat must
    // change after a successful send, not before it, or the pane would show a permission the game
    // never received.
    EXPECT_EQ(f.players->permits.size(), 1u);
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 0);
    EXPECT_EQ(LogText(*f.chat), "");
}

TEST_F(LookCards, WithoutAChatPaneTheAnswerStillCounts) {
    // Just the frame's pointer is cleared. The chat pane itself still exists through f.chat, so
    // its log can be checked for stray lines.
    f.frame->chat = nullptr;
    platform::SendMessage(f.players->GetSafeHwnd(), framework::WM_GAME_LOOKCARD_ANSWER, 601, 1);
    EXPECT_EQ(f.players->IsLookCardAllowed(601), 1);
    EXPECT_EQ(LogText(*f.chat), "");
}

TEST(LookCardsRequest, WithoutTheGamesConnectionNothingIsSent) {
    PaneApp app; // its connection is the framework's default: none
    client::CPlayerView view(app, nullptr);
    view.OnInitialUpdate();
    // A missing connection has to end like a failed send: the answer is dropped and the set stays
    // as it was.
    view.OnLookCardsAnswer(601, 1);
    EXPECT_EQ(view.IsLookCardAllowed(601), 0);
}

TEST(LookCardsMenu, AnOnlookerHimselfMayNotAnswer) {
    PaneFixture f(1);
    f.SeatTable();
    f.Enter();
    // The same user 601 and the same 13 cards give an enabled item in the LookCards cases, so the
    // greyed result here comes from the fixture's different argument.
    f.players->SetOwnCardCount([] { return 13; });
    const auto menu = f.players->BuildPlayerMenu(f.players->GetList()->FindItemByData(601));
    EXPECT_EQ(LookCardsItem(*menu->GetSubMenu(0)), (MenuItem{"允许看牌", true}));
}

// The lobby's window, recording what the client posts to it.
class LobbyWindow final : public platform::MessageReceiver {
public:
    // Taking over the lobby's fixed handle makes messages addressed to it arrive here for as long
    // as this object lives.
    LobbyWindow() : MessageReceiver(AdoptHandle{static_cast<platform::HWND>(kLobbyWnd)}) {}
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr) override {
        received.push_back({message, wParam, lParam});
        return 0;
    }
    struct Message {
        platform::UINT message;
        platform::WPARAM wParam;
        platform::LPARAM lParam;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> received;
};

class PlayerDetails : public ::testing::Test {
protected:
    PlayerDetails() {
        // The directory must exist before WritePortrait runs, since saving a QImage does not
        // create missing directories.
        std::filesystem::create_directories(app.GetPortraitDir());
        dialog.show();
    }
    framework::PlayerInfo Record(std::int32_t userId, const std::string& name, int faceId) {
        framework::PlayerInfo p = MakePlayer(userId, name);
        p.faceId = faceId;
        return p;
    }
    void WritePortrait(int faceId, QColor color) {
        // RGB32 has no alpha channel, so any transparency seen later must come from the dialog's
        // handling of the mask colour and not from the file.
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(color);
        // A corner in the mask colour stays see-through.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixelColor(x, y, QColor(0, 128, 128));
        // Face 3 is written as 3_0.bmp. The name is appended to the directory text without adding
        // a separator.
        ASSERT_TRUE(image.save(QString::fromStdString(app.GetPortraitDir()) + QString("%1_0.bmp").arg(faceId), "BMP"));
    }
    std::string Field(int id) const { return dialog.FieldText(id).toStdString(); }

    // Declared before the dialog because the dialog is constructed from it; members are destroyed
    // in reverse, so the app also outlives the dialog.
    PaneApp app;
    client::CPlayerInfoDlg dialog{app};
};

TEST_F(PlayerDetails, EveryFieldOfTheRecord) {
    framework::PlayerInfo p = Record(777, "阿明", 3);
    p.SetNickName("小明");
    p.silver = 1500;
    p.SetLevelName("高手");
    p.score = -20;
    p.experienceMinutes = 600;
    p.netSpeed = 42;
    p.wins = 3;
    p.losses = 1;
    p.draws = 0;
    p.disconnections = 1;
    p.isFriend = 1;
    p.SetWatching("东家");
    dialog.SetPlayer(&p);
    // Both rates divide by wins, losses and draws together: 3 + 1 + 0 = 4 games, so 3 wins give
    // 75.00% and 1 disconnection gives 25.00%. Unset flags, such as unwelcome here, show as empty
    // text.
    const std::vector<std::pair<int, std::string>> expected = {
        {resources::IDC_INFO_NAME, "阿明"},
        {resources::IDC_INFO_NICK, "小明"},
        {resources::IDC_INFO_WEALTH, framework::GetWealthTitle(1500)},
        {resources::IDC_INFO_SILVER, "1500两"},
        {resources::IDC_INFO_LEVEL, "高手"},
        {resources::IDC_INFO_SCORE, "-20"},
        {resources::IDC_INFO_EXPERIENCE, "600"},
        {resources::IDC_INFO_DISCONNECT_RATE, "25.00%"},
        {resources::IDC_INFO_NET_SPEED, "42"},
        {resources::IDC_INFO_WINS, "3"},
        {resources::IDC_INFO_LOSSES, "1"},
        {resources::IDC_INFO_DRAWS, "0"},
        {resources::IDC_INFO_WIN_RATE, "75.00%"},
        {resources::IDC_INFO_FRIEND, "是"},
        {resources::IDC_INFO_UNWELCOME, ""},
        {resources::IDC_INFO_WATCHING, "东家"},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(Field(id), text) << id;
}

TEST_F(PlayerDetails, Rates) {
    struct Case {
        int wins, losses, draws, disconnections;
        const char* winRate;
        const char* disconnectionRate;
    };
    // Disconnections are not counted as games: 8 of them over 0 + 7 + 1 = 8 games make 100.00%.
    // With no games the win rate is the bare text 100%, without decimals, and the disconnection
    // rate is 0.00% even for 5 disconnections.
    const std::vector<Case> cases = {
        {3, 1, 0, 1, "75.00%", "25.00%"},
        {0, 0, 0, 0, "100%", "0.00%"},
        {0, 0, 0, 5, "100%", "0.00%"}, // no games: never divided
        {1, 1, 1, 0, "33.33%", "0.00%"},
        {0, 7, 1, 8, "0.00%", "100.00%"},
        // Counts that would overflow a 32-bit sum still give a rate.
        {2000000000, 2000000000, 0, 0, "50.00%", "0.00%"},
    };
    for (const Case& c : cases) {
        framework::PlayerInfo p{};
        p.wins = c.wins;
        p.losses = c.losses;
        p.draws = c.draws;
        p.disconnections = c.disconnections;
        EXPECT_EQ(client::WinRateText(p), c.winRate) << c.wins << "/" << c.losses << "/" << c.draws;
        EXPECT_EQ(client::DisconnectionRateText(p), c.disconnectionRate) << c.disconnections;
    }
}

TEST_F(PlayerDetails, ASecondRecordReplacesThePortraitAndEveryField) {
    WritePortrait(3, QColor(200, 0, 0));
    framework::PlayerInfo first = Record(777, "阿明", 3);
    first.isFriend = 1;
    first.SetWatching("东家");
    dialog.SetPlayer(&first);
    const QImage own = dialog.GetPortrait().toImage();
    EXPECT_EQ(own.pixelColor(16, 16), QColor(200, 0, 0));
    // Pixel (1, 1) lies in the 4 by 4 corner that WritePortrait fills with the mask colour.
    EXPECT_EQ(own.pixelColor(1, 1).alpha(), 0);

    // The second player has no picture: the default one shows instead.
    const framework::PlayerInfo second = Record(888, "阿红", 9);
    dialog.SetPlayer(&second);
    // Two checks are needed: a different colour shows the first portrait is gone, and a non-null
    // pixmap shows something took its place. The empty friend and watching fields below show that
    // old text is cleared as well.
    EXPECT_NE(dialog.GetPortrait().toImage().pixelColor(16, 16), QColor(200, 0, 0));
    EXPECT_FALSE(dialog.GetPortrait().isNull());
    EXPECT_EQ(Field(resources::IDC_INFO_NAME), "阿红");
    EXPECT_EQ(Field(resources::IDC_INFO_FRIEND), "");
    EXPECT_EQ(Field(resources::IDC_INFO_WATCHING), "");
    EXPECT_EQ(dialog.GetPlayer().userId, 888);
}

TEST_F(PlayerDetails, RefreshAsksTheLobbyAgainAndCloseOrEscapeOnlyHide) {
    const framework::PlayerInfo p = Record(777, "阿明", 3);
    dialog.SetPlayer(&p);
    // With the lobby gone the request goes nowhere, quietly.
    dialog.OnRefresh();
    {
        // The lobby exists just inside this block. Expecting exactly one message also shows that
        // the earlier refresh was not kept back and delivered late.
        LobbyWindow lobby;
        platform::SendMessage(dialog.GetSafeHwnd(), platform::WM_COMMAND,
                              platform::MAKEWPARAM(resources::IDC_INFO_REFRESH, platform::STN_CLICKED), 0);
        // The request is posted to the lobby, so it arrives once the queue has run. It carries the
        // client's main window and the user id of the record on show.
        Settle();
        EXPECT_EQ(lobby.received, (std::vector<LobbyWindow::Message>{
                                      {framework::kWmGameLobbyPlayerInfo, platform::ToWParam(app.GetMainWnd()), 777}}));
    }
    EXPECT_TRUE(testsupport::IsOnScreen(&dialog));
    platform::SendMessage(dialog.GetSafeHwnd(), platform::WM_COMMAND,
                          platform::MAKEWPARAM(resources::IDC_INFO_CLOSE, platform::STN_CLICKED), 0);
    EXPECT_FALSE(dialog.isVisible());
    // Shown again so that Escape has a visible window to hide; otherwise the next check would pass
    // without it.
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.isVisible());
    // Hidden, not ended: the next record shows in the same window.
    dialog.SetPlayer(&p);
    EXPECT_EQ(Field(resources::IDC_INFO_NAME), "阿明");
}

TEST_F(PlayerDetails, LooksRight) {
    WritePortrait(3, QColor(30, 120, 200));
    framework::PlayerInfo p = Record(777, "阿明", 3);
    p.SetNickName("小明");
    p.silver = 12000;
    p.SetLevelName("高手");
    p.score = 980;
    p.wins = 30;
    p.losses = 12;
    p.draws = 3;
    p.disconnections = 2;
    p.unwelcome = 1;
    dialog.SetPlayer(&p);
    // Lets pending layout and painting finish before the picture is taken.
    Settle();
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() / 2), QColor(Qt::white));
    // The portrait is 32 by 32 with its top left corner at (10, 4), so this is its middle, well
    // away from the see-through corner.
    EXPECT_EQ(picture.pixelColor(10 + 16, 4 + 16), QColor(30, 120, 200));
    KeepGrab(dialog, "player_details");
}

TEST(PlayerPane, LooksRight) {
    PaneFixture f;
    f.SeatTable();
    f.Enter();
    f.frame->show();
    Settle();
    KeepGrab(*f.players, "game_player_pane");

    controls::CReportListCtrl& list = *f.players->GetList();
    // The viewport is grabbed rather than the whole list because visualItemRect answers in
    // viewport coordinates, which then match the picture's pixels.
    const QImage picture = list.viewport()->grab().toImage();
    // Rows are looked up by the name in column 0, so the checks do not depend on the list's order.
    const auto rowOf = [&](const QString& name) {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == name)
                return row;
        ADD_FAILURE() << "no row for " << name.toStdString();
        return 0;
    };
    // Counts the dark pixels, grey below 128, inside one cell. That tells drawn text from an empty
    // cell without comparing exact glyphs, which vary with the fonts installed.
    const auto ink = [&](int row, const char* column) {
        const int c = list.FindColumn(QString::fromUtf8(column));
        EXPECT_GE(c, 0) << column;
        const QRect cell = list.visualItemRect(list.item(row, c));
        return testsupport::InkWhere(picture, cell, [](QRgb p) { return qGray(p) < 128; }).count;
    };
    // Every name shows in its own row.
    for (const char* name : {"东家", "西家", "自己", "看我的", "看东家"})
        EXPECT_GT(ink(rowOf(QString::fromUtf8(name)), "用户名"), 20) << name;
    // The own row is bold: its "0" of silver takes more ink than another player's.
    EXPECT_GT(ink(rowOf("自己"), "银子"), ink(rowOf("东家"), "银子") * 6 / 5);
    // Onlookers name whom they watch; players have nothing there.
    EXPECT_GT(ink(rowOf("看东家"), "旁观对象"), 20);
    EXPECT_EQ(ink(rowOf("东家"), "旁观对象"), 0);
    // Below the last row, nothing.
    const QRect last = list.visualItemRect(list.item(list.GetItemCount() - 1, 0));
    // QRect's bottom() is the last pixel row inside the rectangle, so adding 2 leaves one row of
    // space before the 20 pixel strip that must be blank.
    EXPECT_EQ(testsupport::InkWhere(picture, QRect(0, last.bottom() + 2, picture.width(), 20),
                                    [](QRgb p) { return qGray(p) < 128; })
                  .count,
              0);
}

} // namespace
