// The player list: its rows in step with the player tables, the columns of the room, the scores of a
// result and of the scores push, and the records it must not read past.

#include "support_chat.h"

#include "framework/GamePlayerView.h"

#include "resources/PlayerDialog.h"

#include "controls/ReportList.h"
#include "platform/ui/Messages.h"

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
    void Seat(int chair, std::int32_t userId, const std::string& name, int score, int silver, const std::string& level) {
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

} // namespace
