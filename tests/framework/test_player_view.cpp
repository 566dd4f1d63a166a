// The player list: its rows in step with the player tables, the columns of the room, the scores of a
// result and of the scores push, and the records it must not read past.

#include "support_chat.h"

#include "framework/GamePlayerView.h"

#include "resources/PlayerDialog.h"

#include "framework/DrawUtils.h"
#include "framework/LookOnRequestDlg.h"

#include "controls/IconMenu.h"
#include "controls/ReportList.h"
#include "platform/core/Cp936.h"
#include "platform/ui/Messages.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

using namespace framework;
using chattest::MakePlayer;

namespace {

constexpr std::int32_t kOwnId = apptest::kUserId;

// The player list of a frame whose chat pane is `chat`.
class TestPlayerView : public CGamePlayerView {
public:
    TestPlayerView(CGameApp& app, CGameChatView* chat, QWidget* parent = nullptr)
        : CGamePlayerView(app, &resources::kPlayerViewDialog, parent), m_chat(chat) {}
    CGameChatView* GetChatView() override { return m_chat; }
    void TrackPlayerMenu(int row, QPoint at) override { tracked.push_back({row, at}); }
    struct Tracked {
        int row;
        QPoint at;
    };
    std::vector<Tracked> tracked;

private:
    CGameChatView* m_chat;
};

class PlayerList : public ::testing::Test {
protected:
    PlayerList() {
        CPlayerTables& tables = app.GetTables();
        Seat(0, 501, "东家", 1200, 300, "新手");
        Seat(1, 502, "西家", -40, 80, "学徒");
        Seat(apptest::kChair, kOwnId, "自己", 1500, 900, "高手");
        PlayerInfo watcher = MakePlayer(601, "看客");
        watcher.lookOn = 1;
        watcher.chair = 0;
        tables.AddOnlooker(watcher);
        app.SetOptionsA(0); // a room without silver stakes unless a test says otherwise
        view.resize(400, 200);
        view.OnInitialUpdate();
    }
    void Seat(int chair, std::int32_t userId, const std::string& name, int score, int silver,
              const std::string& level) {
        PlayerInfo& seat = *app.GetTables().Chair(chair);
        seat = MakePlayer(userId, name);
        seat.chair = chair;
        seat.score = score;
        seat.silver = silver;
        seat.SetLevelName(level);
    }
    void Enter() { platform::SendMessage(view.GetSafeHwnd(), WM_GAME_ENTERED); }
    controls::CReportListCtrl& List() { return *view.GetList(); }
    std::vector<std::string> Column(const char* name) {
        std::vector<std::string> cells;
        for (int row = 0; row < List().GetItemCount(); ++row)
            cells.push_back(view.CellText(row, name).toStdString());
        return cells;
    }
    std::vector<std::intptr_t> Users() {
        std::vector<std::intptr_t> ids;
        for (int row = 0; row < List().GetItemCount(); ++row)
            ids.push_back(List().GetItemData(row));
        return ids;
    }

    chattest::ChatApp app;
    // A window to put the list in; it outlives the panes.
    QWidget top;
    chattest::RecordingChatView chat{app};
    TestPlayerView view{app, &chat};
};

TEST_F(PlayerList, EnteringListsTheChairsThenTheOnlookers) {
    Enter();
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{501, 502, kOwnId, 601}));
    EXPECT_EQ(Column(kColumnName), (std::vector<std::string>{"东家", "西家", "自己", "看客"}));
    EXPECT_EQ(Column(kColumnScore), (std::vector<std::string>{"1200", "-40", "1500", "0"}));
    EXPECT_EQ(Column(kColumnSilver), (std::vector<std::string>{"300", "80", "900", "0"}));
    EXPECT_EQ(Column(kColumnLevel), (std::vector<std::string>{"新手", "学徒", "高手", ""}));
    EXPECT_EQ(Column(kColumnWatching), (std::vector<std::string>{"", "", "", "东家"}));
    EXPECT_EQ(List().horizontalHeaderItem(1)->text().toStdString(), "级别");
    // The own row is bold.
    EXPECT_TRUE(List().item(2, 0)->font().bold());
    EXPECT_TRUE(List().item(2, 3)->font().bold());
    EXPECT_FALSE(List().item(0, 0)->font().bold());
}

TEST_F(PlayerList, SilverRoomsPutSilverFirstInTheListAndTheMenu) {
    app.SetOptionsA(static_cast<std::int32_t>(kOptionSilverRoom));
    Enter();
    EXPECT_EQ(List().horizontalHeaderItem(1)->text().toStdString(), "银子");
    EXPECT_EQ(Column(kColumnSilver), (std::vector<std::string>{"300", "80", "900", "0"}));
    const auto menu = view.BuildPlayerMenu(0);
    const controls::CIconMenu& items = *menu->GetSubMenu(0);
    std::vector<int> ids;
    for (int i = 0; i < items.GetMenuItemCount(); ++i)
        ids.push_back(items.GetItem(i)->id);
    EXPECT_EQ(ids, (std::vector<int>{1900, 0, 1901, 0, 1904, 1902, 1903, 0, 32782, 0, 1905}));
    EXPECT_EQ(items.GetItem(4)->text.toStdString(), "银子：300两");
}

TEST_F(PlayerList, RowsFollowThePlayersComingAndGoing) {
    Enter();
    // Sitting down again moves the row to the end; an empty record or one without a name gets none.
    view.SetPlayerRow(app.GetTables().Chair(0));
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{502, kOwnId, 601, 501}));
    PlayerInfo nobody = MakePlayer(0, "无名");
    PlayerInfo nameless = MakePlayer(700, "");
    view.AddPlayer(&nobody);
    view.AddPlayer(&nameless);
    EXPECT_EQ(List().GetItemCount(), 4);

    EXPECT_EQ(view.DeletePlayerRow(app.GetTables().Chair(1)), 1);
    EXPECT_LT(view.DeletePlayerRow(app.GetTables().Chair(1)), 0);
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{kOwnId, 601, 501}));

    // The onlooker leaves: the row, the permission and the record go.
    view.AllowLookCard(601);
    PlayerInfo* watcher = app.GetTables().Onlooker(0);
    EXPECT_EQ(view.RemovePlayer(watcher), 0);
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{kOwnId, 501}));
    EXPECT_EQ(view.IsLookCardAllowed(601), 0);
    EXPECT_TRUE(watcher->IsEmpty());
    // A record without a row is zeroed all the same.
    PlayerInfo stranger = MakePlayer(900, "路人");
    stranger.score = 5;
    view.RemovePlayer(&stranger);
    const PlayerInfo zero{};
    EXPECT_EQ(std::memcmp(&stranger, &zero, sizeof zero), 0);

    view.FillFromChairs();
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{501, 502, kOwnId}));
}

// The game-over result record with the words the list reads.
std::vector<std::uint8_t> Result(int chairs, std::size_t size = 544) {
    std::vector<std::uint8_t> bytes(size, 0);
    auto put = [&bytes](std::size_t at, std::int32_t value) {
        if (at + 4 <= bytes.size())
            std::memcpy(bytes.data() + at, &value, 4);
    };
    put(8, chairs);
    for (int i = 0; i < 3; ++i) {
        put(160 + 4 * i, 1000 * (i + 1)); // score before
        put(288 + 4 * i, 10 * (i + 1)); // its change
        put(192 + 4 * i, 500); // silver before
        put(320 + 4 * i, -100 * i); // its change
        put(384 + 4 * i, 7 + i);
        const std::string level = platform::Utf8ToCp936("等级" + std::to_string(i));
        if (416 + 16 * i + level.size() <= bytes.size())
            std::memcpy(bytes.data() + 416 + 16 * i, level.data(), level.size());
    }
    return bytes;
}

TEST_F(PlayerList, AResultUpdatesTheChairsAndTheirRowsWhereverTheyStand) {
    Enter();
    view.SetPlayerRow(app.GetTables().Chair(0)); // chair 0's row is now the last
    EXPECT_EQ(view.ApplyResult(Result(3)), 3);
    const PlayerInfo& east = *app.GetTables().Chair(0);
    EXPECT_EQ(east.score, 1010);
    EXPECT_EQ(east.silver, 500);
    EXPECT_EQ(east.levelIndex, 7);
    EXPECT_EQ(east.LevelName(), "等级0");
    EXPECT_EQ(app.GetTables().Chair(2)->silver, 300);
    EXPECT_EQ(Users(), (std::vector<std::intptr_t>{502, kOwnId, 601, 501}));
    EXPECT_EQ(Column(kColumnScore), (std::vector<std::string>{"2020", "3030", "0", "1010"}));
    EXPECT_EQ(Column(kColumnLevel), (std::vector<std::string>{"等级1", "等级2", "", "等级0"}));

    // Records that claim more than they hold change nothing; a count above 8 reads 8 chairs.
    EXPECT_EQ(view.ApplyResult(Result(3, 400)), 0);
    EXPECT_EQ(view.ApplyResult(Result(0)), 0);
    EXPECT_EQ(view.ApplyResult({}), 0);
    EXPECT_EQ(app.GetTables().Chair(0)->score, 1010);
    EXPECT_EQ(view.ApplyResult(Result(100)), 8);
}

TEST_F(PlayerList, TheScoresPushShowsTheListedPlayersRecords) {
    Enter();
    app.GetTables().Chair(1)->score = 4444;
    app.GetTables().Chair(2)->score = 5555;
    // Count, four words, then 13 words per player; the second player is unknown, the third cut off.
    std::vector<std::int32_t> words(5 + 13 * 2 + 3, 0);
    words[0] = 3;
    words[5] = 502;
    words[5 + 13] = 999;
    words[5 + 26] = kOwnId;
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    view.RefreshScores(bytes);
    EXPECT_EQ(Column(kColumnScore), (std::vector<std::string>{"1200", "4444", "1500", "0"}));
    view.RefreshScores({});
}

struct Lobby {
    apptest::LobbyWindow window{platform::HWND{apptest::kLobbyWnd}};
    std::vector<std::intptr_t> ShownPlayers() {
        platform::ProcessPendingMessages();
        std::vector<std::intptr_t> users;
        for (const apptest::LobbyMessage& m : window.received)
            if (m.message == kWmGameLobbyPlayerInfo)
                users.push_back(m.lParam);
        return users;
    }
};

TEST_F(PlayerList, AClickQuotesTheNameADoubleClickAsksTheLobby) {
    Lobby lobby;
    Enter();
    List().setCurrentCell(1, 0);
    view.OnListClick(1);
    EXPECT_EQ(chat.inputs, std::vector<std::string>{"西家,"});
    view.OnListClick(-1); // on no row
    EXPECT_EQ(chat.inputs.size(), 1u);

    List().setCurrentCell(3, 0);
    view.OnListDoubleClick(3);
    EXPECT_EQ(view.GetRememberedRow(), 3);
    EXPECT_EQ(view.GetRememberedUser(), 601);
    EXPECT_EQ(lobby.ShownPlayers(), std::vector<std::intptr_t>{601});
}

TEST_F(PlayerList, TheMenuOpensOnARowOnlyAndClearsTheSelectionOutside) {
    top.resize(500, 400);
    view.setParent(&top);
    view.setGeometry(10, 10, 400, 300);
    top.show();
    Enter();
    chattest::Settle();
    QWidget* rows = List().viewport();
    const QRect second = List().visualItemRect(List().item(1, 1));
    auto global = [rows](QPoint p) { return rows->mapToGlobal(p); };

    view.OnContextMenu(global(second.center()));
    ASSERT_EQ(view.tracked.size(), 1u);
    EXPECT_EQ(view.tracked[0].row, 1);
    EXPECT_EQ(view.tracked[0].at, global(second.center()));
    EXPECT_EQ(view.GetRememberedUser(), 502);

    // The header, the empty space below the last row: no menu.
    view.OnContextMenu(List().horizontalHeader()->mapToGlobal(QPoint(20, 5)));
    view.OnContextMenu(global(QPoint(20, rows->height() - 3)));
    EXPECT_EQ(view.tracked.size(), 1u);

    // Outside the list: the selection goes.
    List().SetItemSelected(2, true);
    view.OnContextMenu(top.mapToGlobal(QPoint(480, 380)));
    EXPECT_TRUE(List().selectedItems().isEmpty());
    EXPECT_EQ(view.tracked.size(), 1u);

    // From the keyboard: nothing without a selected row, else the centre of its picture.
    view.OnContextMenu(QPoint(-1, -1));
    EXPECT_EQ(view.tracked.size(), 1u);
    List().selectRow(2);
    view.OnContextMenu(QPoint(-1, -1));
    ASSERT_EQ(view.tracked.size(), 2u);
    EXPECT_EQ(view.tracked[1].row, 2);
    const QRect own = List().visualItemRect(List().item(2, 0));
    EXPECT_EQ(view.tracked[1].at,
              global(QPoint(own.left() + List().iconSize().width() / 2, own.top() + own.height() / 2)));
    EXPECT_EQ(view.GetRememberedUser(), kOwnId);

    // A right click on the list reaches the pane as its context menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, second.center(), global(second.center()));
    QApplication::sendEvent(rows, &click);
    ASSERT_EQ(view.tracked.size(), 3u);
    EXPECT_EQ(view.tracked[2].row, 1);
    view.tracked.pop_back();

    // The same arrives as the window message, the point packed in lParam.
    const QPoint at = global(second.center());
    platform::SendMessage(view.GetSafeHwnd(), platform::WM_CONTEXTMENU, 0,
                          static_cast<platform::LPARAM>((at.y() << 16) | (at.x() & 0xFFFF)));
    ASSERT_EQ(view.tracked.size(), 3u);
    EXPECT_EQ(view.tracked[2].row, 1);
}

TEST_F(PlayerList, TheMenuShowsTheRowsValuesAndGreysCallsThatCannotBe) {
    Enter();
    const auto menu = view.BuildPlayerMenu(0);
    const controls::CIconMenu& items = *menu->GetSubMenu(0);
    auto text = [&items](int position) { return items.GetItem(position)->text.toStdString(); };
    EXPECT_EQ(text(0), "东家");
    EXPECT_EQ(items.DefaultItem(), 1901);
    EXPECT_EQ(text(4), "级别：新手");
    EXPECT_EQ(text(5), "积分：1200分");
    EXPECT_EQ(text(6), "银子：300两");

    struct Case {
        int row;
        int lookOn;
        bool greyed;
    };
    const Case cases[] = {
        {0, 0, false}, // another player
        {2, 0, true}, // oneself
        {3, 0, true}, // an onlooker
        {0, 1, true}, // while only looking on
    };
    for (const Case& c : cases) {
        std::string record = apptest::SeatRecord(21430, 0, c.lookOn);
        app.SetCommandLine(record);
        app.ParseCommandLine();
        app.SetOptionsA(0);
        const auto built = view.BuildPlayerMenu(c.row);
        controls::CIconMenu& call = *built->GetSubMenu(0);
        // Checking the state again answers with the state it had.
        const std::uint32_t state = call.EnableMenuItem(1905, controls::MF_BYCOMMAND | controls::MF_GRAYED);
        EXPECT_EQ((state & controls::MF_GRAYED) != 0, c.greyed) << "row " << c.row << " look-on " << c.lookOn;
    }
}

TEST_F(PlayerList, MenuCommandsActOnTheRememberedPlayerWhileItHasARow) {
    Lobby lobby;
    Enter();
    app.GetTables().Chair(1)->SetNickName("小西");
    view.BuildPlayerMenu(1);
    auto command = [this](int id) { platform::SendMessage(view.GetSafeHwnd(), platform::WM_COMMAND, id, 0); };
    command(1900);
    EXPECT_EQ(chat.inputs, std::vector<std::string>{"西家[小西],"});
    command(1901);
    EXPECT_EQ(lobby.ShownPlayers(), std::vector<std::intptr_t>{502});
    command(1905);
    EXPECT_EQ(app.connection.calls, std::vector<std::int32_t>{502});
    EXPECT_EQ(chat.lines.back(), " 自己呼叫 <c=32768>西家[小西]\r\n");

    // Once the row is gone, nothing happens.
    view.DeletePlayerRow(app.GetTables().Chair(1));
    command(1900);
    command(1901);
    command(1905);
    EXPECT_EQ(chat.inputs.size(), 1u);
    EXPECT_EQ(lobby.ShownPlayers().size(), 1u);
    EXPECT_EQ(app.connection.calls.size(), 1u);
}

TEST_F(PlayerList, TheLookOnRequestPopsUpAtTheMainWindowsBottomRight) {
    QWidget& main = top;
    main.setGeometry(100, 50, 800, 500);
    main.show();
    view.setParent(&main);
    view.ShowLookOnRequest(601);
    CLookOnRequestDlg* popup = view.GetLookOnRequest();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->RequesterId(), 601u);
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(popup->LeftPosition(), frame.x() + frame.width() - ScaleX(160) - ScaleX(10));
    EXPECT_EQ(popup->StayMs(), 30000);
    delete popup;
}

TEST_F(PlayerList, LooksRight) {
    app.GetTables().Chair(0)->isFriend = 1;
    app.LoadPortraits(); // none on disk: everybody gets the default portrait
    Enter();
    view.show();
    view.resize(440, 160);
    List().selectRow(1);
    chattest::Settle();
    chattest::KeepGrab(view, "player_list");

    const QImage picture = List().viewport()->grab().toImage();
    const int names = List().FindColumn(QStringLiteral("用户名"));
    ASSERT_GE(names, 0);
    const auto cell = [&](int row) { return List().visualItemRect(List().item(row, names)); };
    ASSERT_EQ(List().item(3, names)->text(), "看客");
    // The selected row is filled with the (blue) selection colour beyond its text; the others are not.
    const QRect selected = cell(1);
    const QColor fill = picture.pixelColor(selected.right() - 2, selected.bottom() - 2);
    EXPECT_GT(fill.blue(), fill.red() + 60) << fill.name().toStdString();
    EXPECT_EQ(picture.pixelColor(cell(0).right() - 2, cell(0).bottom() - 2), List().palette().color(QPalette::Base));
    EXPECT_EQ(picture.pixelColor(cell(2).right() - 2, cell(2).bottom() - 2), List().palette().color(QPalette::Base));
    // The friend's name is written in the friend colour (COLORREF 8421440), nobody else's.
    const QColor friendColour(0x40, 0x80, 0x80);
    EXPECT_GT(testsupport::InkNear(picture, cell(0), friendColour).count, 10);
    EXPECT_EQ(testsupport::InkNear(picture, cell(2), friendColour).count, 0);
    EXPECT_EQ(testsupport::InkNear(picture, cell(3), friendColour).count, 0);
    // The own name is written in black.
    const auto black = [&](int row) { return testsupport::InkNear(picture, cell(row), Qt::black, 60).count; };
    EXPECT_GT(black(2), 0);
    // The seated players have the default portrait at the left of their name (the same picture in the
    // unselected rows); the onlooker has none, his name starts there.
    const auto portrait = [&](int row) {
        const QRect c = cell(row);
        return picture.copy(QRect(c.left(), c.top(), c.height(), c.height()));
    };
    const QColor base = List().palette().color(QPalette::Base);
    EXPECT_GT(testsupport::InkWhere(portrait(0), portrait(0).rect(), [&](QRgb p) { return QColor(p) != base; }).count,
              30);
    EXPECT_EQ(portrait(0), portrait(2));
    EXPECT_NE(portrait(0), portrait(3));
}

} // namespace
