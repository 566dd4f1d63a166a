// The game connection against the test server: the version check's outcomes, the request bodies as the
// server reads them, and what the client makes of the replies, short and garbled ones included.

#include "support_app.h"

#include "framework/GameConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp936.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace framework;
using tools::Bytes;
using tools::ClientRequest;
namespace script = tools::script;

namespace {

// Copies the bytes because a word in a body need not be aligned. A word beyond the end reads as 0,
// the same as a real zero, which is why the tests check body sizes separately.
std::int32_t WordAt(const Bytes& bytes, std::size_t offset) {
    std::int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The field must lie inside the body. The text ends at the first zero byte, or fills the whole
// field if there is none.
std::string TextAt(const Bytes& bytes, std::size_t offset, std::size_t size) {
    const char* field = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(field, strnlen(field, size));
}

Bytes IntBytes(std::int32_t value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A test first calls Seat, then one of the connecting helpers, which queue what the server will do
// before the client connects. The connection belongs to the app; the pointer here only refers to
// the one Seat made last. What the server finds wrong with the client's side of a script is
// collected and reported in TearDown.
class GameConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's ini names the temp folder as the platform folder, so the platform ini written
        // next is the one found there, not one on the machine running the tests.
        dir.Write("kmqt.ini", "[PLATFORM]\nSystemDir=" + dir.Path() + "\n");
        dir.Write("hwmc.ini", "[SYSTEM]\nUniqueID=feedface\n");
        ASSERT_TRUE(server.Start());
        app.SetAppDir(dir.Path());
    }
    void TearDown() override {
        // Null when the test never reached Seat. Closing comes before the server stops because a
        // script may still be waiting for the client to close.
        if (connection != nullptr)
            connection->Close();
        server.Stop();
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }

    // The own seat, the own record, and a connection with the packet key on.
    void Seat(int optionsB = 0, int lookOn = 0) {
        app.SetCommandLine(apptest::SeatRecord(server.GetPort(), optionsB, lookOn));
        ASSERT_TRUE(app.ParseCommandLine());
        apptest::SeatOwnPlayer(app);
        connection = &app.MakeConnection();
        connection->SetCipherKey();
    }
    bool Connect() {
        int proxyFailed = 0;
        return connection->Connect("", "127.0.0.1", server.GetPort(), proxyFailed);
    }
    // Serves the start-up protocol by `config` and connects.
    void ConnectServing(tools::StartupConfig config = {}) {
        server.AddScript(script::StartupScript(std::move(config)));
        ASSERT_TRUE(Connect());
    }
    // A server that answers one request of `code` and waits for the client to close; connected.
    void ConnectAnswering(std::uint32_t code, std::uint32_t reply, Bytes data) {
        // The wait at the end keeps the server's side open until the test has looked at the reply,
        // so the client sees an answer and not a lost connection.
        server.AddScript({script::ExpectGreeting(), script::ExpectRequest(code), script::Reply(reply, std::move(data)),
                          script::WaitClientClose()});
        ASSERT_TRUE(Connect());
    }
    // The requests the server has read, once it has read `count`.
    std::vector<ClientRequest> Requests(std::size_t count) {
        // Requests sent without waiting for a reply may still be on their way when the call
        // returns, hence the polling. It can give up before the count is reached, so the caller
        // checks the size again.
        testsupport::PollUntil([&] { return server.Requests().size() >= count; });
        return server.Requests();
    }

    testsupport::TempDir dir;
    tools::CTestServer server{apptest::ServerCodec()};
    apptest::TestApp app;
    CGameConnection* connection = nullptr;
};

struct VersionCase {
    const char* name;
    std::uint32_t code;
    Bytes data;
    int result;
    std::string text;
    int requiredMajor;
    int requiredMinor;
};

TEST_F(GameConnectionTest, VersionCheckOutcomes) {
    Seat();
    // The client accepts 1.1. A newer server version is reported through the required numbers, and
    // a newer minor one leaves the major at 0. An older server version only yields a text asking
    // the player to wait. The version words alone decide the result: reply 1010 with matching
    // words still passes, though its error text is set. Two words need 8 bytes, so 7 count as no
    // answer.
    const std::vector<VersionCase> cases = {
        {"same", 10, tools::VersionReplyBytes(1, 1), 1, "", 0, 0},
        {"newer minor", 10, tools::VersionReplyBytes(1, 2), 0, "您的游戏程序需要更新。", 0, 2},
        {"newer major", 10, tools::VersionReplyBytes(2, 0), 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 2, 0},
        {"older major", 10, tools::VersionReplyBytes(0, 9), 0, "服务正在更新中，请稍候再试。", 0, 0},
        {"older minor", 10, tools::VersionReplyBytes(1, 0), 0, "服务正在更新中，请稍候再试。", 0, 0},
        {"any reply code", 1010, tools::VersionReplyBytes(1, 1), 1, "请求处理失败。", 0, 0},
        {"no data", 10, {}, 0, "服务器繁忙，请稍候再试。", 0, 0},
        {"shorter than the two words", 10, Bytes{1, 0, 0, 0, 1, 0, 0}, 0, "服务器繁忙，请稍候再试。", 0, 0},
        {"just the two words", 10, Bytes{1, 0, 0, 0, 1, 0, 0, 0}, 1, "", 0, 0},
    };
    for (const VersionCase& c : cases) {
        ConnectAnswering(GR_REQ_CHECK_VERSION, c.code, c.data);
        std::string text;
        int major = 0;
        int minor = 0;
        EXPECT_EQ(connection->CheckVersion(text, major, minor), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(major, c.requiredMajor) << c.name;
        EXPECT_EQ(minor, c.requiredMinor) << c.name;
        // Each case has a script and a connection of its own, so this one must be closed before
        // the next case connects.
        connection->Close();
    }
    // Waits until the queued scripts have run to their end, so the list of requests is complete.
    ASSERT_TRUE(server.WaitDone(5000));
    for (const ClientRequest& request : server.Requests())
        EXPECT_TRUE(request.data.empty() && request.needsReply) << "the version check has no body";
}

TEST_F(GameConnectionTest, ASilentServerTimesTheVersionCheckOutAsBusy) {
    Seat();
    tools::StartupConfig silent;
    // The server takes the connection but does not answer the version request, so only the
    // client's own time limit can end the call.
    silent.version = tools::VersionAnswer::Silence;
    ConnectServing(silent);
    std::string text;
    int major = 0;
    int minor = 0;
    int result = 0;
    std::uint32_t waited = 0;
    const testsupport::LogCapture log;
    {
        // The 15 seconds pass on the fast clock, so the test need not wait them out. The clock is
        // confined to this block and is gone before the results are checked.
        apptest::FastClock fast;
        const std::uint32_t start = fast.Clock().GetTickCount();
        result = connection->CheckVersion(text, major, minor);
        waited = fast.Clock().GetTickCount() - start;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
    EXPECT_GE(waited, 15000u);
    // Below twice the limit, which shows that the request was waited for once and not repeated.
    EXPECT_LT(waited, 30000u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"request 201001 timed out: no reply in 15000 ms"});
}

// Seat makes the connection object but nothing connects it. A call that wants a reply must report
// the lost connection by its code and text, and the heartbeat and the running query return 0.
TEST_F(GameConnectionTest, RequestsWhileDisconnectedFailAtOnce) {
    Seat();
    std::string text;
    RequestReply reply;
    EXPECT_EQ(connection->SendAndWait(text, GR_REQ_GAME_DATA, {}, reply, true), 0);
    EXPECT_EQ(reply.code, GR_ERR_DISCONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_EQ(connection->EnterGame(text), 0);
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_EQ(connection->SendHeartbeat(), 0);
    EXPECT_EQ(connection->IsGameRunning(), 0);
}

TEST_F(GameConnectionTest, WaitsAndReplyTextsByCode) {
    Seat();
    EXPECT_EQ(connection->GetReplyWaitSeconds(GR_REQ_ENTER_GAME), 30);
    EXPECT_EQ(connection->GetReplyWaitSeconds(GR_REQ_CHECK_VERSION), 15);
    EXPECT_EQ(connection->GetReplyWaitSeconds(GR_REQ_LEAVE_RANDOM_TABLE), 5);
    EXPECT_EQ(connection->GetReplyWaitSeconds(GR_REQ_GAME_RUNNING), 5);
    // Codes without a wait of their own get 10 seconds, whether they belong to the framework or to
    // the game.
    EXPECT_EQ(connection->GetReplyWaitSeconds(GR_REQ_GAME_DATA), 10);
    EXPECT_EQ(connection->GetReplyWaitSeconds(401001), 10) << "the game's own codes";
    // A code without a text leaves the caller's string alone, as 10 and 210030 show, so a caller
    // must clear the string itself if an old text would mislead. Several entry failures share one
    // text.
    const std::vector<std::pair<std::uint32_t, std::string>> texts = {
        {1000, "对象不存在。"},
        {1001, "对象已存在。"},
        {1010, "请求处理失败。"},
        {10000, "不支持的请求。"},
        {210008, "用户认证失败。"},
        {210010, "游戏还没有准备好,请稍候再旁观。"},
        {210020, "没有空余的旁观位置。"},
        {210060, "进入游戏失败，请重新开始。"},
        {210070, "进入游戏失败，请重新开始。"},
        {210078, "进入游戏失败，请重新开始。"},
        {10, "kept"},
        {210030, "kept"},
    };
    for (const auto& [code, expected] : texts) {
        std::string text = "kept";
        connection->GetReplyText(text, code);
        EXPECT_EQ(text, expected) << code;
    }
}

TEST_F(GameConnectionTest, EnterBodiesOutsideAndInsideRandomTableRooms) {
    // Bit 6 of the second options word marks a random table room. Entering one sends the same 108
    // bytes as elsewhere, followed by the player's table entry: 244 - 108 = 136 bytes more.
    for (const int optionsB : {0, 1 << 6}) {
        SCOPED_TRACE(optionsB);
        Seat(optionsB);
        ConnectServing();
        std::string text;
        ASSERT_EQ(connection->EnterGame(text), 1) << text;
        connection->Close();
    }
    ASSERT_TRUE(server.WaitDone(5000));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The shared part is checked for both rooms in one loop: six words, then the machine id in a
    // field of 32 bytes at offset 24.
    for (const ClientRequest& enter : requests) {
        EXPECT_EQ(enter.code, GR_REQ_ENTER_GAME);
        EXPECT_EQ(WordAt(enter.data, 0), apptest::kUserId);
        EXPECT_EQ(WordAt(enter.data, 4), 0x21) << "the own record's flags";
        EXPECT_EQ(WordAt(enter.data, 8), 7);
        EXPECT_EQ(WordAt(enter.data, 12), 301);
        EXPECT_EQ(WordAt(enter.data, 16), 5);
        EXPECT_EQ(WordAt(enter.data, 20), apptest::kChair);
        EXPECT_EQ(TextAt(enter.data, 24, 32), app.GetMachineId());
        EXPECT_FALSE(app.GetMachineId().empty());
        EXPECT_EQ(WordAt(enter.data, 56), 0);
        EXPECT_EQ(WordAt(enter.data, 72), 0);
    }
    EXPECT_EQ(requests[0].data.size(), 108u);
    // Must hold before the entry is copied out from behind the first 108 bytes.
    ASSERT_EQ(requests[1].data.size(), 244u);
    TableListEntry entry{};
    std::memcpy(&entry, requests[1].data.data() + 108, sizeof entry);
    EXPECT_EQ(entry.userId, apptest::kUserId);
    EXPECT_EQ(entry.chair, apptest::kChair);
    EXPECT_EQ(entry.score, 1500);
    EXPECT_EQ(FieldText(entry.userName), "自己");
}

TEST_F(GameConnectionTest, EnterRepliesDecideResumingAndTheGameData) {
    // Larger than the game's block, with values that change from byte to byte, so both a wrong
    // offset and a wrong length would show.
    Bytes running(300);
    for (std::size_t i = 0; i < running.size(); ++i)
        running[i] = static_cast<std::uint8_t>(i + 1);
    struct EnterCase {
        const char* name;
        std::uint32_t reply;
        Bytes data;
        int lookOn;
        int result;
        int resuming;
        std::string text;
        std::string logLine;
    };
    // Data in an accepted reply means that a game is already running. It is copied in either case,
    // but only a player resumes; someone looking on gets the data with the resuming flag at 0. A
    // refusal brings the text for its code and exactly one log line.
    const std::vector<EnterCase> cases = {
        {"fresh", GR_ACK_ENTER_OK, {}, 0, 1, 0, ""},
        {"resuming", GR_ACK_ENTER_OK, running, 0, 1, 1, ""},
        {"watching a running game", GR_ACK_ENTER_OK, running, 1, 1, 0, ""},
        {"refused",
         210070,
         {},
         0,
         0,
         0,
         "进入游戏失败，请重新开始。",
         "entry refused: reply 210070 进入游戏失败，请重新开始。"},
        {"no seat to watch",
         210020,
         {},
         1,
         0,
         0,
         "没有空余的旁观位置。",
         "entry refused: reply 210020 没有空余的旁观位置。"},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0, c.lookOn);
        // The app is shared by the cases, so the data of the case before is wiped.
        std::fill(app.gameData.begin(), app.gameData.end(), 0);
        // Neither 0 nor 1, so an accepted entry passes only if it really sets the flag.
        app.SetResumingGame(7);
        ConnectAnswering(GR_REQ_ENTER_GAME, c.reply, c.data);
        std::string text;
        const testsupport::LogCapture log;
        EXPECT_EQ(connection->EnterGame(text), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(log.Lines(), c.logLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logLine});
        // After a refusal the flag is left unchecked.
        if (c.result == 1) {
            EXPECT_EQ(app.IsResumingGame(), c.resuming);
        }
        if (!c.data.empty() && c.result == 1) {
            // The game's block takes what fits and no more.
            EXPECT_TRUE(std::equal(app.gameData.begin(), app.gameData.end(), running.begin()));
        } else {
            EXPECT_TRUE(std::all_of(app.gameData.begin(), app.gameData.end(), [](std::uint8_t b) { return b == 0; }));
        }
        connection->Close();
    }
}

TEST_F(GameConnectionTest, EnteringWithoutTheOwnRecordSendsNothing) {
    Seat();
    *app.GetTables().Chair(apptest::kChair) = PlayerInfo{};
    // The server is connected and ready to answer, so the empty request list at the end can only
    // come from the client's own refusal to send.
    ConnectServing();
    std::string text;
    const testsupport::LogCapture log;
    EXPECT_EQ(connection->EnterGame(text), 0);
    EXPECT_EQ(text, "对象不存在。");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"entry refused: the own player is missing from the table data"});
    connection->Close();
    // Once the connection is closed and the script has ended, nothing can arrive late and the list
    // is final.
    ASSERT_TRUE(server.WaitDone(5000));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(GameConnectionTest, TableRequestsCarryTheHeaderAndTheirBodies) {
    Seat();
    ConnectServing();
    // Another user seated at chair 0, to be called and to leave.
    PlayerInfo& other = *app.GetTables().Chair(0);
    other.userId = 555;
    other.chair = 0;

    std::string text;
    // The order of these calls fixes the indexes used below: start 0, value 1, calls 2 and 3,
    // heartbeat 4, leaves 5 and 6, chats 7 and 8.
    EXPECT_EQ(connection->StartGame(text), 1);
    EXPECT_EQ(connection->SendValue(-3), 1);
    EXPECT_EQ(connection->CallPlayer(555), 1);
    // An id that nobody at the table holds is still sent, with chair -1 in place of a real one.
    EXPECT_EQ(connection->CallPlayer(999), 1);
    EXPECT_EQ(connection->SendHeartbeat(), 1);
    EXPECT_EQ(connection->LeaveTable(555, 0), 1);
    EXPECT_EQ(connection->LeaveTable(apptest::kUserId, apptest::kChair), 1);
    std::string chat;
    for (int i = 0; i < 30; ++i)
        chat += "牌"; // 60 bytes in the file form, then one more character that would cross 61
    chat += "王x";
    EXPECT_EQ(connection->SendChat(chat), 1);
    // Single-byte characters can use the limit in full, so 61 of the 100 arrive.
    EXPECT_EQ(connection->SendChat(std::string(100, 'a')), 1);

    const auto requests = Requests(9);
    ASSERT_EQ(requests.size(), 9u);
    // The four leading words that the start, value, call and chat bodies have in common.
    const auto header = [](const ClientRequest& r) {
        return std::vector<std::int32_t>{WordAt(r.data, 0), WordAt(r.data, 4), WordAt(r.data, 8), WordAt(r.data, 12)};
    };
    const std::vector<std::int32_t> own = {apptest::kUserId, 301, 5, apptest::kChair};
    for (const ClientRequest& r : requests)
        EXPECT_FALSE(r.needsReply) << r.code;

    EXPECT_EQ(requests[0].code, GR_START_GAME);
    EXPECT_EQ(requests[0].data.size(), 32u);
    EXPECT_EQ(header(requests[0]), own);

    EXPECT_EQ(requests[1].code, GR_REQ_SEND_VALUE);
    EXPECT_EQ(requests[1].data.size(), 36u);
    EXPECT_EQ(WordAt(requests[1].data, 16), -3);

    EXPECT_EQ(requests[2].code, GR_CALL_PLAYER);
    EXPECT_EQ(requests[2].data.size(), 40u);
    EXPECT_EQ(header(requests[2]), own);
    EXPECT_EQ(WordAt(requests[2].data, 16), 555);
    EXPECT_EQ(WordAt(requests[2].data, 20), 0);
    EXPECT_EQ(WordAt(requests[3].data, 20), -1) << "nobody holds that id";

    EXPECT_EQ(requests[4].code, GR_REQ_HEARTBEAT);
    EXPECT_EQ(requests[4].data, (Bytes{0xD2, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Words 0 and 12 name the user who leaves and that user's chair, words 24 and 28 the chair and
    // id of the sender. They differ in request 5, where word 16 is 1, and agree in request 6,
    // where it is 0.
    for (int i : {5, 6}) {
        EXPECT_EQ(requests[i].code, GR_REQ_LEAVE_TABLE);
        EXPECT_EQ(requests[i].data.size(), 96u);
        EXPECT_EQ(WordAt(requests[i].data, 4), 301);
        EXPECT_EQ(WordAt(requests[i].data, 8), 5);
        EXPECT_EQ(WordAt(requests[i].data, 20), 5);
        EXPECT_EQ(WordAt(requests[i].data, 24), apptest::kChair);
        EXPECT_EQ(WordAt(requests[i].data, 28), apptest::kUserId);
        EXPECT_EQ(TextAt(requests[i].data, 32, 32), app.GetMachineId());
    }
    EXPECT_EQ(WordAt(requests[5].data, 0), 555);
    EXPECT_EQ(WordAt(requests[5].data, 12), 0);
    EXPECT_EQ(WordAt(requests[5].data, 16), 1) << "another user leaves";
    EXPECT_EQ(WordAt(requests[6].data, 16), 0);

    EXPECT_EQ(requests[7].code, GR_CHAT);
    EXPECT_EQ(requests[7].data.size(), 128u);
    EXPECT_EQ(header(requests[7]), own);
    EXPECT_EQ(TextAt(requests[7].data, 16, 32), app.GetMachineId());
    // Each of the 30 characters takes two bytes in the sent form and three in UTF-8. The next one
    // would need bytes 61 and 62, over the limit of 61, so it is left out whole and the "x" after
    // it is not pulled forward.
    EXPECT_EQ(platform::Cp936ToUtf8(TextAt(requests[7].data, 48, 80)), chat.substr(0, 30 * 3))
        << "cut on a whole character";
    EXPECT_EQ(TextAt(requests[8].data, 48, 80), std::string(61, 'a'));
}

TEST_F(GameConnectionTest, GameRunningAndGameDataReplies) {
    Seat();
    struct QueryCase {
        const char* name;
        std::uint32_t code;
        Bytes data;
        int running;
        std::int32_t optionsA;
    };
    // The reply code alone says whether the game runs. The data only replaces the first options
    // word, and only if a full word arrived: with two bytes the answer is still 1 while the
    // options keep their 4.
    const std::vector<QueryCase> queries = {
        {"running", GR_ACK_GAME_RUNNING, IntBytes(1 << 14), 1, 1 << 14},
        {"not running", GR_ACK_OK, IntBytes(0), 0, 0},
        {"too short to read", GR_ACK_GAME_RUNNING, Bytes{9, 9}, 1, 4},
        {"no data", 77, {}, 0, 4},
    };
    for (const QueryCase& c : queries) {
        SCOPED_TRACE(c.name);
        // A known value that no reply carries, so it is plain whether the options were
        // overwritten.
        app.SetOptionsA(4);
        ConnectAnswering(GR_REQ_GAME_RUNNING, c.code, c.data);
        EXPECT_EQ(connection->IsGameRunning(), c.running);
        EXPECT_EQ(app.GetOptionsA(), c.optionsA);
        connection->Close();
    }

    const Bytes block(264, 0x5A);
    struct DataCase {
        const char* name;
        std::uint32_t code;
        Bytes data;
        int result;
    };
    // The block is stored only for the expected code with data present. Reply 1010 brings the same
    // 264 bytes and they must be ignored.
    const std::vector<DataCase> data = {
        {"game data", GR_ACK_OK, block, 1},
        {"other code", 1010, block, 0},
        {"no data", GR_ACK_OK, {}, 0},
    };
    for (const DataCase& c : data) {
        SCOPED_TRACE(c.name);
        std::fill(app.gameData.begin(), app.gameData.end(), 0);
        ConnectAnswering(GR_REQ_GAME_DATA, c.code, c.data);
        EXPECT_EQ(connection->RequestGameData(), c.result);
        // The last byte of the reply, so a copy that stops early fails.
        EXPECT_EQ(app.gameData[263], c.result ? 0x5A : 0);
        connection->Close();
    }
    ASSERT_TRUE(server.WaitDone(5000));
    for (const ClientRequest& r : server.Requests())
        EXPECT_EQ(r.data.size(), 32u) << r.code;
}

TEST_F(GameConnectionTest, RandomTableLeaveRefusalsKeepThePlayer) {
    Seat(1 << 6);
    struct LeaveCase {
        const char* name;
        std::uint32_t code;
        Bytes data;
        int refused;
        std::string text;
    };
    // A result of 1 means the player must stay. The waiting time is the first word of the data,
    // shown as 0 when the reply has none.
    const std::vector<LeaveCase> cases = {
        {"wait", GR_ACK_WAIT_RANDOM, IntBytes(12), 1, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。"},
        {"wait without data",
         GR_ACK_WAIT_RANDOM,
         {},
         1,
         "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
        {"keep playing",
         GR_ACK_KEEP_PLAYING,
         {},
         1,
         "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
        {"allowed", GR_ACK_OK, {}, 0, ""},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectAnswering(GR_REQ_LEAVE_RANDOM_TABLE, c.code, c.data);
        // Old text that must be gone afterwards, even when leaving is allowed and there is nothing
        // to say.
        std::string text = "stale";
        EXPECT_EQ(connection->LeaveRandomTable(text, apptest::kUserId, apptest::kChair), c.refused);
        EXPECT_EQ(text, c.text);
        connection->Close();
    }
    std::string text = "stale";
    // With no server to ask, the answer is 0 at once, so a lost connection cannot hold the player
    // at the table.
    EXPECT_EQ(connection->LeaveRandomTable(text, apptest::kUserId, apptest::kChair), 0) << "disconnected: may leave";
    EXPECT_EQ(text, "");
    ASSERT_TRUE(server.WaitDone(5000));
    for (const ClientRequest& r : server.Requests()) {
        EXPECT_TRUE(r.needsReply);
        EXPECT_EQ(r.data.size(), 96u);
    }
}

TEST_F(GameConnectionTest, ProxySettingsComeFromTheLobbyIni) {
    Seat();
    // The host is longer than the 31 characters kept, and no port is given, so the default of 1080
    // applies.
    const std::string ini = dir.Write("VudaRize.ini", "[PROXY]\nNeed=1\nSock=4\nHost=" + std::string(40, 'p') +
                                                          "\nUser=alice\npwd=s3cret\n");
    connection->LoadProxySettings(ini);
    const ProxyConfig& proxy = connection->GetProxyConfig();
    EXPECT_EQ(proxy.need, 1);
    EXPECT_EQ(proxy.port, 1080);
    EXPECT_EQ(proxy.type, 4);
    EXPECT_EQ(proxy.host, std::string(31, 'p'));
    EXPECT_EQ(proxy.user, "alice");
    EXPECT_EQ(proxy.password, "s3cret");
    EXPECT_EQ(connection->GetProxyHost(), std::string(31, 'p'));

    // Loading again replaces the settings: with no file to read, the proxy is off and the type is
    // back at its default of 3, not the 4 from before.
    connection->LoadProxySettings(dir.File("missing.ini"));
    EXPECT_EQ(connection->GetProxyConfig().need, 0);
    EXPECT_EQ(connection->GetProxyConfig().type, 3);
}

} // namespace
