// The test server as a program of its own: started, asked, and stopped by a signal.

#include "support_connection.h"
#include "support_table_client.h"

#include "rules/Cards.h"
#include "tests/support/ProgramRun.h"
#include "tools/testserver/core/GameCodes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// POSIX leaves declaring environ to the program; posix_spawn gets it below so that the server
// inherits this process's environment.
extern char** environ;

namespace {

// The program started with `args`, listening on a port of its own choosing.
class ServerProgram {
public:
    // Returns only once the child has printed its first line or closed its output, so the port is
    // known by the time a test connects. When the pipe, the spawn or the parsing fails, m_port
    // stays 0, and the tests check for that first.
    explicit ServerProgram(std::vector<std::string> args) {
        const std::string program = std::string(KMQT_BINARY_DIR) + "/tools/testserver/testserver";
        // The path goes in front as argv[0]. This has to come before argv is filled: argv points
        // into these strings, and a later insert would move them.
        args.insert(args.begin(), {program, "--port", "0"});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, which is how the line
        // naming the port gets here.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // posix_spawn returns an error number and may leave the pid unspecified, so -1 is put back
        // by hand.
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's write end has to be closed by now. While it was open, fgets would never see
        // end of file from a child that exits without printing.
        m_lines = ::fdopen(out[0], "r");
        char line[128] = {};
        if (m_pid != -1 && std::fgets(line, sizeof line, m_lines) != nullptr)
            std::sscanf(line, "testserver listening on 127.0.0.1:%u", &m_port);
    }
    ~ServerProgram() {
        // Reached when a test leaves early through a failed ASSERT. After a Stop() of its own,
        // m_pid is -1 and no second signal goes out. The stream is closed only afterwards, so the
        // server keeps a reader for its output until it has ended.
        if (m_pid != -1)
            Stop();
        if (m_lines != nullptr)
            std::fclose(m_lines);
    }
    std::uint16_t Port() const { return static_cast<std::uint16_t>(m_port); }
    // The exit status after SIGTERM.
    int Stop() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, 0);
        // Once collected, the pid may be given to another process, so it must not be signalled
        // again.
        m_pid = -1;
        // A server killed by the signal itself gives -1, so the 0 the tests expect means that it
        // caught SIGTERM and exited normally.
        return ended != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    // Unsigned to match the %u of sscanf; 0 stands for no port read.
    unsigned m_port = 0;
    FILE* m_lines = nullptr;
};

} // namespace

// The client at the table, ready: the deal it gets.
std::optional<conntest::Posted> EnterAndStart(tabletest::TableClient& me) {
    // Start() is sent only after the entry was accepted; a refused entry gives nothing, so callers
    // check the result before reading the deal.
    if (me.Enter().code != tools::game::kAckEnterOk)
        return std::nullopt;
    me.Start();
    return me.Next(tools::game::kNtfGameStart);
}

TEST(TestServerProgram, EchoesRequestsAndStopsOnSignal) {
    // Without --table the server sends a request back under its own code with the same bytes.
    ServerProgram server({});
    ASSERT_NE(server.Port(), 0);

    conntest::QueueSink sink;
    const auto connection = conntest::MakeConnection();
    ASSERT_TRUE(conntest::OpenTo(*connection, server.Port(), &sink));
    const auto answer = conntest::Request(*connection, 2001, conntest::Text("echo me"), true);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.code, 2001u);
    EXPECT_EQ(answer.data, conntest::Text("echo me"));
    connection->Close();

    EXPECT_EQ(server.Stop(), 0);
}

TEST(TestServerProgram, ServesTheCardTableWithRobots) {
    // A fixed seed makes the deal repeatable, so the test can name the chair that gets a certain
    // card.
    ServerProgram server({"--table", "--seed", "11"});
    ASSERT_NE(server.Port(), 0);
    tabletest::TableClient me(server.Port(), 1234, 2);
    const auto start = EnterAndStart(me);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->data.size(), 96u);
    EXPECT_EQ(tabletest::Word(start->data, 12), 2) << "the seed deals the diamond four to chair 2";
    me.Close();
    EXPECT_EQ(server.Stop(), 0);
}

TEST(TestServerProgram, TheCommandLineSetsTheRoomsNumbers) {
    ServerProgram server({"--table", "--seed", "11", "--turn-seconds", "33", "--timeouts", "1", "--hosted",
                          "--hosted-seconds", "45", "--reject", "none"});
    ASSERT_NE(server.Port(), 0);
    tabletest::TableClient me(server.Port(), 1234, 2);
    const auto start = EnterAndStart(me);
    ASSERT_TRUE(start);
    // 33 and 45 can only have come from --turn-seconds and --hosted-seconds; the two words of 1 go
    // with --timeouts and --hosted.
    EXPECT_EQ(tabletest::Word(start->data, 28), 33);
    EXPECT_EQ(tabletest::Word(start->data, 32), 1);
    EXPECT_EQ(tabletest::Word(start->data, 36), 45);
    EXPECT_EQ(tabletest::Word(start->data, 40), 1);
    // The seed is that of the test above, where the diamond four is dealt to chair 2. Here playing
    // that card has to be refused, with 0 in the word at 16.
    const auto refused = me.Play({rules::CARD_DIAMOND_4});
    EXPECT_EQ(refused.code, tools::game::kAckPlayRejected);
    EXPECT_EQ(tabletest::Word(refused.data, 16), 0);
    me.Close();
    EXPECT_EQ(server.Stop(), 0);
}

TEST(TestServerProgram, RefusesNumbersItCannotUse) {
    // One bad value per run: a negative count, text for a number, an unknown word, and a port
    // above 65535. Each has to end the program with exit code 2.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--timeouts", "-1"}, {"--turn-seconds", "x"}, {"--reject", "some"}, {"--port", "70000"}}) {
        std::vector<std::string> command{KMQT_BINARY_DIR "/tools/testserver/testserver"};
        command.insert(command.end(), args.begin(), args.end());
        EXPECT_EQ(testsupport::RunProgram(command, {}, true).exitCode, 2) << args.front();
    }
}
