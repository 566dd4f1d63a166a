// The game's pushes reach the table pane as checked records, the chat and player panes as the framework
// gave them; short or impossible records change nothing, and the framework's codes still reach it.

#include "client/MainNotify.h"

#include "client/ChatView.h"
#include "client/LeaveAnswerDlgOwner.h"
#include "client/MainConnectionRecords.h"
#include "client/RoundInfo.h"
#include "controls/ChatRichEdit.h"
#include "framework/GameFrameWnd.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/core/PlayerTables.h"
#include "platform/ui/Messages.h"
#include "rules/RecordBytes.h"

#include "support_main_app.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetGrab.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a push of count 32-bit words, zero except for the listed ones; the index counts words,
// not bytes, and must be below count. Words(8, {{3, 2}}) gives 32 bytes with 2 at byte 12. Zeros
// are sometimes listed too, just to show which word the case is about.
Bytes Words(std::size_t count, std::initializer_list<std::pair<std::size_t, int>> words) {
    Bytes bytes(4 * count, 0);
    for (const auto& [index, value] : words)
        rules::WriteRecordInt(bytes, 4 * index, value);
    return bytes;
}

// Prints the count and then every slot of the array, used or not. The unused slots thus appear as
// -1, and a stale id left behind the count would show up in the comparison.
std::string Ids(const client::PushedCards& cards) {
    std::string text = std::to_string(cards.count) + ":";
    for (int id : cards.ids)
        text += " " + std::to_string(id);
    return text;
}

// Writes down every push the table is handed.
class RecordingTable final : public framework::CGameTableView, public client::IHandPushTarget {
public:
    explicit RecordingTable(framework::CGameApp& app, QWidget* parent) : CGameTableView(app, nullptr, parent) {}

    void OnPlayerReady(const client::ReadyPush& p) override { Add("ready " + std::to_string(p.chair)); }
    void OnGameStart() override { Add("start"); }
    void OnGameOver(const rules::GameResult& r) override { Add("over " + std::to_string(r.multiplier)); }
    void OnLookCardsAnswer(const client::LookAnswerPush& p) override {
        Add("answer " + std::to_string(p.onlookerUserId) + " " + std::to_string(p.allowed));
    }
    // The fields are joined in a fixed order that the expected strings repeat, for example "played
    // 0>2 free 1 left 7 sys 1 2: 5 18" followed by the unused slots.
    void OnCardsPlayed(const client::PlayCardsPush& p) override {
        Add("played " + std::to_string(p.chair) + ">" + std::to_string(p.nextChair) + " free " +
            std::to_string(p.freeLead) + " left " + std::to_string(p.cardsLeft) + " sys " + std::to_string(p.bySystem) +
            " " + Ids(p.cards));
    }
    void OnShowCards(const client::ShowCardsPush& p) override {
        Add("show " + std::to_string(p.chair) + " " + Ids(p.cards));
    }
    void OnOnlookerCards(const client::OnlookerCardsPush& p) override {
        Add("watched " + std::to_string(p.chair) + " " + Ids(p.cards));
    }
    void OnPlayerPassed(const client::PassPush& p) override {
        Add("passed " + std::to_string(p.chair) + ">" + std::to_string(p.nextChair) + " free " +
            std::to_string(p.freeLead) + " sys " + std::to_string(p.bySystem));
    }
    // The leave pushes arrive as raw bytes, not as a checked record, so only their length is
    // noted: 69 words give "leave? 276".
    void OnLeaveRequest(framework::ConstBytes d) override { Add("leave? " + std::to_string(d.size())); }
    void OnLeaveResult(framework::ConstBytes d) override { Add("leave! " + std::to_string(d.size())); }
    void OnPlayerOffline(int chair) override { Add("offline " + std::to_string(chair)); }
    void OnPlayerBack(int chair) override { Add("back " + std::to_string(chair)); }
    void OnBankerShown(int chair) override { Add("banker " + std::to_string(chair)); }
    void ResetTable() override { Add("reset"); }

    std::vector<std::string> calls;

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Replaces both reactions of the player pane and does not call the base class, so results and look
// requests are counted without any list being filled or question being asked.
class RecordingPlayers final : public framework::CGamePlayerView {
public:
    RecordingPlayers(framework::CGameApp& app, QWidget* parent) : CGamePlayerView(app, nullptr, parent) {}
    int ApplyResult(framework::ConstBytes result) override {
        // The size is enough to show that the result arrived whole, since the pane is handed the
        // bytes of the push.
        results.push_back(result.size());
        return 1;
    }
    void ShowLookOnRequest(std::int32_t requester) override { lookRequests.push_back(requester); }
    std::vector<std::size_t> results;
    std::vector<std::int32_t> lookRequests;
};

// A bare framework frame whose panes are put in from outside. It is not the game's own main
// window, so these tests depend on the notify code and the framework alone.
class Frame final : public framework::CGameFrameWnd {
public:
    using CGameFrameWnd::CGameFrameWnd;
    framework::CGameTableView* GetTableView() override { return table; }
    framework::CGameChatView* GetChatView() override { return chat; }
    framework::CGamePlayerView* GetPlayerView() override { return players; }
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM w, platform::LPARAM l,
                                platform::MessageBlockPtr block) override {
        // Both endings are noted and swallowed. Passed on to the base class they could close the
        // frame, and the test still needs its panes afterwards.
        if (message == framework::WM_GAME_QUIT_TABLE || message == framework::WM_GAME_CLOSE_TABLE) {
            posted.push_back(message);
            return 0;
        }
        return CGameFrameWnd::OnMessage(message, w, l, std::move(block));
    }
    // The panes are children of the frame and are deleted with it; these pointers are null until
    // the fixture sets them.
    RecordingTable* table = nullptr;
    client::CChatView* chat = nullptr;
    RecordingPlayers* players = nullptr;
    std::vector<platform::UINT> posted;
};

struct Box {
    std::string text;
    int seconds;
    int type;
};

// Answers timed boxes at once with IDOK and keeps what they were asked to show, so no test waits
// for a countdown.
class NotifyApp final : public apptest::QuietMainApp {
public:
    explicit NotifyApp(const std::string& dir) : QuietMainApp(dir) {
        SetCommandLine("7|127.0.0.1|301|4711|99|1234|5|2|0");
        // A constructor cannot hold a fatal assertion, because that returns a value-less failure
        // from the function, so EXPECT is used. The id 1234 in the line is the one the fixture
        // later seats on chair 2.
        EXPECT_TRUE(ParseCommandLine());
    }
    int TimedMessageBox(const std::string& utf8, int& seconds, const TimedBoxArgs& args) override {
        // seconds comes in by reference, so its value is copied into the record at the time of the
        // call.
        boxes.push_back({utf8, seconds, args.type});
        return platform::IDOK;
    }
    // A reference to the application's own round, bound once the base class is built. Tests change
    // and read the live state through it, not a copy.
    client::CRoundInfo& round = GetRoundInfo();
    std::vector<Box> boxes;
};

class MainNotifyTest : public ::testing::Test {
protected:
    // The cast to a reference throws if the application made some other notify class, which ends
    // the test at once. It needs app to be built already, so notify must stay declared after app,
    // and app after dir.
    MainNotifyTest() : app(dir.Path()), notify(dynamic_cast<client::CMainNotify&>(*app.GetNotify())) {
        frame = std::make_unique<Frame>(app);
        frame->resize(600, 400);
        frame->table = new RecordingTable(app, frame.get());
        frame->chat = new client::CChatView(app, frame.get());
        frame->players = new RecordingPlayers(app, frame.get());
        // Called by hand because this frame is put together without LoadFrame. It comes before the
        // window is announced, so the chat is ready when the first push arrives.
        frame->chat->OnInitialUpdate();
        app.NotifyMainWindow(frame->GetSafeHwnd());
        framework::PlayerInfo& own = *app.GetTables().Chair(2);
        // Chair 2 holds the user himself and chair 0 another player; chair 1 gets no record here.
        // The names matter, as chat lines and boxes are expected to contain them.
        own.userId = 1234;
        own.chair = 2;
        own.SetUserName("自己");
        framework::PlayerInfo& left = *app.GetTables().Chair(0);
        left.userId = 501;
        left.chair = 0;
        left.SetUserName("东家");
    }
    ~MainNotifyTest() override {
        // The application lets go of the window handle before the frame is deleted, so it is not
        // left holding a window that no longer exists while it is itself being destroyed.
        app.NotifyMainWindow(platform::HWND{});
        frame.reset();
    }

    std::vector<std::string>& Calls() { return frame->table->calls; }
    std::string ChatText() const { return frame->chat->GetLog()->toPlainText().toStdString(); }

    testsupport::TempDir dir;
    NotifyApp app;
    client::CMainNotify& notify;
    std::unique_ptr<Frame> frame;
};

// Serves both played and shown cards. Word 1 is the chair, 2 the next chair, 3 the free lead, 5
// the cards left, 16 the system flag, 20 the count, and the ids follow from word 21. A negative
// count stands for the number of cards given. The 34 words leave room for 13 ids.
Bytes PlayPush(int chair, int next, std::initializer_list<int> cards, int count = -1) {
    Bytes bytes = Words(34, {{1, chair}, {2, next}, {3, 1}, {5, 7}, {16, 1}});
    rules::WriteRecordInt(bytes, 80, count < 0 ? static_cast<int>(cards.size()) : count);
    // The ids start at word 21, right behind the count at byte 80. More than 13 of them would run
    // past the 34 words.
    std::size_t i = 21;
    for (int id : cards)
        rules::WriteRecordInt(bytes, 4 * i++, id);
    return bytes;
}

// The words set in each case differ from their neighbours where the layout allows it, so a value
// read from the wrong place changes the text. In the watched push word 2 is the count and the ids
// 40 and 41 follow at words 3 and 4.
TEST_F(MainNotifyTest, EachGamePushReachesTheTableAsItsRecord) {
    const struct {
        std::uint32_t code;
        Bytes data;
        std::string call;
    } cases[] = {
        {framework::GR_START_GAME, Words(8, {{0, 501}, {3, 0}}), "ready 0"},
        {client::GR_NTF_PLAY_CARDS, PlayPush(0, 2, {5, 18}),
         "played 0>2 free 1 left 7 sys 1 2: 5 18 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"},
        {client::GR_NTF_SHOW_CARDS, PlayPush(1, 1, {52}), "show 1 1: 52 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"},
        {client::GR_NTF_ONLOOKER_CARDS, Words(16, {{1, 2}, {2, 2}, {3, 40}, {4, 41}}),
         "watched 2 2: 40 41 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"},
        {client::GR_NTF_PASS, Words(10, {{1, 1}, {2, 0}, {3, 1}, {6, 1}}), "passed 1>0 free 1 sys 1"},
        {client::GR_NTF_LOOK_CARDS_ANSWER, Words(8, {{0, 1234}, {4, 601}, {5, 1}}), "answer 601 1"},
        {client::GR_NTF_LEAVE_REQUEST, Words(69, {{0, 501}, {3, 0}, {4, 77}}), "leave? 276"},
        {client::GR_NTF_LEAVE_RESULT, Words(8, {{0, 1234}, {4, 501}, {7, 1}}), "leave! 32"},
        {client::GR_NTF_PLAYER_OFFLINE, Words(6, {{4, 1}, {5, 1}}), "offline 1"},
        {client::GR_NTF_PLAYER_BACK, Words(4, {{0, 1}}), "back 1"},
        {client::GR_NTF_BANKER_SHOWN, Words(4, {{3, 0}}), "banker 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // All cases share one table, so its list is emptied first; the comparison then also
        // catches a push that is handed over twice.
        Calls().clear();
        EXPECT_EQ(notify.OnNotify(c.code, c.data), 1);
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
    }
    // The ready push does two things: it reaches the table and writes a chat line with the name of
    // the player on chair 0.
    EXPECT_NE(ChatText().find("东家 已经开始"), std::string::npos);
}

TEST_F(MainNotifyTest, ShortOrImpossiblePushesChangeNothingAndEachDroppedOneLogsItsLine) {
    // The lengths are those up to the end of the last word needed. The chair of a ready push is
    // word 3, so 16 bytes are required and three words, 12 bytes, are too few.
    const auto shorter = [](std::size_t bytes) { return "shorter than " + std::to_string(bytes) + " bytes"; };
    const std::string chair = "chair out of range";
    const std::string cards = "chair or card id out of range";
    // Used for the onlooker's cards, where a wrong count drops the push. In the case with five
    // words the count is 3, but behind word 2 there is room for two ids only.
    const std::string count = "chair or card id out of range, or a card count no hand holds";
    // An empty reason: nothing is dropped, the push only says nothing to do.
    const struct {
        const char* what;
        std::uint32_t code;
        Bytes data;
        std::string why;
    } cases[] = {
        {"ready without its chair", framework::GR_START_GAME, Words(3, {}), shorter(16)},
        {"ready at chair 3", framework::GR_START_GAME, Words(8, {{3, 3}}), chair},
        {"play without its count", client::GR_NTF_PLAY_CARDS, Words(20, {{1, 0}, {2, 2}}), shorter(84)},
        {"play by chair -1", client::GR_NTF_PLAY_CARDS, PlayPush(-1, 2, {5}), cards},
        {"play handing the turn to chair 7", client::GR_NTF_PLAY_CARDS, PlayPush(0, 7, {5}), cards},
        {"play of card 54", client::GR_NTF_PLAY_CARDS, PlayPush(0, 2, {5, 54}), cards},
        {"show by chair 5", client::GR_NTF_SHOW_CARDS, PlayPush(5, 0, {5}), cards},
        {"show of card -7", client::GR_NTF_SHOW_CARDS, PlayPush(1, 1, {-7}), cards},
        {"watched card 1000", client::GR_NTF_ONLOOKER_CARDS, Words(16, {{1, 2}, {2, 2}, {3, 40}, {4, 1000}}), count},
        {"watched count beyond a hand", client::GR_NTF_ONLOOKER_CARDS, Words(20, {{1, 2}, {2, 14}}), count},
        {"watched count beyond the data", client::GR_NTF_ONLOOKER_CARDS, Words(5, {{1, 2}, {2, 3}}), count},
        {"pass without its system word", client::GR_NTF_PASS, Words(6, {{1, 1}, {2, 0}}), shorter(28)},
        {"pass to chair 3", client::GR_NTF_PASS, Words(7, {{1, 1}, {2, 3}}), chair},
        {"answer without its verdict", client::GR_NTF_LOOK_CARDS_ANSWER, Words(5, {}), shorter(24)},
        {"leave request of four words", client::GR_NTF_LEAVE_REQUEST, Words(4, {}),
         shorter(client::LeaveRequestPush::kMinBytes)},
        {"leave result of seven words", client::GR_NTF_LEAVE_RESULT, Words(7, {{7, 1}}), shorter(32)},
        {"offline flag 0", client::GR_NTF_PLAYER_OFFLINE, Words(6, {{4, 1}, {5, 0}}), ""},
        {"offline flag 2", client::GR_NTF_PLAYER_OFFLINE, Words(6, {{4, 1}, {5, 2}}), ""},
        {"offline chair 9", client::GR_NTF_PLAYER_OFFLINE, Words(6, {{4, 9}, {5, 1}}), chair},
        {"back of no data", client::GR_NTF_PLAYER_BACK, {}, shorter(4)},
        {"banker at chair -2", client::GR_NTF_BANKER_SHOWN, Words(4, {{3, -2}}), chair},
        {"game start one word short", client::GR_NTF_GAME_START, Words(23, {}), shorter(96)},
        {"result one word short", client::GR_NTF_GAME_OVER, Words(200, {}), shorter(804)},
        {"the ignored notice", client::GR_NTF_IGNORED, Words(40, {{1, 1}}), ""},
    };
    // A copy of the round taken before the first push. It is compared once after the loop, so a
    // change made by any of the cases is found.
    const rules::GameData before = app.round.GameData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so it holds the lines of this one push and an extra line
        // would fail the comparison too.
        const testsupport::LogCapture log;
        notify.OnNotify(c.code, c.data);
        // The list is not cleared between the cases, so an unwanted call would also fail every
        // case after it.
        EXPECT_TRUE(Calls().empty());
        std::vector<std::string> expected;
        // The code and the size in the line are those of the push. For a banker push with chair
        // -2, four words long, it says "dropped (16 bytes): chair out of range".
        if (!c.why.empty())
            expected.push_back("push " + std::to_string(c.code) + " dropped (" + std::to_string(c.data.size()) +
                               " bytes): " + c.why);
        EXPECT_EQ(log.Lines(), expected);
    }
    EXPECT_EQ(std::memcmp(&before, &app.round.GameData(), sizeof before), 0);
    EXPECT_TRUE(frame->players->results.empty());
    // Both a ready push and a game start would leave this word in the chat, so its absence shows
    // that the dropped ones got no further than the log.
    EXPECT_EQ(ChatText().find("开始"), std::string::npos);
}

// Played and shown cards are treated more mildly than the onlooker's: a count that is too high is
// cut down to what is there and to a hand of 13, and the push still goes through.
TEST_F(MainNotifyTest, CardCountsNeverPromiseMoreThanAHandOrTheData) {
    // 99 announced, three carried: the three.
    Bytes three = PlayPush(0, 2, {1, 2, 3}, 99);
    // 21 words stand before the ids, so 24 words carry exactly three of them and the announced 99
    // comes down to 3.
    three.resize(4 * 24);
    notify.OnNotify(client::GR_NTF_PLAY_CARDS, three);
    // 20 announced and carried: a hand's worth.
    Bytes many = Words(41, {{1, 1}, {2, 0}, {20, 20}});
    // 21 + 20 = 41 words hold all the ids, so here the data is long enough and the size of a hand
    // sets the limit. Of the ids 0 to 19 the first 13 are kept, 0 to 12.
    for (std::size_t i = 0; i < 20; ++i)
        rules::WriteRecordInt(many, 4 * (21 + i), static_cast<int>(i));
    notify.OnNotify(client::GR_NTF_SHOW_CARDS, many);
    notify.OnNotify(client::GR_NTF_PLAY_CARDS, PlayPush(0, 2, {}, -4));
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "played 0>2 free 1 left 7 sys 1 3: 1 2 3 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1",
                           "show 1 13: 0 1 2 3 4 5 6 7 8 9 10 11 12",
                           "played 0>2 free 1 left 7 sys 1 0: -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1",
                       }));
}

TEST_F(MainNotifyTest, OtherCodesGoToTheFramework) {
    framework::ChatRecord chat{};
    chat.header.userId = 501;
    framework::SetFieldText(chat.text, "你好");
    Bytes bytes(sizeof chat);
    std::memcpy(bytes.data(), &chat, sizeof chat);
    notify.OnNotify(framework::GR_CHAT, bytes);
    EXPECT_NE(ChatText().find("你好"), std::string::npos);
    // A code that neither side knows gives 0, where a handled push gives 1. The 160 bytes of data
    // keep a length check from being the cause.
    EXPECT_EQ(notify.OnNotify(123456, Words(40, {})), 0);
}

// The framework's codes and the game's sit in one table: each reaches its own handler, and a short one
// of either kind is dropped before its handler with the one line.
TEST_F(MainNotifyTest, FrameworkAndGameCodesShareOneTableAndItsLengths) {
    framework::ChatRecord chat{};
    chat.header.userId = 501;
    framework::SetFieldText(chat.text, "你好");
    const Bytes chatBytes(reinterpret_cast<const std::uint8_t*>(&chat),
                          reinterpret_cast<const std::uint8_t*>(&chat) + sizeof chat);
    // One byte less than the record is enough to have it dropped, so the required length is the
    // full size of the chat record.
    const Bytes shortChat(chatBytes.begin(), chatBytes.end() - 1);
    const struct {
        const char* what;
        std::uint32_t code;
        Bytes data;
        // The expectations of one case: whether the text reaches the chat, the call the table
        // gets, and the log line. An empty string means that there must be none.
        bool chatLine;
        std::string tableCall;
        std::string logLine;
    } cases[] = {
        {"the framework's chat", framework::GR_CHAT, chatBytes, true, "", ""},
        {"the game's pass", client::GR_NTF_PASS, Words(7, {{1, 1}, {2, 0}}), false, "passed 1>0 free 0 sys 0", ""},
        {"a chat one byte short", framework::GR_CHAT, shortChat, false, "",
         "push 201210 dropped (" + std::to_string(shortChat.size()) + " bytes): shorter than " +
             std::to_string(chatBytes.size()) + " bytes"},
        {"a pass one word short", client::GR_NTF_PASS, Words(6, {}), false, "",
         "push 223100 dropped (24 bytes): shorter than 28 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The chat log and the table's calls outlive a case. Without the clearing, the line from
        // the first case would make the short chat look as if it had arrived.
        frame->chat->GetLog()->ClearLog();
        Calls().clear();
        const testsupport::LogCapture log;
        notify.OnNotify(c.code, c.data);
        EXPECT_EQ(ChatText().find("你好") != std::string::npos, c.chatLine);
        EXPECT_EQ(Calls(), c.tableCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tableCall});
        EXPECT_EQ(log.Lines(), c.logLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logLine});
    }
}

// Three requests are sent and one is shown. The first comes from 601 with the setting off, the
// second from an onlooker marked unwelcome, and the third from 601 again after the setting was
// switched on.
TEST_F(MainNotifyTest, LookRequestsAreShownUnlessRefusedUnasked) {
    framework::PlayerInfo pest{};
    pest.userId = 602;
    pest.lookOn = 1;
    pest.chair = 2;
    pest.unwelcome = 1;
    // The mark is kept with the onlooker's record, so he must be in the tables before his request
    // arrives. 601 has no record there and is shown all the same.
    app.GetTables().AddOnlooker(pest);

    notify.OnNotify(client::GR_LOOK_CARDS, Words(8, {{0, 601}}));
    notify.OnNotify(client::GR_LOOK_CARDS, Words(8, {{0, 602}}));
    // Changed between two requests of the same user, which shows that the setting is looked at for
    // each push and not once at the start.
    app.GetSettings().rejectKanPaiAsk = 1;
    notify.OnNotify(client::GR_LOOK_CARDS, Words(8, {{0, 601}}));
    EXPECT_EQ(frame->players->lookRequests, std::vector<std::int32_t>{601});
}

// Builds the bytes of a game start with a known bout and banker; the remaining values are fixed.
// Fields not set here are zero, since the record is value-initialised.
Bytes GameStart(int bout, int banker) {
    rules::GameStartRecord start{};
    start.bout = bout;
    start.baseScore = 5;
    start.banker = banker;
    start.currentChair = 1;
    start.turnSeconds = 20;
    // Every slot gets the same id, so a test can look at the last one, index 12, to see that the
    // whole hand was copied.
    std::fill(std::begin(start.hand), std::end(start.hand), 9);
    Bytes bytes(sizeof start);
    std::memcpy(bytes.data(), &start, sizeof start);
    return bytes;
}

TEST_F(MainNotifyTest, AGameStartFillsTheRoundThenTellsChatAndTable) {
    // Bits set before the push must survive it: the game start fills in the round but does not
    // wipe the state bits.
    app.round.GameData().stateBits = 0x300;
    notify.OnNotify(client::GR_NTF_GAME_START, GameStart(4, 2));
    const rules::GameData& game = app.round.GameData();
    EXPECT_EQ(game.bout, 4);
    EXPECT_EQ(game.banker, 2);
    EXPECT_EQ(game.stateBits, 0x300);
    EXPECT_EQ(game.ownCards[12], 9);
    // The line is put together from the record, bout 4 and base score 5, so it can be written only
    // after the push has been read.
    EXPECT_NE(ChatText().find("【第4局】基础分5分"), std::string::npos);
    EXPECT_EQ(Calls(), std::vector<std::string>{"start"});
}

TEST_F(MainNotifyTest, ARandomTableWithAGameBlockStartsTheHandAsAGameStartDoes) {
    // The push is a head followed directly by the same block a game start carries. A zeroed head
    // is enough here, and the block must begin exactly at its end or all the fields would be read
    // shifted.
    Bytes push(sizeof(framework::RandomTableHead), 0);
    const Bytes block = GameStart(7, 1);
    push.insert(push.end(), block.begin(), block.end());
    notify.OnNotify(framework::GR_NTF_RANDOM_TABLE, push);
    EXPECT_EQ(app.round.GameData().bout, 7);
    EXPECT_EQ(app.round.GameData().banker, 1);
    EXPECT_NE(ChatText().find("【第7局】"), std::string::npos);
    // The single entry shows that the hand is started once, through the same call to the table as
    // a plain game start.
    EXPECT_EQ(Calls(), std::vector<std::string>{"start"});
}

TEST_F(MainNotifyTest, AResultGoesToThePlayerListAndTableAndHidesTheStakePanel) {
    // Raised first, because a panel that was hidden from the beginning would pass the last check
    // without the push doing anything.
    app.round.SetPanelVisible(1);
    rules::GameResult result{};
    result.multiplier = 2;
    Bytes bytes(sizeof result);
    std::memcpy(bytes.data(), &result, sizeof result);
    notify.OnNotify(client::GR_NTF_GAME_OVER, bytes);
    // The player pane gets the bytes of the result whole, while the table gets them as a record,
    // from which it notes the multiplier.
    EXPECT_EQ(frame->players->results, std::vector<std::size_t>{sizeof result});
    EXPECT_EQ(Calls(), std::vector<std::string>{"over 2"});
    EXPECT_EQ(app.round.IsPanelVisible(), 0);
}

TEST_F(MainNotifyTest, APlayerWhoLeftIsNamedWithWhatARunawayLost) {
    // Word 1 is the chair and word 2 tells a forced exit from an ordinary one. The losses come as
    // negative numbers in words 5 and 6, and the text shows them without the sign: -20 becomes 20分
    // and -300 becomes 300两.
    notify.OnNotify(framework::GR_NTF_PLAYER_LEFT, Words(8, {{1, 0}, {2, 1}, {5, -20}, {6, -300}}));
    // With word 2 at zero the text speaks of leaving and names no loss.
    notify.OnNotify(framework::GR_NTF_PLAYER_LEFT, Words(8, {{1, 0}}));
    // The boxes and the closing message come by way of the event loop, so the pending events have
    // to run before anything is checked.
    testsupport::Settle();
    // Fatal on purpose: the lines below index both boxes and must not run with fewer.
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[0].text, "东家 已经强行退出，游戏结束。(扣除300两,20分)");
    EXPECT_EQ(app.boxes[0].seconds, 10);
    EXPECT_EQ(app.boxes[0].type, 65);
    EXPECT_EQ(app.boxes[1].text, "东家 已经离开，游戏结束。");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reset", "reset"}));
    // Each of the two pushes asks for the table to be closed, in the ordinary case as well as the
    // forced one. The frame swallows the message, so the second push still finds its panes.
    EXPECT_EQ(frame->posted,
              (std::vector<platform::UINT>{framework::WM_GAME_CLOSE_TABLE, framework::WM_GAME_CLOSE_TABLE}));
}

TEST_F(MainNotifyTest, TheServerEndingTheStayAsksTheFrameToQuit) {
    // This push needs no data, so an empty one is handled and not dropped as too short.
    notify.OnNotify(client::GR_NTF_QUIT_TABLE, {});
    testsupport::Settle();
    EXPECT_EQ(frame->posted, std::vector<platform::UINT>{framework::WM_GAME_QUIT_TABLE});
    // Unlike a player's leaving, this does not reset the table; the frame gets the quit message
    // and nothing else is touched.
    EXPECT_TRUE(Calls().empty());
}

} // namespace
