// Leaving by closing the frame, the server's messages with the connection they came on, and the end of the
// connection.

#include "support_frame.h"

#include "framework/CommMessages.h"
#include "net/MessageSink.h"
#include "platform/ui/Messages.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace frametest;

namespace {

// This option goes into options B through the fixture's constructor, while the leave lock is a bit
// added to options A once the app exists.
constexpr int kRandomTableRoom = framework::kOptionRandomTable;

// One close attempt: the first six settings from optionsB to randomRefusal prepare the fixture,
// and calls, boxes and closes say what must come of it. The rows are filled by position, so a new
// field must be added at the same place in each of them.
struct CloseCase {
    const char* name;
    int optionsB;
    int lookOn;
    int gameRunning;
    bool leaveLocked;
    // What the box returns if one appears. Rows that expect no box give it too, and the onlooker's
    // IDCANCEL shows that no question was asked, since the frame closes all the same.
    int answer;
    // Empty means the random-table request is granted. A text means it is refused, and the same
    // text must then appear in the box.
    std::optional<std::string> randomRefusal;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
    // Decides five checks together: the frame's end, the number of lobby reports, the
    // communication thread, the main window, and so whether anything was left standing after a
    // refusal.
    bool closes;
};

TEST(FrameClose, TheCloseSequenceAsksLeavesReportsAndEnds) {
    const std::string confirm = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
    const std::string keepPlaying =
        "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
    const std::string wait = "系统已经为您分配了随机桌位，\r\n\r\n必须再等 9 秒钟才能离开。";
    // An onlooker is not asked whether a game is running, so "running" is missing from those rows.
    // In a random-table room "random 1234/2" takes the place of "leave 1234/2". A cancelled or
    // locked close stops after "running", before any request to leave.
    const std::vector<CloseCase> cases = {
        {"no game running", 0, 0, 0, false, platform::IDOK, {}, {"running", "leave 1234/2"}, {}, true},
        {"running, confirmed", 0, 0, 1, false, platform::IDOK, {}, {"running", "leave 1234/2"}, {confirm}, true},
        {"running, cancelled", 0, 0, 1, false, platform::IDCANCEL, {}, {"running"}, {confirm}, false},
        {"running in a locked room", 0, 0, 1, true, platform::IDOK, {}, {"running"}, {keepPlaying}, false},
        {"onlooker", 0, 1, 1, false, platform::IDCANCEL, {}, {"leave 1234/2"}, {}, true},
        {"random table", kRandomTableRoom, 0, 0, false, platform::IDOK, {}, {"running", "random 1234/2"}, {}, true},
        {"random table refused",
         kRandomTableRoom,
         0,
         0,
         false,
         platform::IDOK,
         wait,
         {"running", "random 1234/2"},
         {wait},
         false},
        {"onlooker at a random table", kRandomTableRoom, 1, 0, false, platform::IDOK, {}, {"random 1234/2"}, {}, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameFixture f(c.optionsB, c.lookOn);
        // Without a running thread the later check that a completed close ends it would pass for
        // nothing, and a refused close could not show that it keeps it.
        ASSERT_TRUE(f.app.StartCommThread());
        f.Connection().gameRunning = c.gameRunning;
        f.Connection().randomRefusal = c.randomRefusal;
        if (c.leaveLocked)
            f.app.SetOptionsA(f.app.GetOptionsA() | static_cast<std::int32_t>(framework::kOptionLeaveLocked));
        f.app.boxAnswer = c.answer;

        // The message is handled before this call returns, so the results can be checked at once,
        // without pumping.
        platform::SendMessage(f.frame->GetSafeHwnd(), platform::WM_CLOSE);

        // The whole list is compared, so an extra request or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(f.Connection().calls, c.calls);
        std::vector<std::string> texts;
        for (const BoxRecord& box : f.app.boxes) {
            texts.push_back(box.text);
            EXPECT_TRUE(box.modal);
            EXPECT_EQ(box.seconds, 5);
            // Only the question that can be answered with a cancel has type 0x21; the two boxes
            // that merely inform the player have 0.
            EXPECT_EQ(box.type, box.text == confirm ? 0x21 : 0);
        }
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(f.frame->IsDestroyed(), c.closes);
        EXPECT_EQ(f.LobbyReports().size(), c.closes ? 1u : 0u);
        EXPECT_EQ(f.app.HasCommThread(), !c.closes);
        EXPECT_EQ(platform::IsWindow(f.app.GetMainWnd()), !c.closes);
        // The close leaves the socket to the end of the process.
        EXPECT_EQ(std::count(f.Connection().calls.begin(), f.Connection().calls.end(), "close"), 0);
    }
}

// Closing through the widget must ask the same question as WM_CLOSE. The cancelled attempt comes
// first because the same frame has to survive it for the confirmed one.
TEST(FrameClose, TheTitleBarCloseButtonGoesThroughTheSameSequence) {
    FrameFixture f;
    f.Connection().gameRunning = 1;
    f.app.boxAnswer = platform::IDCANCEL;
    f.frame->show();
    // False means that the widget refused the close event, which is how the cancelled question
    // reaches the caller.
    EXPECT_FALSE(f.frame->close());
    EXPECT_FALSE(f.frame->IsDestroyed());
    f.app.boxAnswer = platform::IDOK;
    f.frame->close();
    EXPECT_TRUE(f.frame->IsDestroyed());
    EXPECT_FALSE(f.frame->isVisible());
}

// Records what reaches the dispatcher.
class RecordingNotify final : public framework::CGameNotify {
public:
    using CGameNotify::CGameNotify;
    // The bytes are copied into a vector because the argument is only a view, and the tests read
    // them after the message has gone.
    int OnNotify(std::uint32_t code, framework::ConstBytes data) override {
        pushes.emplace_back(code, std::vector<std::uint8_t>(data.begin(), data.end()));
        return 1;
    }
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> pushes;
};

// Builds what the frame receives from the network: a descriptor naming the connection, and a
// record with the code and the bytes. With no data given the record has length 0.
platform::MessageBlockPtr ServerMessage(std::int32_t connectionId, std::uint32_t code,
                                        std::vector<std::uint8_t> data = {}) {
    auto descriptor = std::make_unique<net::RequestDescriptor>();
    descriptor->connectionId = connectionId;
    auto record = std::make_unique<net::MessageRecord>(code, data.data(), static_cast<std::uint32_t>(data.size()));
    return std::make_unique<framework::NetMessage>(std::move(descriptor), std::move(record));
}

// The current connection is 41 and the messages come from 40. Even a closed or error notice must
// then do nothing, or the end of an old connection would cut off the new one.
TEST(FrameClose, ServerMessagesOfAnEarlierConnectionAreDropped) {
    FrameFixture f;
    RecordingNotify notify(f.app);
    f.app.notify = &notify;
    f.Connection().SetConnectionId(41);
    for (const std::uint32_t code : {net::NET_NOTICE_CLOSED, net::NET_NOTICE_ERROR, framework::GR_CHAT}) {
        SCOPED_TRACE(code);
        platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_NET_MESSAGE, 0, 0, ServerMessage(40, code, {1, 2}));
    }
    EXPECT_TRUE(notify.pushes.empty());
    EXPECT_TRUE(f.app.boxes.empty());
    EXPECT_TRUE(f.Connection().calls.empty());

    // The chat code dropped above now gets through with id 41, which shows that the connection id
    // made the difference and not the code or the dispatcher.
    platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_NET_MESSAGE, 0, 0,
                          ServerMessage(41, framework::GR_CHAT, {1, 2, 3}));
    ASSERT_EQ(notify.pushes.size(), 1u);
    EXPECT_EQ(notify.pushes[0].first, framework::GR_CHAT);
    EXPECT_EQ(notify.pushes[0].second, (std::vector<std::uint8_t>{1, 2, 3}));
    // The recorder is declared after the fixture and so destroyed before it; the app must not keep
    // a pointer to it.
    f.app.notify = nullptr;
}

// Each row fails for one reason and names it in the log. In the last row the ids agree, 41 and 41,
// so only the absent dispatcher stops the push. A stale closing notice is dropped without a line.
TEST(FrameClose, APushThatStopsAtTheFrameLeavesItsOneLineAndTheConnectionsNoticesNone) {
    const struct {
        const char* what;
        std::int32_t current; // 0: the connection has ended
        bool withDispatcher;
        std::int32_t from;
        std::uint32_t code;
        std::string line;
    } cases[] = {
        {"a push of an earlier connection", 41, true, 40, framework::GR_CHAT,
         "push 201210 dropped (2 bytes): from an earlier connection"},
        {"an earlier connection's notice", 41, true, 40, net::NET_NOTICE_CLOSED, ""},
        {"a push after the connection's end", 0, true, 40, framework::GR_CHAT,
         "push 201210 dropped (2 bytes): its connection has ended"},
        {"a push with no dispatcher", 41, false, 41, framework::GR_CHAT,
         "push 201210 dropped (2 bytes): no dispatcher"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture f;
        RecordingNotify notify(f.app);
        f.app.notify = c.withDispatcher ? &notify : nullptr;
        f.Connection().SetConnectionId(c.current);
        // Started after the fixture is set up, so that the exact comparison below concerns the one
        // message sent.
        const testsupport::LogCapture log;
        platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_NET_MESSAGE, 0, 0,
                              ServerMessage(c.from, c.code, {1, 2}));
        EXPECT_TRUE(notify.pushes.empty());
        EXPECT_EQ(log.Lines(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        f.app.notify = nullptr;
    }
}

struct DisconnectCase {
    const char* name;
    std::uint32_t code;
    bool inGame;
    int lookOn;
    std::string text;
    int extraHeight;
    std::uint32_t reportKind;
};

TEST(FrameClose, ADisconnectionClosesTheConnectionShowsWhereToReturnAndReportsTheGame) {
    const std::string lost = "与服务器连接断开。";
    const std::string inGame = "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【东区_新手房】。";
    // The text depends on both the seat and the game, the report on the game alone: the onlooker
    // gets the plain text with no place to return to, yet his report is the in-game one.
    const std::vector<DisconnectCase> cases = {
        {"closed, no game", net::NET_NOTICE_CLOSED, false, 0, lost, 0, framework::LOBBY_REPORT_EXIT},
        {"error during a game", net::NET_NOTICE_ERROR, true, 0, inGame, 16, framework::LOBBY_REPORT_EXIT_INGAME},
        {"onlooker during a game", net::NET_NOTICE_CLOSED, true, 1, lost, 0, framework::LOBBY_REPORT_EXIT_INGAME},
    };
    for (const DisconnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameFixture f(0, c.lookOn);
        f.app.LoadTableData(TablePayload(apptest::kChair, 30, c.lookOn));
        // Must equal the id in the message sent below, or the notice would be dropped as one of
        // another connection.
        f.Connection().SetConnectionId(9);
        if (c.inGame)
            f.frame->table->StartClock();

        platform::SendMessage(f.frame->GetSafeHwnd(), framework::WM_NET_MESSAGE, 0, 0, ServerMessage(9, c.code));

        EXPECT_EQ(f.app.GetInGameAtDisconnection(), c.inGame ? 1 : 0);
        // Only the socket is closed. Asking whether a game runs or sending a leave request would
        // be pointless on a lost connection.
        EXPECT_EQ(f.Connection().calls, std::vector<std::string>{"close"});
        EXPECT_EQ(f.frame->table->calls, std::vector<std::string>{"reset"});
        ASSERT_EQ(f.app.boxes.size(), 1u);
        const BoxRecord& box = f.app.boxes[0];
        // The box is not modal, so the send returns while it is still open and the test can go on.
        EXPECT_FALSE(box.modal);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.seconds, 30);
        EXPECT_EQ(box.type, 65);
        EXPECT_EQ(box.extraHeight, c.extraHeight);
        EXPECT_EQ(box.okText, "确定");
        EXPECT_EQ(box.cancelText, "取消");

        // The box's end closes the frame, and the lobby learns whether a game was cut off.
        f.frame->table->StopClock();
        // The table's clock has been stopped by now, yet the in-game rows still report a cut-off
        // game: the report rests on the state remembered at the disconnection, not on the clock at
        // closing time.
        platform::SendMessage(f.frame->GetSafeHwnd(), platform::WM_CLOSE);
        ASSERT_EQ(f.LobbyReports().size(), 1u);
        EXPECT_EQ(f.LobbyReports()[0].copyKind, c.reportKind);
    }
}

} // namespace
