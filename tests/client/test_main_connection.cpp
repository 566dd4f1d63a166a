// The game's requests against the test server: each body at the offsets the server reads, who acts for
// whom, and what the senders make of the replies, refused, short and garbled ones included.

#include "client/MainConnection.h"
#include "framework/GameApp.h"
#include "net/CodecFlags.h"
#include "net/PacketKey.h"
#include "platform/core/Cp936.h"
#include "rules/GameRecords.h"
#include "rules/PatternTypes.h"
#include "tests/support/PollUntil.h"
#include "tests/support/QtApplicationEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WireWords.h"
#include "tools/testserver/core/GameProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

KMQT_QT_APPLICATION_ENVIRONMENT("tests_client");

using namespace client;
using testsupport::TextAt;
using testsupport::WordAt;
using testsupport::Words;
using tools::Bytes;
using tools::ClientRequest;
using tools::ServerAnswer;

namespace {

// Seat writes these four numbers into the command line, and ExpectOwnHeader looks for them in the
// requests.
constexpr std::int32_t kUserId = 1234;
constexpr std::int32_t kRoom = 301;
constexpr std::int32_t kTable = 5;
constexpr std::int32_t kChair = 2;

// A rejection: 16 bytes the client skips, the count, then `ids`.
Bytes Rejection(std::int32_t count, std::vector<std::int32_t> ids) {
    // 20 bytes are the 16 skipped ones and the 4 of the count. The count is written as given and
    // not taken from `ids`, so a test can announce more than it sends: Rejection(5, {9, 22}) makes
    // 28 bytes that claim five ids.
    Bytes bytes(20 + 4 * ids.size(), 0);
    std::memcpy(bytes.data() + 16, &count, 4);
    if (!ids.empty())
        std::memcpy(bytes.data() + 20, ids.data(), 4 * ids.size());
    return bytes;
}

// The places behind `ids` stay at kNoCard, so Hand({}) is an empty hand. std::copy checks no
// bounds, so `ids` must not be longer than the list.
rules::HandList Hand(std::initializer_list<int> ids) {
    rules::HandList list;
    list.fill(rules::kNoCard);
    std::copy(ids.begin(), ids.end(), list.begin());
    return list;
}

// A game application with no window: it has the connection and a plain buffer where the game would
// have the record its table reads.
class ConnectionApp final : public framework::CGameApp {
public:
    ConnectionApp() : CGameApp("kmqt", 21430, 1, 1), connection(*this) {}
    // The connection is closed while the whole object still stands. Later, during the base class's
    // destruction, the overrides below would no longer answer.
    ~ConnectionApp() override { connection.Close(); }
    framework::CGameConnection* GetConnection() override { return &connection; }
    std::span<std::uint8_t> GetGameDataBuffer() override { return gameData; }

    // Declared before the connection, so it is built earlier and outlives it. RequestGameData
    // writes into it.
    std::vector<std::uint8_t> gameData = std::vector<std::uint8_t>(sizeof(rules::GameData), 0);
    CMainConnection connection;
};

// Each test gets its own folder, server and connected application. A test queues replies with
// Answer, calls a sender and then looks at what the server read through Requests. The reply has to
// be queued before the call, because the sender waits for it inside the call.
class MainConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SystemDir points at the test's own folder, where hwmc.ini is written, so the result does
        // not depend on the computer the test runs on.
        dir.Write("kmqt.ini", "[PLATFORM]\nSystemDir=" + dir.Path() + "\n");
        dir.Write("hwmc.ini", "[SYSTEM]\nUniqueID=feedface\n");
        // Seat puts the server's port into the record, so the server must be started first.
        ASSERT_TRUE(server.Start());
        app.SetAppDir(dir.Path());
        Seat(0);
        // The players at the other two chairs.
        for (const auto& [chair, userId] : {std::pair{0, 555}, std::pair{1, 777}}) {
            // Requests for these chairs must carry the ids 555 and 777, and SendLeaveReply finds a
            // requester's chair by them.
            framework::PlayerInfo& other = *app.GetTables().Chair(chair);
            other.userId = userId;
            other.chair = chair;
        }
        // Key and script are both in place before Connect, because the server's script begins with
        // the client's greeting.
        connection().SetCipherKey();
        server.AddScript(Script());
        int proxyFailed = 0;
        ASSERT_TRUE(connection().Connect("", "127.0.0.1", server.GetPort(), proxyFailed));
    }
    void TearDown() override {
        // The client goes before the server, so that no request is left under way when the
        // failures are counted.
        connection().Close();
        server.Stop();
        // The text behind << is worked out only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }

    // Answers requests that need one from the queue, in order; the rest are only recorded.
    virtual tools::ServerScript Script() {
        return {tools::script::ExpectGreeting(),
                tools::script::Handle([this](const ClientRequest& request) -> std::optional<ServerAnswer> {
                    std::lock_guard guard(answersLock);
                    // A request that awaits nothing must not take an answer from the queue, or the
                    // answers would slip by one and reach the wrong sender.
                    if (!request.needsReply || answers.empty())
                        return std::nullopt;
                    ServerAnswer answer = std::move(answers.front());
                    answers.pop_front();
                    return answer;
                })};
    }
    // May be called again while connected, which is how a test turns the player into an onlooker:
    // the flag goes into the record and is parsed anew.
    void Seat(int lookOn) {
        const std::string record = "7|127.0.0.1|" + std::to_string(kRoom) + "|4711|99|" + std::to_string(kUserId) +
                                   "|" + std::to_string(kTable) + "|" + std::to_string(kChair) + "|" +
                                   std::to_string(lookOn) + "|0|Table five|" + std::to_string(server.GetPort()) +
                                   "|4|0|8";
        app.SetCommandLine(record);
        ASSERT_TRUE(app.ParseCommandLine());
        // SetUp does not enter the game, so nothing has told the application who sits at its own
        // chair, and that is filled in by hand.
        framework::PlayerInfo& own = *app.GetTables().Chair(kChair);
        own.userId = kUserId;
        own.chair = kChair;
    }
    CMainConnection& connection() { return app.connection; }
    void Answer(std::uint32_t code, Bytes data = {}) {
        std::lock_guard guard(answersLock);
        answers.push_back({code, std::move(data)});
    }
    // The requests the server has read, once it has read `count`.
    std::vector<ClientRequest> Requests(std::size_t count) {
        // Senders that await no reply return before the server has read anything, hence the wait.
        // If the time runs out, whatever has arrived is returned, so callers check the size before
        // they index.
        testsupport::PollUntil([&] { return server.Requests().size() >= count; });
        return server.Requests();
    }
    // The header of a table request: the own user, room, table and chair.
    static void ExpectOwnHeader(const ClientRequest& r) {
        EXPECT_EQ(WordAt(r.data, 0), kUserId) << r.code;
        EXPECT_EQ(WordAt(r.data, 4), kRoom) << r.code;
        EXPECT_EQ(WordAt(r.data, 8), kTable) << r.code;
        EXPECT_EQ(WordAt(r.data, 12), kChair) << r.code;
    }
    // The part of an action record that names the sender.
    void ExpectSender(const ClientRequest& r) {
        // The words at 0, 12, 16 and 80 are left to the tests, because they depend on whom the
        // action is for and on the cards. The ones here are the same for an own action and for one
        // on behalf of another chair.
        EXPECT_EQ(WordAt(r.data, 4), kRoom);
        EXPECT_EQ(WordAt(r.data, 8), kTable);
        EXPECT_EQ(WordAt(r.data, 20), kTable);
        EXPECT_EQ(WordAt(r.data, 24), kChair);
        EXPECT_EQ(WordAt(r.data, 28), kUserId);
        EXPECT_EQ(TextAt(r.data, 32, 48), app.GetMachineId());
        // The machine id has 48 bytes, from 32 to 79, and what the text leaves over must be zero,
        // so that no stray memory goes out.
        EXPECT_TRUE(std::all_of(r.data.begin() + 32 + app.GetMachineId().size(), r.data.begin() + 80,
                                [](std::uint8_t b) { return b == 0; }));
        // Bytes 84 to 95 stay zero. The four before them, at 80, hold the pattern of the cards.
        EXPECT_TRUE(std::all_of(r.data.begin() + 84, r.data.begin() + 96, [](std::uint8_t b) { return b == 0; }));
    }

    testsupport::TempDir dir;
    tools::CTestServer server{
        net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0}};
    ConnectionApp app;
    // Guards `answers`, which the test fills while the server's script takes replies from it.
    std::mutex answersLock;
    std::deque<ServerAnswer> answers;
};

TEST_F(MainConnectionTest, OwnPlaysCarryTheCardsAndTheirPattern) {
    // With 13 cards to a suit, ids 5 and 18 have the same face and make a pair. In the straight,
    // 18 has face 5 and 33 has face 7 (33 - 26), which gives 4, 5, 6, 7, 8. Ids 5 and 7 form no
    // pattern and are sent nevertheless: the client leaves the refusal to the server.
    struct PlayCase {
        const char* name;
        rules::HandList cards;
        // The ids as they must go out: in the order of selection, with the gaps closed. {5, -1,
        // 18} goes out as {5, 18}.
        std::vector<std::int32_t> sent;
        std::int32_t type;
    };
    // 3 of diamonds is id 0, faces rise by one per id within a suit.
    const std::vector<PlayCase> cases = {
        {"single", Hand({5}), {5}, rules::PT_SINGLE},
        {"pair in selection order", Hand({18, 5}), {18, 5}, rules::PT_PAIR},
        {"straight", Hand({4, 18, 6, 33, 8}), {4, 18, 6, 33, 8}, rules::PT_STRAIGHT},
        {"padding in between", Hand({5, -1, 18}), {5, 18}, rules::PT_PAIR},
        {"no pattern", Hand({5, 7}), {5, 7}, rules::PT_NONE},
    };
    for (const PlayCase& c : cases) {
        // One reply for each play: the turn goes to chair 0 without a free lead. Without it the
        // sender would have nothing to wait for and could not return 1.
        Answer(GR_ACK_OK, Words({0, 0}));
        rules::HandList rejected = Hand({});
        int next = -1;
        int freeLead = 0;
        EXPECT_EQ(connection().SendPlayCards(c.cards, rejected, next, freeLead), 1) << c.name;
    }
    const auto requests = Requests(cases.size());
    ASSERT_EQ(requests.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ClientRequest& r = requests[i];
        EXPECT_EQ(r.code, GR_REQ_PLAY_CARDS);
        EXPECT_TRUE(r.needsReply);
        // The fixed part takes 104 bytes and each card 4, so a pair makes 112 and the straight
        // 124. The body is not filled up to a whole hand.
        ASSERT_EQ(r.data.size(), 104 + 4 * cases[i].sent.size());
        EXPECT_EQ(WordAt(r.data, 0), kUserId);
        EXPECT_EQ(WordAt(r.data, 12), kChair);
        EXPECT_EQ(WordAt(r.data, 16), 0) << "the own action";
        ExpectSender(r);
        EXPECT_EQ(WordAt(r.data, 80), cases[i].type);
        EXPECT_EQ(WordAt(r.data, 96), 0);
        EXPECT_EQ(WordAt(r.data, 100), static_cast<std::int32_t>(cases[i].sent.size()));
        for (std::size_t k = 0; k < cases[i].sent.size(); ++k)
            EXPECT_EQ(WordAt(r.data, 104 + 4 * k), cases[i].sent[k]);
    }
}

TEST_F(MainConnectionTest, PlayRepliesMoveTheTurnOrNameTheCardsWanted) {
    struct ReplyCase {
        const char* name;
        // A reply that moves the turn holds two words, the next chair and the free lead. Both must
        // be there and the chair must be 0, 1 or 2, or the result is 0 and neither output is
        // touched; words after the second are ignored.
        std::uint32_t code;
        Bytes data;
        int result;
        int next;
        int freeLead;
        // Taken from a rejection, up to the smallest of the count, the ids that are there and the
        // places in a hand. A count of 5 with ids 9 and 22 gives those two, and a count of -4
        // gives none.
        rules::HandList rejected;
    };
    // Twenty ids are more than a hand holds. The first 13 must be kept and the rest dropped,
    // without writing beyond the list.
    std::vector<std::int32_t> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[static_cast<std::size_t>(i)] = i + 1;
    const std::vector<ReplyCase> cases = {
        {"accepted", GR_ACK_OK, Words({0, 1}), 1, 0, 1, Hand({})},
        {"accepted, more than the turn", GR_ACK_OK, Words({1, 0, 99}), 1, 1, 0, Hand({})},
        {"accepted without data", GR_ACK_OK, {}, 0, -1, 7, Hand({})},
        {"accepted, the turn cut short", GR_ACK_OK, Words({1}), 0, -1, 7, Hand({})},
        {"accepted, no chair of the table", GR_ACK_OK, Words({3, 0}), 0, -1, 7, Hand({})},
        {"accepted, a negative chair", GR_ACK_OK, Words({-1, 0}), 0, -1, 7, Hand({})},
        {"rejected with cards", GR_ACK_PLAY_REJECTED, Rejection(2, {9, 22}), 0, -1, 7, Hand({9, 22})},
        {"rejected with twenty cards", GR_ACK_PLAY_REJECTED, Rejection(20, twenty), 0, -1, 7,
         Hand({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        {"rejected with none", GR_ACK_PLAY_REJECTED, Rejection(0, {}), 0, -1, 7, Hand({})},
        {"rejected, fewer ids than counted", GR_ACK_PLAY_REJECTED, Rejection(5, {9, 22}), 0, -1, 7, Hand({9, 22})},
        {"rejected, a negative count", GR_ACK_PLAY_REJECTED, Rejection(-4, {9}), 0, -1, 7, Hand({})},
        {"rejected without a count", GR_ACK_PLAY_REJECTED, Bytes(16, 0), 0, -1, 7, Hand({})},
        {"refused otherwise", 1010, Words({0, 1}), 0, -1, 7, Hand({})},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.code, c.data);
        rules::HandList rejected = Hand({});
        int next = -1;
        // No reply in the table carries a 7, so finding it afterwards shows that freeLead was left
        // alone.
        int freeLead = 7;
        EXPECT_EQ(connection().SendPlayCards(Hand({5}), rejected, next, freeLead), c.result);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(freeLead, c.freeLead);
        EXPECT_EQ(rejected, c.rejected);
    }
}

TEST_F(MainConnectionTest, OwnPassesSendTheShortRecordAndReadTheTurn) {
    // The replies are used in this order by three passes: accepted, rejected, and accepted without
    // the turn. The last two have to look the same to the caller.
    Answer(GR_ACK_OK, Words({1, 1}));
    Answer(GR_ACK_PLAY_REJECTED, Rejection(1, {5}));
    Answer(GR_ACK_OK, {});
    int next = -1;
    int freeLead = 0;
    EXPECT_EQ(connection().SendPass(next, freeLead), 1);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(freeLead, 1);
    for (int i = 0; i < 2; ++i) {
        // The first pass set it to 1, so it goes back to -1 to show that a failed pass does not
        // write it.
        next = -1;
        EXPECT_EQ(connection().SendPass(next, freeLead), 0);
        EXPECT_EQ(next, -1);
    }
    const auto requests = Requests(3);
    ASSERT_EQ(requests.size(), 3u);
    const ClientRequest& pass = requests[0];
    EXPECT_EQ(pass.code, GR_REQ_PASS);
    EXPECT_TRUE(pass.needsReply);
    // A pass ends at 96 bytes, just where a play goes on with one more word and the number of
    // cards.
    ASSERT_EQ(pass.data.size(), 96u);
    EXPECT_EQ(WordAt(pass.data, 0), kUserId);
    EXPECT_EQ(WordAt(pass.data, 12), kChair);
    EXPECT_EQ(WordAt(pass.data, 16), 0);
    EXPECT_EQ(WordAt(pass.data, 80), 0);
    ExpectSender(pass);
}

TEST_F(MainConnectionTest, ActingForAnotherChairNamesThatChairAndAwaitsNothing) {
    connection().SendPassForChair(0);
    connection().SendPlayForChair(1);
    // With -1 there is no chair to act for. This call stands before the one for chair 0, so a
    // request sent by mistake would arrive ahead of it and show in the order below.
    connection().SendOfflineTimeout(-1);
    connection().SendOfflineTimeout(0);
    const auto requests = Requests(3);
    ASSERT_EQ(requests.size(), 3u) << "no chair waited for, no time-out sent";
    const std::vector<std::tuple<std::uint32_t, std::size_t, std::int32_t, std::int32_t>> expected = {
        {GR_REQ_PASS, 96, 0, 555},
        {GR_REQ_PLAY_CARDS, 104, 1, 777},
        {GR_REQ_OFFLINE_TIMEOUT, 96, 0, 555},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [code, size, chair, userId] = expected[i];
        const ClientRequest& r = requests[i];
        SCOPED_TRACE(code);
        EXPECT_EQ(r.code, code);
        EXPECT_FALSE(r.needsReply);
        ASSERT_EQ(r.data.size(), size);
        EXPECT_EQ(WordAt(r.data, 0), userId) << "the acting chair's user";
        EXPECT_EQ(WordAt(r.data, 12), chair);
        // 1 marks an action for another chair, where an own play or pass has 0.
        EXPECT_EQ(WordAt(r.data, 16), 1);
        EXPECT_EQ(WordAt(r.data, 80), 0) << "no cards, no pattern";
        // The sender's part still names the own seat. For the first request the words at 0 and 12
        // say user 555 at chair 0, while those at 24 and 28 say chair 2 and user 1234, so the
        // server can tell the two apart.
        ExpectSender(r);
    }
    // A play for another chair carries a card count of 0 and ends right behind it, at 104 bytes.
    EXPECT_EQ(WordAt(requests[1].data, 100), 0);
}

TEST_F(MainConnectionTest, TableRequestsCarryTheHeaderAndTheirWords) {
    framework::TableRequest start{};
    start.header = {kUserId, kRoom, kTable, kChair};
    start.zero[3] = 0x7F; // the caller's body goes out as it stands
    std::string text = "stale";
    EXPECT_EQ(connection().SendStartGame(text, start), 1);
    // The choices are out of numerical order, so the bodies below show that each value is sent as
    // given and in its turn.
    for (const int choice : {1, 2, 0})
        EXPECT_EQ(connection().SendBankerChoice(choice), 1);
    EXPECT_EQ(connection().RequestOwnCards(), 1);
    EXPECT_EQ(connection().SendLookCards(), 1);
    EXPECT_EQ(connection().SendLookPermit(888, 1), 1);
    EXPECT_EQ(connection().SendLookPermit(889, 0), 1);
    EXPECT_EQ(connection().SendLeaveReply(555, 42, kLeaveAnswerReceived), 1);
    EXPECT_EQ(connection().SendLeaveReply(999, 43, kLeaveAnswerRefuse), 1);

    const auto requests = Requests(10);
    ASSERT_EQ(requests.size(), 10u);
    // None of the ten awaits a reply, so a result of 1 means that the request went out and not
    // that the server agreed to it.
    for (const ClientRequest& r : requests) {
        EXPECT_FALSE(r.needsReply) << r.code;
        ExpectOwnHeader(r);
    }
    EXPECT_EQ(requests[0].code, GR_START_GAME);
    EXPECT_EQ(requests[0].data, Bytes(framework::BytesOf(start).begin(), framework::BytesOf(start).end()));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(requests[i].code, GR_REQ_BANKER_CHOICE);
        EXPECT_EQ(requests[i].data.size(), 20u);
    }
    EXPECT_EQ(WordAt(requests[1].data, 16), 1);
    EXPECT_EQ(WordAt(requests[2].data, 16), 2);
    EXPECT_EQ(WordAt(requests[3].data, 16), 0);
    EXPECT_EQ(requests[4].code, GR_REQ_OWN_CARDS);
    EXPECT_EQ(requests[4].data.size(), 20u);
    EXPECT_EQ(WordAt(requests[4].data, 16), 0);
    EXPECT_EQ(requests[5].code, GR_LOOK_CARDS);
    // The whole body is compared, so the 16 bytes behind the header must be zero and not
    // leftovers.
    EXPECT_EQ(requests[5].data, [] {
        Bytes expected = Words({kUserId, kRoom, kTable, kChair});
        expected.resize(32, 0);
        return expected;
    }());
    for (int i : {6, 7}) {
        EXPECT_EQ(requests[i].code, GR_REQ_LOOK_PERMIT);
        EXPECT_EQ(requests[i].data.size(), 40u);
    }
    EXPECT_EQ(WordAt(requests[6].data, 16), 888);
    EXPECT_EQ(WordAt(requests[6].data, 20), 1);
    EXPECT_EQ(WordAt(requests[7].data, 16), 889);
    EXPECT_EQ(WordAt(requests[7].data, 20), 0);
    for (int i : {8, 9}) {
        EXPECT_EQ(requests[i].code, GR_REQ_LEAVE_REPLY);
        EXPECT_EQ(requests[i].data.size(), 48u);
    }
    // The four words are the requester's user id, his chair, the number the caller passed and the
    // answer. User 555 sits at chair 0; user 999 sits nowhere and gets chair -1, but his answer is
    // sent all the same.
    EXPECT_EQ(Bytes(requests[8].data.begin() + 16, requests[8].data.begin() + 32), Words({555, 0, 42, 2}));
    EXPECT_EQ(Bytes(requests[9].data.begin() + 16, requests[9].data.begin() + 32), Words({999, -1, 43, 0}))
        << "a requester who is not at the table";
}

TEST_F(MainConnectionTest, OnlookersHaveNoBankerChoice) {
    // The same connection now belongs to an onlooker; nothing but the parsed record has changed.
    Seat(1);
    // The result is 1 although nothing is sent, so the caller does not take the silence for a
    // failure. The look request after it acts as a marker: a banker choice that had gone out would
    // stand before it in the list.
    EXPECT_EQ(connection().SendBankerChoice(1), 1);
    EXPECT_EQ(connection().SendLookCards(), 1);
    const auto requests = Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, GR_LOOK_CARDS);
}

TEST_F(MainConnectionTest, LeaveRequestsSendTheReasonAndSucceedOnlyWhenAccepted) {
    std::string reason;
    for (int i = 0; i < 130; ++i)
        reason += "走"; // 260 bytes in the file form: cut at 255 on a whole character
    // One acceptance and two other codes. Unlike a play, an accepted leave needs no data in the
    // reply, and any of the other two codes makes the result 0.
    Answer(GR_ACK_OK);
    Answer(1010);
    Answer(GR_ACK_PLAY_REJECTED);
    EXPECT_EQ(connection().SendLeaveRequest("家里有事"), 1);
    EXPECT_EQ(connection().SendLeaveRequest(reason), 0);
    EXPECT_EQ(connection().SendLeaveRequest(""), 0);
    const auto requests = Requests(3);
    ASSERT_EQ(requests.size(), 3u);
    for (const ClientRequest& r : requests) {
        EXPECT_EQ(r.code, GR_REQ_LEAVE);
        EXPECT_TRUE(r.needsReply);
        ASSERT_EQ(r.data.size(), 276u);
        ExpectOwnHeader(r);
        EXPECT_EQ(WordAt(r.data, 16), 0);
    }
    EXPECT_EQ(platform::Cp936ToUtf8(TextAt(requests[0].data, 20, 256)), "家里有事");
    // 127 characters of two bytes make 254, and a 128th would need 256, one more than fits, so it
    // is dropped whole. In UTF-8 the same characters take three bytes each, hence 127 * 3.
    EXPECT_EQ(platform::Cp936ToUtf8(TextAt(requests[1].data, 20, 256)), reason.substr(0, 127 * 3));
    // The text field runs from 20 to 275, and its last byte stays zero, so even the longest reason
    // has an end.
    EXPECT_EQ(requests[1].data[275], 0);
}

TEST_F(MainConnectionTest, GameDataIsStoredOnlyAsAWholeBlockAndTheLogTellsOfEachResynchronisation) {
    // Eight bytes more than the record, 272 in all. The bytes count upwards, so a copy that began
    // at the wrong place would not match.
    Bytes block(sizeof(rules::GameData) + 8);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i + 1);
    struct DataCase {
        const char* name;
        std::uint32_t code;
        Bytes data;
        int result;
        std::string failure; // the log's second line
    };
    // The right code with too few bytes fails just as a wrong code with enough bytes does. The log
    // gives code and size, so the two can be told apart; the 10 in the text is GR_ACK_OK.
    const std::vector<DataCase> cases = {
        {"a block and more", GR_ACK_OK, block, 1, ""},
        {"half a block", GR_ACK_OK, Bytes(block.begin(), block.begin() + 100), 0, "reply 10 with 100 bytes"},
        {"no data", GR_ACK_OK, {}, 0, "reply 10 with 0 bytes"},
        {"refused", 1010, block, 0, "reply 1010 with 272 bytes"},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row fills the buffer, so it is emptied each time; otherwise old data would
        // hide whether a failed reply had written anything.
        std::fill(app.gameData.begin(), app.gameData.end(), 0);
        Answer(c.code, c.data);
        const testsupport::LogCapture log;
        EXPECT_EQ(connection().RequestGameData(), c.result);
        // This line is logged for each request, before it is known whether the reply is any good.
        std::vector<std::string> lines{"resynchronising the table with the server's game data"};
        if (!c.failure.empty())
            lines.push_back("resynchronisation failed: " + c.failure);
        EXPECT_EQ(log.Lines(), lines);
        if (c.result == 1) {
            EXPECT_TRUE(std::equal(app.gameData.begin(), app.gameData.end(), block.begin()));
        } else {
            // A short reply must not be copied in part, not even the 100 bytes that did arrive, or
            // the table would mix two states of the game.
            EXPECT_TRUE(std::all_of(app.gameData.begin(), app.gameData.end(), [](std::uint8_t b) { return b == 0; }));
        }
    }
    for (const ClientRequest& r : Requests(cases.size())) {
        EXPECT_EQ(r.code, GR_REQ_GAME_DATA);
        EXPECT_TRUE(r.needsReply);
        EXPECT_EQ(r.data.size(), 32u);
        ExpectOwnHeader(r);
    }
}

TEST_F(MainConnectionTest, ReplyWaitsAndDisconnectedSenders) {
    // The game sets ten seconds for its own requests that await a reply; codes it does not know
    // keep the framework's waits, as the last two show.
    EXPECT_EQ(connection().GetReplyWaitSeconds(GR_REQ_PLAY_CARDS), 10);
    EXPECT_EQ(connection().GetReplyWaitSeconds(GR_REQ_PASS), 10);
    EXPECT_EQ(connection().GetReplyWaitSeconds(GR_REQ_LEAVE), 10);
    EXPECT_EQ(connection().GetReplyWaitSeconds(GR_REQ_GAME_DATA), 10);
    EXPECT_EQ(connection().GetReplyWaitSeconds(framework::GR_REQ_ENTER_GAME), 30) << "the framework's stay";
    EXPECT_EQ(connection().GetReplyWaitSeconds(framework::GR_REQ_GAME_RUNNING), 5);

    // After this, senders have to fail at once with 0 and leave their outputs alone. SendStartGame
    // is the one here that also explains itself in a text.
    connection().Close();
    rules::HandList rejected = Hand({});
    int next = -1;
    int freeLead = 3;
    EXPECT_EQ(connection().SendPlayCards(Hand({5}), rejected, next, freeLead), 0);
    EXPECT_EQ(connection().SendPass(next, freeLead), 0);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(freeLead, 3);
    std::string text;
    EXPECT_EQ(connection().SendStartGame(text, framework::TableRequest{}), 0);
    EXPECT_EQ(text, "与服务器连接断开。") << "the start button shows it";
    EXPECT_EQ(connection().SendLookCards(), 0);
    EXPECT_EQ(connection().RequestGameData(), 0);
}

// The same requests against the server's card table, which reads them as the client means them: robots
// take the other chairs, and the table's replies steer the client's turns through a whole hand.
class MainConnectionAtTableTest : public MainConnectionTest {
protected:
    // SetUp calls this once the fixture is fully built, so the override is in force and `host`
    // exists. The queue behind Answer is not used in these tests. `host` is destroyed before the
    // base class's server, which TearDown has stopped by then.
    tools::ServerScript Script() override { return tools::script::GameTableScript(host); }
    // This seed deals the diamond four to the own chair: the client leads the hand.
    tools::CGameTableHost host{[] {
        tools::GameTableConfig config;
        config.seed = 11;
        return config;
    }()};
};

TEST_F(MainConnectionAtTableTest, AHandPlayedThroughTheGameRequests) {
    std::string text;
    ASSERT_EQ(connection().EnterGame(text), 1) << text;
    framework::TableRequest start{};
    start.header = {kUserId, kRoom, kTable, kChair};
    ASSERT_EQ(connection().SendStartGame(text, start), 1);
    // SendStartGame returns once the request is out, so the cards may not have been dealt yet; the
    // game data is requested after the table reports that it plays.
    ASSERT_TRUE(testsupport::PollUntil([&] { return host.IsPlaying(); }));

    ASSERT_EQ(connection().RequestGameData(), 1);
    std::vector<int> own(13);
    // The own hand is 13 words of 4 bytes at offset 124 of the record, so it ends at 176, inside
    // its 264 bytes.
    std::memcpy(own.data(), app.gameData.data() + 124, 13 * 4);
    EXPECT_EQ(own, host.GetHeldCards(kChair)) << "the own cards as the table holds them";

    ASSERT_NE(std::find(own.begin(), own.end(), rules::CARD_DIAMOND_4), own.end()) << "pick another seed";
    bool rejectionSeen = false;
    bool refusedPassSeen = false;
    // The limit makes a table that no longer moves end in a failed check below and not in an
    // endless loop. A turn spent waiting counts as a move as well.
    for (int moves = 0; moves < 100 && host.GetHandsPlayed() == 0; ++moves) {
        // Every robot move is made before the table lets go of the client's request.
        if (host.GetCurrentChair() != kChair) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const std::vector<int> held = host.GetHeldCards(kChair);
        int next = -1;
        int freeLead = 7;
        // Each turn starts with a pass. If it is accepted, the turn has moved on and nothing more
        // is to be done; if it is refused, the lead is free and a card has to be played in the
        // same turn.
        if (connection().SendPass(next, freeLead) == 1) {
            EXPECT_GE(next, 0);
            EXPECT_LT(next, 3);
            continue;
        }
        // A pass on a free lead is refused and leaves the turn as it was.
        EXPECT_EQ(next, -1);
        EXPECT_EQ(freeLead, 7);
        refusedPassSeen = true;
        rules::HandList play = Hand({});
        // The diamond four leaves the hand with the first lead, so as long as it is held, no lead
        // has been made by this client.
        const bool firstLead = std::find(held.begin(), held.end(), rules::CARD_DIAMOND_4) != held.end();
        // A wrong card can be tried only when there is another one beside the diamond four.
        if (firstLead && held.size() > 1) {
            // The first lead must show the diamond four: the table names it instead of a wrong card.
            play[0] = held.back() == rules::CARD_DIAMOND_4 ? held.front() : held.back();
            rules::HandList wanted = Hand({});
            EXPECT_EQ(connection().SendPlayCards(play, wanted, next, freeLead), 0);
            EXPECT_EQ(next, -1);
            EXPECT_EQ(wanted, Hand({rules::CARD_DIAMOND_4}));
            rejectionSeen = true;
            // The list from the rejection has the form that SendPlayCards takes, so the card the
            // table asks for is played just as it came back.
            play = wanted;
        } else {
            // On a free lead there is nothing to beat, so a single card of any face will do.
            play[0] = held.front();
        }
        rules::HandList rejected = Hand({});
        // A refusal here would leave the turn where it is and repeat the same play until the
        // limit, so the test stops at once and names the card.
        ASSERT_EQ(connection().SendPlayCards(play, rejected, next, freeLead), 1) << play[0];
        EXPECT_NE(next, kChair);
        EXPECT_EQ(freeLead, 0) << "a single must be beaten";
        EXPECT_EQ(rejected, Hand({}));
    }
    EXPECT_EQ(host.GetHandsPlayed(), 1) << "the hand ended";
    EXPECT_TRUE(refusedPassSeen);
    EXPECT_TRUE(rejectionSeen);
}

} // namespace
