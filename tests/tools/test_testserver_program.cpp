// The test server as a program of its own: started, asked, and stopped by a signal.

#include "support_connection.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

TEST(TestServerProgram, EchoesRequestsAndStopsOnSignal)
{
    const std::string program = std::string(KMQT_BINARY_DIR) + "/tools/testserver/testserver";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"),
                          nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    FILE* lines = ::fdopen(out[0], "r");
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line, "testserver listening on 127.0.0.1:%u", &port), 1) << line;

    conntest::QueueSink sink;
    const auto connection = conntest::MakeConnection();
    ASSERT_TRUE(conntest::OpenTo(*connection, static_cast<std::uint16_t>(port), &sink));
    const auto answer = conntest::Request(*connection, 2001, conntest::Text("echo me"), true);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.code, 2001u);
    EXPECT_EQ(answer.data, conntest::Text("echo me"));
    connection->Close();

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(lines);
}
