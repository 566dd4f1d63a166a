// The table view inside the main window: the game's pushes reach it through the dispatcher, and the
// framework sees a game in progress exactly while a hand is being played.

#include "support_card_area.h"
#include "support_hand_table.h"
#include "support_main_app.h"

#include "client/MainFrame.h"
#include "client/MainNotifyRecords.h"
#include "client/TableView.h"
#include "framework/CommMessages.h"
#include "platform/core/Clock.h"
#include "platform/ui/Messages.h"
#include "resources/TableViewDialog.h"
#include "rules/RecordBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetGrab.h"

#include <gtest/gtest.h>

namespace {

using namespace client;

// Plays one short hand through a real main window: entering, getting ready, the deal, one play by
// the left chair and the result. Control comes in as a window message, a button command or raw
// record bytes given to the app's notify object, and what it did is read back from the table view,
// the scripted requests and the app's in-progress flag. The steps build on each other, so they
// cannot be reordered: the seats are filled before entering, and the deal comes before the play.
// The frame used here has an EndMessageLoop that does nothing.
class QuietFrame final : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

protected:
    void EndMessageLoop() override {}
};

// Copies the object's memory as it lies, padding included, so Record must be trivially copyable
// and the receiver must read the same layout.
template <typename Record>
std::vector<std::uint8_t> BytesOf(const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof record);
}

TEST(TableInFrame, ThePushesOfAHandReachTheTableWhichRunsTheGameClockMeanwhile) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    testsupport::TempDir dir;
    dir.Write("kmqt.ini", "[PLATFORM]\nWebAddress=http://games.example.com\n");
    handtest::HandApp app(dir.Path());
    app.SetCommandLine(apptest::SeatRecord(1));
    ASSERT_TRUE(app.ParseCommandLine());
    for (const auto& [chair, name] : {std::pair{0, "Left"}, std::pair{1, "Right"}, std::pair{2, "Me"}}) {
        // The seats are filled before the entering message, which puts these names on the seat
        // panel. Chair 2 gets id 1234, the one the start request must carry; chairs 0 and 1 get
        // 2000 and 2001.
        framework::PlayerInfo& player = *app.GetTables().Chair(chair);
        player = framework::PlayerInfo{};
        player.userId = chair == 2 ? 1234 : 2000 + chair;
        player.chair = chair;
        player.SetUserName(name);
    }
    auto frame = std::make_unique<QuietFrame>(app);
    ASSERT_TRUE(frame->LoadFrame());
    frame->InitialUpdateFrame();
    app.NotifyMainWindow(frame->GetSafeHwnd());
    frame->resize(1200, 800);
    frame->show();
    testsupport::Settle();
    auto* table = dynamic_cast<CTableView*>(frame->GetTableView());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(dynamic_cast<IHandPushTarget*>(frame->GetTableView()), nullptr);
    auto requests = std::make_unique<handtest::ScriptedRequests>();
    // The reference is taken before the move, because requests is null afterwards.
    handtest::ScriptedRequests& sent = *requests;
    table->SetRequests(std::move(requests));

    platform::SendMessage(frame->GetSafeHwnd(), framework::WM_GAME_ENTERED);
    EXPECT_EQ(table->GetSeatPanel().GetSeatName(POS_LEFT), "Left");
    EXPECT_FALSE(table->StartButton()->isHidden());
    table->OnCommand(resources::IDC_START);
    EXPECT_EQ(sent.log, (std::vector<std::string>{"start 1234 2"}));
    EXPECT_EQ(table->GetSeatPanel().Seat(POS_BOTTOM).ready, 1);
    EXPECT_EQ(app.IsGameInProgress(), 0);

    rules::GameStartRecord start{};
    start.bout = 1;
    start.currentChair = 0;
    start.dealChair = 0;
    start.banker = 1;
    start.turnSeconds = 20;
    std::fill(std::begin(start.hand), std::end(start.hand), rules::kNoCard);
    const CardList own = cardtest::Cards({"D4", "S9", "H10", "CK", "SA", "D2", "H5", "C6", "BJ", "S3", "S4", "S5", "S6"});
    std::copy(own.begin(), own.end(), std::begin(start.hand));
    app.GetNotify()->OnNotify(GR_NTF_GAME_START, BytesOf(start));
    EXPECT_EQ(table->GetCardArea().CountCards(POS_BOTTOM), 13);
    EXPECT_EQ(app.IsGameInProgress(), 1) << "a connection lost now is lost during a game";

    // The record is 22 four-byte integers, 88 bytes, and the writes below use byte offsets: 84 is
    // the last integer that fits.
    std::vector<std::uint8_t> play(4 * 22, 0);
    rules::WriteRecordInt(play, 4, 0);   // the left chair played
    rules::WriteRecordInt(play, 8, 2);   // and the own turn comes
    rules::WriteRecordInt(play, 20, 12); // cards left
    rules::WriteRecordInt(play, 80, 1);
    rules::WriteRecordInt(play, 84, cardtest::Card("C5"));
    app.GetNotify()->OnNotify(GR_NTF_PLAY_CARDS, play);
    EXPECT_EQ(table->GetCardArea().CountCards(POS_LEFT), 12);
    EXPECT_FALSE(table->PlayButton()->isHidden());

    rules::GameResult result{};
    result.scoreChange[2] = 10;
    // The value-initialised record holds 0 in these slots, which is not the empty mark -1.
    for (auto& held : result.heldCards)
        std::fill(std::begin(held), std::end(held), -1);
    app.GetNotify()->OnNotify(GR_NTF_GAME_OVER, BytesOf(result));
    EXPECT_EQ(app.IsGameInProgress(), 0);
    EXPECT_NE(table->GetResultDlg(), nullptr);
    EXPECT_EQ(table->GetSeatPanel().GetTotal(2), 10);

    // The frame is destroyed while the app and the clock, declared before it, still exist.
    frame.reset();
    testsupport::Settle();
}

} // namespace
