#pragma once
// Runs a program from an argument vector to its end and collects everything it, and the programs it
// starts, print on standard output (and standard error too, when asked).

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramRun {
    int exitCode = -1; // -1 when it could not start or did not exit by itself
    std::string output;
};

// The argument and environment vectors of a program to start. `environment` entries ("NAME=value") come
// before the test's own environment, so they win.
class SpawnVectors {
public:
    SpawnVectors(std::vector<std::string> args, const std::vector<std::string>& environment)
        : m_args(std::move(args)), m_env(environment) {
        for (char** e = environ; *e != nullptr; ++e)
            m_env.emplace_back(*e);
        for (std::string& a : m_args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : m_env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    SpawnVectors(const SpawnVectors&) = delete;
    SpawnVectors& operator=(const SpawnVectors&) = delete;

private:
    std::vector<std::string> m_args;
    std::vector<std::string> m_env;

public:
    std::vector<char*> argv;
    std::vector<char*> envp;
};

inline ProgramRun RunProgram(std::vector<std::string> args, const std::vector<std::string>& environment = {},
                             bool withErrors = false) {
    SpawnVectors vectors(std::move(args), environment);
    std::vector<char*>& argv = vectors.argv;
    std::vector<char*>& envp = vectors.envp;

    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (withErrors)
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

} // namespace testsupport
