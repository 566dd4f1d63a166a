// The whole program, headless: the test lobby starts the client with its record against the test server;
// the client connects, passes the version check, shows its window and tells the lobby of it, takes the
// table data, and when the lobby closes its window it reports to the lobby and ends; then the lobby ends.
// A stop signal that comes while the client starts ends it in the same order.

#include "support_x_screen.h"

#include "net/PacketKey.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One run of the test lobby with the client against a test server of its own.
class ClientRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The client's own folder: its INI and log stay here, the skins come from the build.
        std::filesystem::create_directory_symlink(m_build + "/client/skins", m_home.Path() + "skins");
        // The lobby link's sockets live in a runtime folder of this run alone.
        std::filesystem::create_directory(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
        ASSERT_TRUE(m_server.Start());
        m_server.AddScript(tools::script::StartupScript({}));
    }

    testsupport::ProgramRun RunLobby(const std::string& title, const std::vector<std::string>& options) {
        std::vector<std::string> args{m_build + "/tools/testlobby/testlobby",
                                      "--client",
                                      m_build + "/client/kmqt",
                                      "--port",
                                      std::to_string(m_server.GetPort()),
                                      "--title",
                                      title,
                                      "--timeout",
                                      "20000"};
        args.insert(args.end(), options.begin(), options.end());
        return testsupport::RunProgram(args,
                                       Joined(e2etest::ClientDisplayEnvironment(),
                                              {"KMQT_APP_DIR=" + m_home.Path(), "XDG_RUNTIME_DIR=" + m_runtime}),
                                       true);
    }

    const std::string m_build = KMQT_BINARY_DIR;
    testsupport::TempDir m_home;
    const std::string m_runtime = m_home.Path() + "runtime";
    tools::CTestServer m_server{
        net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0}};
};

} // namespace

TEST_F(ClientRun, StartsThroughTheLobbyConnectsReportsAndEndsInOrder) {
    tools::CTestServer& server = m_server;
    const testsupport::ProgramRun lobby = RunLobby("e2e table", {"--close-after-table", "300"});
    SCOPED_TRACE(lobby.output);
    EXPECT_TRUE(Has(lobby.output, "client on the link"));
    // WM_APP + 4357: the client's main window, after the version check passed.
    EXPECT_TRUE(Has(lobby.output, "received message 0x9105"));
    EXPECT_TRUE(Has(lobby.output, "sent the table data"));
    EXPECT_TRUE(Has(lobby.output, "closed the client's window"));
    EXPECT_TRUE(Has(lobby.output, "kind=2 length=188 report window=")) << "the closing report";
    EXPECT_TRUE(Has(lobby.output, "the client ended with 0"));
    EXPECT_EQ(lobby.exitCode, 0);

    // The version check first; the close asks whether a game runs and leaves the table.
    std::vector<std::uint32_t> codes;
    for (const tools::ClientRequest& request : server.Requests())
        codes.push_back(request.code);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), tools::startup::kCheckVersion);
    const auto running = std::find(codes.begin(), codes.end(), tools::startup::kGameRunning);
    EXPECT_NE(running, codes.end());
    EXPECT_NE(std::find(running, codes.end(), tools::startup::kLeaveTable), codes.end());
    server.Stop();
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_EQ(server.GetConnectionCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_home.File("kmqt.ini"))) << "the settings written at the end";
}

// The stop signal comes while the client waits for the lobby's answer to its attach (before the change that
// caught it from the start, it ended the client on the spot, with no report).
TEST_F(ClientRun, AStopSignalDuringTheAttachEndsTheClientInOrderWithItsReport) {
    const testsupport::ProgramRun lobby = RunLobby("e2e stop", {"--stop-during-attach"});
    SCOPED_TRACE(lobby.output);
    EXPECT_TRUE(Has(lobby.output, "stopped the client during the attach"));
    EXPECT_TRUE(Has(lobby.output, "kind=2 length=188 report window=")) << "the closing report";
    EXPECT_FALSE(Has(lobby.output, "no report from the client"));
    EXPECT_TRUE(Has(lobby.output, "the client ended with 0"));
    EXPECT_EQ(lobby.exitCode, 0);
    m_server.Stop();
    EXPECT_TRUE(m_server.Failures().empty());
}
