// The real client against a server that sends what no honest server would, once the client has entered:
// for every case the client stays up, its log tells what happened in one line, and either the connection
// goes on (a chat push sent afterwards is still handled) or the client ends it and, once the player has
// answered the box about the lost connection, leaves with its report to the lobby.

#include "support_table_run.h"

#include "client/MainNotifyRecords.h"
#include "framework/RequestRecords.h"
#include "net/Endian.h"
#include "net/PacketKey.h"
#include "net/WireFrame.h"
#include "platform/core/Cp936.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::DriverLink;
using tools::Bytes;
using tools::CServerSession;

constexpr std::int32_t kOwnUser = 1001;
constexpr std::int32_t kLaterChatUser = 1003;
constexpr std::uint32_t kUnknownCode = 123456;

net::CodecSettings Codec(std::uint32_t compression = 0) {
    return net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, compression};
}

Bytes Words(std::initializer_list<std::int32_t> words, std::size_t size = 0) {
    Bytes bytes(std::max(size, 4 * words.size()), 0);
    std::size_t at = 0;
    for (const std::int32_t word : words) {
        net::StoreLe32(bytes.data() + at, static_cast<std::uint32_t>(word));
        at += 4;
    }
    return bytes;
}

Bytes Chat(std::int32_t sender, const std::string& utf8) {
    framework::ChatRecord record{};
    record.header.userId = sender;
    const std::string cp936 = platform::Utf8ToCp936(utf8);
    std::memcpy(record.text, cp936.data(), std::min(cp936.size(), sizeof record.text - 1));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

// A play by chair 0 handing the turn to chair 2, with these cards.
Bytes Play(std::initializer_list<std::int32_t> cards) {
    Bytes bytes = Words({0, 0, 2, 0, 0, 10}, 34 * 4);
    net::StoreLe32(bytes.data() + 80, static_cast<std::uint32_t>(cards.size()));
    std::size_t at = 84;
    for (const std::int32_t id : cards) {
        net::StoreLe32(bytes.data() + at, static_cast<std::uint32_t>(id));
        at += 4;
    }
    return bytes;
}

// A hand for the own chair 0: chair 0 deals and leads, the cards 0 to 12.
Bytes GameStart() {
    Bytes bytes = Words({1, 100, 10, 0, -1, 0, 0, 20, 3, 5, 0});
    for (std::int32_t id = 0; id < 13; ++id) {
        const Bytes card = Words({id});
        bytes.insert(bytes.end(), card.begin(), card.end());
    }
    return bytes;
}

Bytes LengthWordThen(std::uint32_t n, std::size_t following) {
    Bytes bytes(4 + following, 0);
    net::StoreLe32(bytes.data(), n);
    return bytes;
}

struct HostileCase {
    const char* name;
    std::function<void(CServerSession&)> send;
    bool keepsConnection;
    std::string line; // the line the case must leave in the log
    int times = 1; // how often
};

// Answers the start-up requests until the client has entered, sends the case, then (while the
// connection holds) a chat line of another player, and goes on answering until the client has gone.
void RunSession(const HostileCase& c, CServerSession& session, const std::function<bool()>& stopping) {
    tools::StartupConfig config;
    if (!session.ReadGreeting(20000))
        return;
    const auto answer = [&](const tools::ClientRequest& request) {
        const auto reply = tools::AnswerStartupRequest(config, request);
        if (reply && request.needsReply)
            session.Reply(request.messageId, reply->code, reply->data);
    };
    bool entered = false;
    while (!entered && !stopping()) {
        const auto request = session.ReadRequest(200);
        if (!request) {
            if (session.GetLastStatus() != tools::ReadStatus::TimedOut)
                return;
            continue;
        }
        answer(*request);
        entered = request->code == tools::startup::kEnterGame;
    }
    c.send(session);
    // A tab in it, so that the log shows the line was handled without ever holding its text.
    session.Push(framework::GR_CHAT, Chat(kLaterChatUser, "still\there"));
    while (!stopping() && session.IsOpen()) {
        const auto request = session.ReadRequest(200);
        if (request)
            answer(*request);
        else if (session.GetLastStatus() != tools::ReadStatus::TimedOut)
            return;
    }
}

std::vector<std::string> ClientLog(const std::string& home) {
    return testsupport::LogCapture::LogLines(testsupport::LogCapture::ReadLogText(home));
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

const std::string kLaterChatLine = "chat from user " + std::to_string(kLaterChatUser) + ": control characters removed";

std::function<void(CServerSession&)> Pushing(std::uint32_t code, Bytes data) {
    return [code, data](CServerSession& s) { s.Push(code, data); };
}

// Bytes made for the connection, frames or not.
std::function<void(CServerSession&)> Sending(std::function<Bytes(CServerSession&)> build) {
    return [build](CServerSession& s) { s.SendBytes(build(s)); };
}

void RunCases(const std::vector<HostileCase>& cases) {
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir home;
        tools::CTestServer server(Codec());
        ASSERT_TRUE(server.Start());
        server.AddScript({tools::script::Session([&c](CServerSession& session, const std::function<bool()>& stopping) {
            RunSession(c, session, stopping);
        })});
        e2e::ClientOptions options;
        options.userId = kOwnUser;
        e2e::TableClient client(home.Path(), server.GetPort(), options);
        DriverLink& driver = client.Driver();
        const auto shown = client.WaitForTable();
        ASSERT_TRUE(shown);
        const auto main = DriverLink::FindWindow(*shown, e2e::IsMainWindow);
        ASSERT_TRUE(main);

        const std::string awaited = c.keepsConnection ? kLaterChatLine : c.line;
        ASSERT_TRUE(driver.WaitFor("the line \"" + awaited + "\" in the client's log",
                                   [&](const QJsonObject&) { return Count(ClientLog(home.Path()), awaited) > 0; }));
        if (c.keepsConnection) {
            ASSERT_TRUE(driver.Close((*main)["win"].toInteger()));
        } else {
            // The client stays up with its box about the lost connection; its player's OK ends the stay.
            const auto box = driver.WaitFor("the box about the lost connection", [](const QJsonObject& state) {
                return DriverLink::ShowsText(state, QString::fromUtf8("与服务器连接断开")) &&
                       DriverLink::FindButton(state, QString::fromUtf8("确定"));
            });
            ASSERT_TRUE(box);
            ASSERT_TRUE(driver.Click(*DriverLink::FindButton(*box, QString::fromUtf8("确定"))));
        }
        EXPECT_EQ(client.WaitForEnd(), 0) << client.Lobby().Output();
        EXPECT_NE(client.Lobby().Output().find("kind=2 length=188 report window="), std::string::npos)
            << client.Lobby().Output();
        server.Stop();

        const std::vector<std::string> lines = ClientLog(home.Path());
        EXPECT_EQ(Count(lines, c.line), c.times);
        EXPECT_EQ(Count(lines, kLaterChatLine), c.keepsConnection ? 1 : 0);
        // Nothing else went wrong on the way.
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.times) + (c.keepsConnection ? 1u : 0u));
        // The log as it stands, for whoever reads the test's output.
        const std::string text = testsupport::LogCapture::ReadLogText(home.Path());
        const std::size_t cut = text.find('\n', 200);
        std::printf("[%s]\n%s", c.name, text.substr(0, cut == std::string::npos ? text.size() : cut + 1).c_str());
        if (lines.size() > 3)
            std::printf("  ... %zu lines in all\n", lines.size());
    }
}

} // namespace

// What the client drops it drops alone: the connection goes on.
TEST(HostileServer, DroppedPushesLeaveTheConnectionAsItWas) {
    RunCases({
        {"a short push", Pushing(221170, Words({0, 1, 2})), true,
         "push 221170 dropped (12 bytes): shorter than 84 bytes"},
        {"a card count past the data", Pushing(221200, Words({0, 2, 13, 40, 41})), true,
         "push 221200 dropped (20 bytes): chair or card id out of range, or a card count no hand holds"},
        {"a chair out of range", Pushing(framework::GR_START_GAME, Words({kOwnUser, 0, 0, 7})), true,
         "push 201160 dropped (16 bytes): chair out of range"},
        {"card ids out of range", Pushing(221170, Play({5, 99})), true,
         "push 221170 dropped (136 bytes): chair or card id out of range"},
        {"chat with control characters and markup",
         Pushing(framework::GR_CHAT, Chat(1002, "<c=255,s=900>系统\r\n 公告:\x07 <z=999>")), true,
         "chat from user 1002: control characters removed"},
        // 100 MB of zeros deflate to about 100 KB: the client must not inflate what it cannot hold.
        {"a 100 MB compressed push", Sending([](CServerSession&) {
             CServerSession compressing(-1, Codec(net::kCompressZlib));
             return compressing.BuildMessageFrames(net::kFragmentRequest, 901, kUnknownCode,
                                                   Bytes(100u * 1024 * 1024, 0));
         }),
         true, "push dropped: a message of 160232 bytes does not decode (cipher, compression or length)"},
        {"10,000 pushes in a burst", Sending([](CServerSession& s) {
             Bytes burst;
             for (int i = 0; i < 10000; ++i) {
                 const Bytes one = s.BuildMessageFrames(net::kFragmentRequest, 1000 + i, kUnknownCode, Words({i}));
                 burst.insert(burst.end(), one.begin(), one.end());
             }
             return burst;
         }),
         true, "push 123456 dropped (4 bytes): unknown code", 10000},
    });
}

// Pushes that come while the table sits in a blocking wait (the deal's pauses, the pause after cards
// laid open at the end of a hand) wait with it and are then handled or dropped like any other.
TEST(HostileServer, PushesDuringTheDealsAndTheResultsWaitsAreHandledAfterThem) {
    const auto during = [](std::vector<std::pair<std::uint32_t, Bytes>> pushes) {
        return [pushes](CServerSession& s) {
            for (const auto& [code, data] : pushes)
                s.Push(code, data);
        };
    };
    RunCases({
        {"pushes during the deal", during({{client::GR_NTF_GAME_START, GameStart()}, {221170, Words({0, 1, 2})}}), true,
         "push 221170 dropped (12 bytes): shorter than 84 bytes"},
        {"pushes during the result's pause",
         during({{client::GR_NTF_GAME_START, GameStart()},
                 {client::GR_NTF_SHOW_CARDS, Play({20, 21, 22})},
                 {client::GR_NTF_GAME_OVER, Bytes(804, 0)},
                 {221175, Words({0, 7})}}),
         true, "push 221175 dropped (8 bytes): shorter than 84 bytes"},
    });
}

// Frames the client cannot read, and a server gone in the middle of one, end the connection.
TEST(HostileServer, BadFramesAndAServerGoneMidFrameEndItWithTheLobbyReport) {
    const std::string badFrame = "connection closed for a bad frame: ";
    RunCases({
        {"a bad crc", Sending([](CServerSession& s) {
             Bytes bytes = s.BuildMessageFrames(net::kFragmentRequest, 900, kUnknownCode, Words({1, 2, 3}));
             bytes.back() ^= 0x01;
             return bytes;
         }),
         false, badFrame + "bad crc"},
        {"a frame length of 0", Sending([](CServerSession&) { return LengthWordThen(0, 16); }), false,
         badFrame + "bad length"},
        {"a frame length of 70,000", Sending([](CServerSession&) { return LengthWordThen(70000, 16); }), false,
         badFrame + "bad length"},
        {"a close in the middle of a frame",
         [](CServerSession& s) {
             Bytes bytes = s.BuildMessageFrames(net::kFragmentRequest, 902, kUnknownCode, Words({1, 2, 3}));
             bytes.resize(bytes.size() / 2);
             s.SendBytes(bytes);
             s.Close();
         },
         false, "connection lost: the server closed it"},
    });
}
