// The framework's push dispatcher: what each push changes in the player tables and on the table pane,
// the texts that end the game, and pushes too short or unknown.

#include "support_frame.h"

#include "controls/ReportList.h"
#include "framework/DrawUtils.h"
#include "framework/GameNotify.h"
#include "framework/Sounds.h"
#include "platform/ui/Messages.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace frametest;
using framework::CGameNotify;
using framework::ConstBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds pushes as raw bytes, hands them to the dispatcher and checks what they leave behind in
// the player tables, the panes, the message boxes, the sounds and the log. NotifyFixture sets up
// the application with a loaded table, where the opponent 77 sits on chair 0, and Push calls the
// dispatcher directly, without a connection. The builders fill with zeros whatever a test doesn't
// set; Words pads up to the given size but never cuts its words. Tests that check log lines start
// the capture after the fixture is built, so that its setup stays out.
Bytes Words(std::initializer_list<std::int32_t> words, std::size_t size = 0) {
    Bytes bytes(std::max(size, words.size() * 4), 0);
    std::size_t i = 0;
    for (const std::int32_t w : words)
        std::memcpy(bytes.data() + 4 * i++, &w, 4);
    return bytes;
}

// The index counts 32-bit words: 7 writes bytes 28 to 31. Nothing here checks the range or grows
// the block, so the caller must size it first.
void PutWord(Bytes& bytes, std::size_t index, std::int32_t value) {
    std::memcpy(bytes.data() + 4 * index, &value, 4);
}

// Keeps its own copy of the block that a random-table push hands on, so that the test can compare
// it after the push.
class ResumingNotify final : public CGameNotify {
public:
    using CGameNotify::CGameNotify;
    int OnGameDataResumed(ConstBytes block) override {
        resumed.assign(block.begin(), block.end());
        return 1;
    }
    Bytes resumed;
};

// The fixture's member order matters: notify is built from f.app, so f must come before it. The
// dispatcher is put on the application before the table data is loaded.
struct NotifyFixture {
    explicit NotifyFixture(bool withChat = false) : f(0, 0, withChat), notify(f.app) {
        f.app.notify = &notify;
        f.app.LoadTableData(TablePayload(apptest::kChair));
    }
    // notify is destroyed before f, so without this the application would be left pointing at a
    // dead dispatcher while it shuts down.
    ~NotifyFixture() { f.app.notify = nullptr; }
    // Returns the handler's own result, or 0 when the push is dropped for an unknown code or too
    // few bytes.
    int Push(std::uint32_t code, const Bytes& data) { return notify.OnNotify(code, data); }
    // Points into the live table, so a test that wants the state from before a push must copy the
    // record.
    framework::PlayerInfo* Opponent() { return f.app.GetTables().Chair(0); }
    std::vector<std::string>& TableCalls() { return f.frame->table->calls; }

    FrameFixture f;
    ResumingNotify notify;
};

// Cleared as a whole first, because the record is sent as raw bytes and would otherwise carry
// leftovers in its unset fields. Table 5 is the one the fixture's player sits at, and the score of
// 321 is what the arrival test looks for.
framework::TableListEntry Entry(std::int32_t userId, const char* name, int chair) {
    framework::TableListEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.userId = userId;
    entry.chair = chair;
    entry.tableNo = 5;
    entry.faceId = 3;
    entry.score = 321;
    framework::SetFieldText(entry.userName, name);
    return entry;
}

// Copies into a vector so that a test can shorten the record or append it to a longer push.
Bytes EntryBytes(const framework::TableListEntry& entry) {
    const ConstBytes bytes = framework::BytesOf(entry);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(Notify, UnknownCodesAndPushesTooShortForTheirHandlerChangeNothingAndEachLogsItsLine) {
    NotifyFixture n;
    const testsupport::LogCapture log;
    // A copy, not a pointer, so that the byte comparison at the end has the state from before the
    // pushes.
    const framework::PlayerInfo before = *n.Opponent();
    EXPECT_EQ(n.Push(123456, Words({77, 1, 2, 3})), 0);
    Bytes enter = EntryBytes(Entry(90, "新人", 1));
    // One byte short of a full entry, the closest length that must still be refused.
    enter.pop_back();
    EXPECT_EQ(n.Push(framework::GR_NTF_ENTER_TABLE, enter), 0);
    // Seven words make 28 bytes, but the table number is the eighth word, so the handler needs 32.
    EXPECT_EQ(n.Push(framework::GR_NTF_LEAVE_TABLE, Words({77, 0, 0, 0, 0, 0, 0})), 0) << "int 7 is missing";
    EXPECT_EQ(n.Push(framework::GR_NTF_SCORES, Words({1, 0, 0, 0})), 0);
    // Three words padded to 91 bytes, one less than the opening-hours record needs.
    EXPECT_EQ(n.Push(framework::GR_NTF_OUT_OF_HOURS, Words({0, 0, 1}, 91)), 0);
    EXPECT_EQ(n.Push(framework::GR_NTF_SERVER_TEXT, Words({0})), 0);
    EXPECT_EQ(std::memcmp(n.Opponent(), &before, sizeof before), 0);
    EXPECT_EQ(n.f.app.GetTables().Chair(1)->userId, 0);
    EXPECT_TRUE(n.TableCalls().empty());
    EXPECT_TRUE(n.f.app.boxes.empty());
    // One line for each of the six pushes, in the order they were made, with the length received
    // and the length needed.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "push 123456 dropped (16 bytes): unknown code",
                  "push 211011 dropped (" + std::to_string(sizeof(framework::TableListEntry) - 1) +
                      " bytes): shorter than " + std::to_string(sizeof(framework::TableListEntry)) + " bytes",
                  "push 211010 dropped (28 bytes): shorter than 32 bytes",
                  "push 211030 dropped (16 bytes): shorter than 20 bytes",
                  "push 211137 dropped (91 bytes): shorter than 92 bytes",
                  "push 211138 dropped (4 bytes): shorter than 8 bytes",
              }));
}

// A game's dispatcher that enters a code of its own and takes over the chat push.
class GameNotify final : public CGameNotify {
public:
    // A handler is entered with its code and the fewest bytes it accepts; entering a code that the
    // framework already handles replaces that handler and its minimum. The handlers capture this,
    // so they hold only while the object stays where it is.
    explicit GameNotify(framework::CGameApp& app) : CGameNotify(app) {
        SetPushHandler(900001, 8, [this](ConstBytes d) { return Note("own", d); });
        SetPushHandler(framework::GR_CHAT, 4, [this](ConstBytes d) { return Note("chat", d); });
    }
    // Shouldn't be reached: the chat code now goes to the handler entered above. If the
    // framework's handler ran as well, its entry would turn up in handled.
    int OnChat(const framework::ChatRecord&) override { return Note("framework chat", {}); }
    int OnLookOnLeave(ConstBytes d) override { return Note("look-on leave", d); }
    std::vector<std::string> handled;

private:
    // Records the byte count along with the name, so the tests see that the handler got the whole
    // push. The 1 tells a handled push from the 0 of a dropped one.
    int Note(const std::string& what, ConstBytes data) {
        handled.push_back(what + " " + std::to_string(data.size()));
        return 1;
    }
};

TEST(Notify, AGamesCodesJoinTheOneTableAndACodeItTakesOverGoesToItsHandlerAlone) {
    NotifyFixture n;
    // Called directly and not put on the application, which keeps the fixture's dispatcher.
    GameNotify game(n.f.app);
    const testsupport::LogCapture log;
    EXPECT_EQ(game.OnNotify(900001, Words({1, 2})), 1);
    // Four bytes can't hold a ChatRecord, so this passes only because the game's minimum has
    // replaced the framework's.
    EXPECT_EQ(game.OnNotify(framework::GR_CHAT, Words({1})), 1) << "with the game's own fewest bytes";
    EXPECT_EQ(game.OnNotify(framework::GR_NTF_LOOKON_LEAVE, Words({300})), 1) << "the framework's codes stay";
    EXPECT_EQ(game.OnNotify(900001, Words({1})), 0);
    EXPECT_EQ(game.OnNotify(framework::GR_NTF_LOOKON_LEAVE, {}), 0);
    // The two short pushes are missing here: the length is checked before the handler is called.
    EXPECT_EQ(game.handled, (std::vector<std::string>{"own 8", "chat 4", "look-on leave 4"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "push 900001 dropped (4 bytes): shorter than 8 bytes",
                               "push 211020 dropped (0 bytes): shorter than 4 bytes",
                           }));
}

// The announced count is kept apart from the entries given, so that a test can promise more than
// it sends.
Bytes ScoresPush(std::int32_t announced, const std::vector<framework::ScoresEntry>& entries) {
    Bytes bytes = Words({announced}, framework::kScoresHeadBytes);
    for (const framework::ScoresEntry& entry : entries) {
        const ConstBytes e = framework::BytesOf(entry);
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

// Silver is twice the score, so that a mix-up of the two fields would show: a score of 2500 goes
// with 5000.
framework::ScoresEntry Scores(std::int32_t userId, std::int32_t score, const char* level) {
    framework::ScoresEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.userId = userId;
    entry.score = score;
    entry.silver = score * 2;
    entry.levelIndex = 4;
    framework::SetFieldText(entry.levelName, level);
    return entry;
}

TEST(Notify, ScoresChangeOnlyKnownPlayersAndCutTheLevelName) {
    NotifyFixture n;
    const auto record =
        framework::ScoresRecord::Parse(ScoresPush(5, {Scores(999, 1, "x"), Scores(77, 2500, "abcdefghijklmnopqrst")}));
    EXPECT_EQ(record.count, 2) << "the count never promises more entries than the push holds";
    // The push announces five entries and holds two. The first is for a user nobody knows and must
    // be passed over without stopping the second.
    n.Push(framework::GR_NTF_SCORES, ScoresPush(5, {Scores(999, 1, "x"), Scores(77, 2500, "abcdefghijklmnopqrst")}));
    EXPECT_EQ(n.Opponent()->score, 2500);
    EXPECT_EQ(n.Opponent()->silver, 5000);
    EXPECT_EQ(n.Opponent()->levelIndex, 4);
    // The level name sent has 20 letters; the record keeps the first 15.
    EXPECT_EQ(n.Opponent()->LevelName(), "abcdefghijklmno");
    // An entry for an unknown user adds no player, and the own user, who isn't in the push, keeps
    // the old score.
    EXPECT_EQ(n.f.app.FindPlayer(999), nullptr);
    EXPECT_EQ(n.f.app.FindPlayer(apptest::kUserId)->score, 100);
}

TEST(Notify, APlayerSitsDownOnlyOnAChairOfTheTableAndOnlyBetweenGames) {
    NotifyFixture n;
    n.Push(framework::GR_NTF_ENTER_TABLE, EntryBytes(Entry(90, "新人", 1)));
    const framework::PlayerInfo* seat = n.f.app.GetTables().Chair(1);
    EXPECT_EQ(seat->userId, 90);
    EXPECT_EQ(seat->UserName(), "新人");
    EXPECT_EQ(seat->score, 321);
    EXPECT_EQ(n.TableCalls(), std::vector<std::string>{"arrive 90"});

    const testsupport::LogCapture log;
    // Chairs 8 and -1 lie just outside the two ends of the range. Both must be refused before they
    // are used as an index.
    n.Push(framework::GR_NTF_ENTER_TABLE, EntryBytes(Entry(91, "越界", 8)));
    n.Push(framework::GR_NTF_ENTER_TABLE, EntryBytes(Entry(92, "负数", -1)));
    EXPECT_EQ(n.f.app.FindPlayer(91), nullptr);
    EXPECT_EQ(n.f.app.FindPlayer(92), nullptr);

    // The running clock is what marks a game in progress. Chair 3 is a valid one, so the next push
    // is refused for the clock alone.
    n.f.frame->table->StartClock();
    n.Push(framework::GR_NTF_ENTER_TABLE, EntryBytes(Entry(93, "迟到", 3)));
    EXPECT_EQ(n.f.app.FindPlayer(93), nullptr) << "the game clock runs";
    EXPECT_EQ(n.TableCalls().size(), 1u);
    // The length logged is that of a full entry, which shows that these pushes passed the length
    // check and were refused by the handler.
    const std::string head = "push 211011 dropped (" + std::to_string(sizeof(framework::TableListEntry)) + " bytes): ";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{head + "chair out of range", head + "chair out of range",
                                                     head + "a game is running"}));
}

struct LeaveCase {
    const char* name;
    std::int32_t userId;
    std::int32_t chair;
    std::int32_t tableNo;
    bool gameRunning;
    bool leaves;
};

// Each refused row differs from the matching one in a single value, so a failure points to the
// check that is missing.
TEST(Notify, APlayerStandsUpOnlyWhenUserChairAndTableMatchTheRecord) {
    const std::vector<LeaveCase> cases = {
        {"matching", 77, 0, 5, false, true},       {"another chair", 77, 1, 5, false, false},
        {"another table", 77, 0, 6, false, false}, {"unknown user", 78, 0, 5, false, false},
        {"during a game", 77, 0, 5, true, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, since a departure empties the chair that the next case
        // needs.
        NotifyFixture n;
        if (c.gameRunning)
            n.f.frame->table->StartClock();
        // The handler reads the user from word 0, the chair from word 1 and the table number from
        // word 7; the words between play no part here.
        n.Push(framework::GR_NTF_LEAVE_TABLE, Words({c.userId, c.chair, 0, 0, 0, 0, 0, c.tableNo}));
        EXPECT_EQ(n.Opponent()->userId, c.leaves ? 0 : 77);
        EXPECT_EQ(n.TableCalls(), c.leaves ? std::vector<std::string>{"leave 77"} : std::vector<std::string>{});
    }
}

TEST(Notify, ARandomTableRebuildsTheChairsAndHandsOnTheGamesBlock) {
    NotifyFixture n;
    // Word 1 is the new table number, word 2 the number of players, and the user ids start at word
    // 3. The entries follow the padded head, and what is left after them is the game's own block.
    Bytes push = Words({0, 12, 2, 501, apptest::kUserId}, sizeof(framework::RandomTableHead));
    for (const auto& entry : {Entry(501, "甲", 0), Entry(apptest::kUserId, "自己", 1)}) {
        const Bytes e = EntryBytes(entry);
        push.insert(push.end(), e.begin(), e.end());
    }
    push.insert(push.end(), {9, 8, 7});
    n.Push(framework::GR_NTF_RANDOM_TABLE, push);
    // The own chair follows from the own user's entry. The table number comes from the head: the
    // entries still say 5, yet the table becomes 12.
    EXPECT_EQ(n.f.app.GetChairNo(), 1);
    EXPECT_EQ(n.f.app.GetTableNo(), 12);
    EXPECT_EQ(n.f.app.GetTables().Chair(0)->userId, 501);
    // The former opponent isn't in the push, so the rebuild must remove him rather than add to the
    // old chairs.
    EXPECT_EQ(n.f.app.FindPlayer(77), nullptr);
    EXPECT_EQ(n.TableCalls(), std::vector<std::string>{"seats"});
    EXPECT_EQ(n.notify.resumed, (Bytes{9, 8, 7}));
}

TEST(Notify, APlayerLeftPushEndsTheTableAndTheConnection) {
    NotifyFixture n;
    // Gives the application a connection, so that there is one for the push to close.
    ASSERT_TRUE(n.f.app.StartCommThread());
    n.Push(framework::GR_NTF_PLAYER_LEFT, {});
    EXPECT_EQ(n.f.frame->IsTableActive(), 0);
    EXPECT_EQ(n.TableCalls(), std::vector<std::string>{"reset"});
    EXPECT_EQ(n.f.Connection().calls, std::vector<std::string>{"close"});
    // The status event comes through the message queue, so the test has to pump messages before it
    // can look.
    ASSERT_TRUE(PumpUntil([&] { return !n.f.app.statusLog->empty(); }));
    EXPECT_EQ(n.f.app.statusLog->back(), apptest::StatusEvent{});

    // The lobby's abort is ignored from now on.
    const framework::LobbyAbortRecord abort{apptest::kLobbyWnd, 77, 5, 0};
    // The abort names the opponent and his table, yet no timer for a delayed close may start once
    // the table has ended.
    n.f.SendLobbyData(framework::LOBBY_DATA_ABORT, framework::BytesOf(abort));
    EXPECT_EQ(n.f.frame->GetTimerId(framework::TIMER_DELAYED_CLOSE), 0u);
}

// Looks for a part of a line, so that other text around it doesn't matter.
bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(Notify, ThePanesHearOfChatArrivalsDeparturesScoresAndTheRandomTable) {
    NotifyFixture n(true);
    // A reference to the chat pane's own list, so lines added by later pushes show up in it.
    const std::vector<std::string>& lines = n.f.frame->chat->lines;
    framework::ChatRecord chat;
    std::memset(&chat, 0, sizeof chat);
    chat.header.userId = 77;
    framework::SetFieldText(chat.text, "你好");
    const ConstBytes chatBytes = framework::BytesOf(chat);
    n.Push(framework::GR_CHAT, Bytes(chatBytes.begin(), chatBytes.end()));
    EXPECT_TRUE(HasLine(lines, "对手说: ")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(HasLine(lines, "你好"));

    n.Push(framework::GR_NTF_ENTER_TABLE, EntryBytes(Entry(90, "新人", 1)));
    // The chat counts tables from 1 and the records from 0: table 5 reads as 6 here, and table 12
    // as 13 further down.
    EXPECT_TRUE(HasLine(lines, "新人进入第6桌"));
    EXPECT_TRUE(n.f.HasRow(90));
    // Puts the opponent into the list, so that the departure below has a row to take out.
    n.f.frame->players->FillFromChairs();
    ASSERT_TRUE(n.f.HasRow(77));
    n.Push(framework::GR_NTF_LEAVE_TABLE, Words({77, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_TRUE(HasLine(lines, "对手离开第6桌"));
    EXPECT_FALSE(n.f.HasRow(77));

    *n.f.app.GetTables().Onlooker(0) = Player(300, "看客", 1);
    // The list is given the table's own onlooker record, not a copy, so that removing the row can
    // empty that record as well.
    n.f.frame->players->AddPlayer(n.f.app.GetTables().Onlooker(0));
    n.Push(framework::GR_NTF_LOOKON_LEAVE, Words({300}));
    EXPECT_TRUE(HasLine(lines, "看客退出旁观"));
    EXPECT_FALSE(n.f.HasRow(300));
    EXPECT_EQ(n.f.app.GetTables().Onlooker(0)->userId, 0) << "the list empties the onlooker's record";

    n.Push(framework::GR_NTF_SCORES, ScoresPush(1, {Scores(90, 4321, "高手")}));
    const auto* list = n.f.frame->players->GetList();
    // Rows are found by user id, which is kept as the row's data.
    const int row = list->FindItemByData(90);
    ASSERT_GE(row, 0);
    // Searches all columns, so the test doesn't depend on where the score column stands.
    bool shown = false;
    for (int column = 0; column < list->columnCount(); ++column)
        shown = shown || list->GetItemText(row, column) == QStringLiteral("4321");
    EXPECT_TRUE(shown) << "the list shows the new score";
    // Only the size is kept, because lines itself would grow along with the pane.
    const std::size_t before = lines.size();
    n.Push(framework::GR_NTF_LOOKON_LEAVE, Words({301}));
    EXPECT_EQ(lines.size(), before) << "nobody the table knows";

    // Seats the own user alone, so the row of player 90 has to vanish when the list is rebuilt.
    Bytes push = Words({0, 12, 1, apptest::kUserId}, sizeof(framework::RandomTableHead));
    const Bytes own = EntryBytes(Entry(apptest::kUserId, "自己", 0));
    push.insert(push.end(), own.begin(), own.end());
    n.Push(framework::GR_NTF_RANDOM_TABLE, push);
    EXPECT_TRUE(HasLine(lines, "您已经被随机分配到第13桌"));
    EXPECT_TRUE(n.f.HasRow(apptest::kUserId));
    EXPECT_FALSE(n.f.HasRow(90)) << "the list is rebuilt from the new chairs";
}

// The two pushes differ only in the user who is called, so that number alone decides whether the
// sound plays.
TEST(Notify, OnlyACallOfTheOwnUserRings) {
    NotifyFixture n;
    framework::CallRecord call;
    std::memset(&call, 0, sizeof call);
    call.header.userId = 77;
    call.calledUserId = 501;
    const ConstBytes other = framework::BytesOf(call);
    n.Push(framework::GR_CALL_PLAYER, Bytes(other.begin(), other.end()));
    EXPECT_TRUE(n.f.app.sounds.empty());
    call.calledUserId = apptest::kUserId;
    const ConstBytes own = framework::BytesOf(call);
    n.Push(framework::GR_CALL_PLAYER, Bytes(own.begin(), own.end()));
    EXPECT_EQ(n.f.app.sounds, (std::vector<std::pair<int, int>>{{framework::SND_CALLED, 1}}));
}

// One push and the box it must bring up: the text, the seconds it is given and the height added
// for extra lines.
struct EndingCase {
    std::uint32_t code;
    Bytes data;
    std::string text;
    int seconds;
    int extraHeight;
};

// The text starts at byte 8 in code page 936 and ends at its zero byte. The "xy" behind it must
// not appear in the box.
Bytes ServerText(const std::string& cp936) {
    // Built whole rather than appended: g++ 12 at -O2 misreads the appends as an overflow.
    const std::string text = std::string(8, '\0') + cp936 + std::string(1, '\0') + "xy";
    return Bytes(text.begin(), text.end());
}

// Starts take words 7 to 14 and ends words 15 to 22, eight of each, which fills the record's 92
// bytes; more than eight periods would run over. The count is given separately, so that it can
// disagree with the periods.
Bytes Hours(std::int32_t count, std::vector<std::pair<int, int>> periods) {
    Bytes bytes = Words({0, 0, count}, sizeof(framework::OpeningHoursRecord));
    for (std::size_t i = 0; i < periods.size(); ++i) {
        PutWord(bytes, 7 + i, periods[i].first);
        PutWord(bytes, 15 + i, periods[i].second);
    }
    return bytes;
}

TEST(Notify, EndingTextsAreShownInTheBoxThatClosesTheFrame) {
    const std::string closed = "已超出限定时间，不能继续游戏。";
    // User 77 is shown by name, while 999 is unknown and leaves the name empty. Times are written
    // as hours times 100 plus minutes, so 1230 reads as 12:30. A count of 0 or less leaves just
    // the closing sentence; two periods add two lines and twice the scaled height of 12.
    const std::vector<EndingCase> cases = {
        {framework::GR_NTF_SILVER_OUT, Words({77}), "对手的银子不够了，这一桌游戏结束。", 30, 0},
        {framework::GR_NTF_SCORE_OUT, Words({77}), "对手的积分不够了，这一桌游戏结束。", 30, 0},
        {framework::GR_NTF_SCORE_OVER_LIMIT, Words({999}), "的积分超出限制，这一桌游戏结束。", 30, 0},
        {framework::GR_NTF_BOUTS_OVER_LIMIT, Words({77, 0, 0, 40}), "对手的总局数超出限制(40局)，这一桌游戏结束。", 30,
         0},
        {framework::GR_NTF_TABLE_BOUTS_OVER, Words({200}), "这一桌的局数超出限制(200局)，游戏结束。", 30, 0},
        {framework::GR_NTF_SERVER_TEXT, ServerText("\xb7\xfe\xce\xf1\xc6\xf7\xce\xac\xbb\xa4"), "服务器维护", 60, 0},
        {framework::GR_NTF_OUT_OF_HOURS, Hours(0, {}), closed, 60, 0},
        {framework::GR_NTF_OUT_OF_HOURS, Hours(-3, {}), closed, 60, 0},
        {framework::GR_NTF_OUT_OF_HOURS, Hours(2, {{800, 1230}, {1400, 2200}}),
         closed + "下列时间段开放：\r\n\r\n8点00分 ~ 12点30分\r\n14点00分 ~ 22点00分\r\n", 60,
         2 * framework::ScaleY(12)},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.text);
        NotifyFixture n;
        n.Push(c.code, c.data);
        // Stops here if no box came up, as the next line takes the first one.
        ASSERT_EQ(n.f.app.boxes.size(), 1u);
        const BoxRecord& box = n.f.app.boxes[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.seconds, c.seconds);
        EXPECT_EQ(box.extraHeight, c.extraHeight);
        EXPECT_EQ(box.type, 65);
        EXPECT_FALSE(box.modal);
        EXPECT_EQ(box.okText, "确定");
        EXPECT_EQ(box.cancelText, "取消");
    }
}

TEST(Notify, OpeningHoursBeyondEightPeriodsListOnlyEight) {
    framework::OpeningHoursRecord record;
    std::memset(&record, 0, sizeof record);
    // Claims 40 periods although the record has room for eight, so the text must stop at the
    // array's end and not at the count.
    record.count = 40;
    // Period i runs from i:00 to i:30, so the last one listed is 7:00 to 7:30.
    for (int i = 0; i < framework::kMaxOpeningPeriods; ++i) {
        record.starts[i] = 100 * i;
        record.ends[i] = 100 * i + 30;
    }
    const std::string text = framework::OpeningHoursText(record);
    EXPECT_NE(text.find("7点00分 ~ 7点30分\r\n"), std::string::npos);
    std::size_t lines = 0;
    // Counts line ends: a start time has a blank after its minutes, so only the end time of each
    // period matches. Searching on from at + 1 keeps the same match from being found twice.
    for (std::size_t at = text.find("分\r\n"); at != std::string::npos; at = text.find("分\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);
}

TEST(Notify, WithoutAMainWindowTheEndingTextsAreNotShown) {
    NotifyFixture n;
    // Drops the main window but keeps the application and the dispatcher, so the push is still
    // handled with no frame to show a box.
    n.f.frame.reset();
    n.Push(framework::GR_NTF_SILVER_OUT, Words({77}));
    EXPECT_TRUE(n.f.app.boxes.empty());
    EXPECT_EQ(n.notify.GetMainFrame(), nullptr);
}

TEST(Notify, TheLobbysForwardGoesToTheLobbyWindowAsIs) {
    NotifyFixture n;
    n.Push(framework::GR_NTF_LOBBY_FORWARD, Words({0x12345}));
    // The forward is posted to the lobby window, so nothing has arrived there until the queue is
    // processed.
    platform::ProcessPendingMessages();
    ASSERT_EQ(n.f.lobby->received.size(), 1u);
    const apptest::LobbyMessage& m = n.f.lobby->received[0];
    EXPECT_EQ(m.message, framework::kWmGameLobbyForward);
    // The lobby gets the frame's window as the first parameter and the push's only word,
    // unchanged, as the second.
    EXPECT_EQ(m.wParam, platform::ToWParam(n.f.frame->GetSafeHwnd()));
    EXPECT_EQ(m.lParam, 0x12345);
}

} // namespace
