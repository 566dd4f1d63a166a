// The frame against the test server over a real connection: the lobby's table data leads to the enter
// request, a push sent right after entering travels through the communication thread to the dispatcher,
// the heartbeat goes out every 60 s, and closing sends the leave request.

#include "support_frame.h"

#include "platform/ui/Messages.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace frametest;
namespace script = tools::script;

namespace {

int CountRequests(const tools::CTestServer& server, std::uint32_t code) {
    const auto requests = server.Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [code](const tools::ClientRequest& r) { return r.code == code; }));
}

TEST(FrameServer, EntersFollowsAPushKeepsTheHeartbeatAndLeaves) {
    framework::TableListEntry arriving;
    std::memset(&arriving, 0, sizeof arriving);
    arriving.userId = 90;
    arriving.chair = 1;
    arriving.tableNo = 5;
    framework::SetFieldText(arriving.userName, "新人");
    const auto entry = framework::BytesOf(arriving);

    tools::CTestServer server(apptest::ServerCodec());
    ASSERT_TRUE(server.Start());
    server.AddScript({script::ExpectGreeting(), script::ExpectRequest(tools::startup::kCheckVersion),
                      script::Reply(tools::startup::kAckOk, tools::VersionReplyBytes(1, 1)),
                      script::ExpectRequest(tools::startup::kEnterGame), script::Reply(tools::startup::kAckEnterOk),
                      script::Push(framework::GR_NTF_ENTER_TABLE, tools::Bytes(entry.begin(), entry.end())),
                      script::ServeStartup({})});

    // The time runs only once the client has entered: the start-up's waits end by the server's answers.
    apptest::FastClock fast{apptest::FastClock::UntilStarted{}};
    FrameFixture f(0, 0, true);
    f.app.wire = std::make_unique<framework::CGameConnection>(f.app);
    framework::CGameNotify notify(f.app);
    f.app.notify = &notify;
    f.app.SetCommandLine(apptest::SeatRecord(server.GetPort()));
    ASSERT_TRUE(f.app.InitInstance());
    f.app.NotifyMainWindow(f.frame->GetSafeHwnd());

    f.SendLobbyData(framework::LOBBY_DATA_TABLE, TablePayload(apptest::kChair));
    ASSERT_TRUE(PumpUntil([&] { return f.app.FindPlayer(90) != nullptr; }));
    EXPECT_EQ(f.frame->entered, 1);
    EXPECT_EQ(f.app.GetTables().Chair(1)->UserName(), "新人");
    EXPECT_EQ(f.frame->table->calls, std::vector<std::string>{"arrive 90"});

    fast.Start();
    ASSERT_TRUE(PumpUntil([&] { return CountRequests(server, tools::startup::kHeartbeat) >= 1; }));

    platform::SendMessage(f.frame->GetSafeHwnd(), platform::WM_CLOSE);
    EXPECT_TRUE(f.frame->IsDestroyed());
    ASSERT_TRUE(PumpUntil([&] { return CountRequests(server, tools::startup::kLeaveTable) == 1; }));
    EXPECT_EQ(CountRequests(server, tools::startup::kGameRunning), 1);
    f.app.notify = nullptr;
    f.app.wire->Close();
    server.Stop();
    EXPECT_TRUE(server.Failures().empty());
}

} // namespace
