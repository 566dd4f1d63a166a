// The whole program, headless: the test lobby starts the client with its record against the test server;
// the client connects, passes the version check, shows its window and tells the lobby of it, takes the
// table data, and when the lobby closes its window it reports to the lobby and ends; then the lobby ends.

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

} // namespace

TEST(ClientRun, StartsThroughTheLobbyConnectsReportsAndEndsInOrder) {
    const std::string build = KMQT_BINARY_DIR;
    // The client's own folder: its INI and log stay here, the skins come from the build.
    testsupport::TempDir home;
    std::filesystem::create_directory_symlink(build + "/client/skins", home.Path() + "skins");
    // The lobby link's sockets live in a runtime folder of this run alone.
    const std::string runtime = home.Path() + "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    tools::CTestServer server(
        net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0});
    ASSERT_TRUE(server.Start());
    server.AddScript(tools::script::StartupScript({}));

    const testsupport::ProgramRun lobby = testsupport::RunProgram({build + "/tools/testlobby/testlobby", "--client", build + "/client/kmqt", "--port",
                                  std::to_string(server.GetPort()), "--title", "e2e table", "--timeout", "20000",
                                  "--close-after-table", "300"},
                                 Joined(e2etest::ClientDisplayEnvironment(),
                                        {"KMQT_APP_DIR=" + home.Path(), "XDG_RUNTIME_DIR=" + runtime}),
                                 true);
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
    EXPECT_TRUE(std::filesystem::exists(home.File("kmqt.ini"))) << "the settings written at the end";
}
