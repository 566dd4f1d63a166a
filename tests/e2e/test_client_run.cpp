// The whole program, headless: the test lobby starts the client with its record against the test server;
// the client connects, passes the version check, shows its window and tells the lobby of it, takes the
// table data, and when the lobby closes its window it reports to the lobby and ends; then the lobby ends.

#include "net/PacketKey.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs a program with the extra environment and collects everything it and its children print.
ProgramRun RunProgram(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ProgramRun run;
    if (spawned != 0) {
        ::close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ClientRun, StartsThroughTheLobbyConnectsReportsAndEndsInOrder) {
    const std::string build = KMQT_BINARY_DIR;
    // The client's own folder: its INI and log stay here, the skins come from the build.
    testsupport::TempDir home;
    std::filesystem::create_directory_symlink(build + "/client/skins", home.Path() + "skins");

    tools::CTestServer server(
        net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0});
    ASSERT_TRUE(server.Start());
    server.AddScript(tools::script::StartupScript({}));

    const ProgramRun lobby = RunProgram({build + "/tools/testlobby/testlobby", "--client", build + "/client/kmqt", "--port",
                                  std::to_string(server.GetPort()), "--title", "e2e table", "--timeout", "20000",
                                  "--close-after-table", "300"},
                                 {"QT_QPA_PLATFORM=offscreen", "KMQT_APP_DIR=" + home.Path()});
    SCOPED_TRACE(lobby.output);
    EXPECT_TRUE(Has(lobby.output, "client on the link"));
    // WM_APP + 4357: the client's main window, after the version check passed.
    EXPECT_TRUE(Has(lobby.output, "received message 0x9105"));
    EXPECT_TRUE(Has(lobby.output, "sent the table data"));
    EXPECT_TRUE(Has(lobby.output, "closed the client's window"));
    EXPECT_TRUE(Has(lobby.output, "kind=2 length=188 report window=")) << "the closing report";
    EXPECT_TRUE(Has(lobby.output, "the client ended with 0"));
    EXPECT_EQ(lobby.exitCode, 0);

    const auto requests = server.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const tools::ClientRequest& r) { return r.code == tools::startup::kCheckVersion; }));
    server.Stop();
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_EQ(server.GetConnectionCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(home.File("kmqt.ini"))) << "the settings written at the end";
}
