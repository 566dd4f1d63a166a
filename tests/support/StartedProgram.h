#pragma once
// A program started from an argument vector that runs beside the test: the test acts on it meanwhile and
// later waits for its end. Everything it and the programs it starts print is collected on a thread.
// A program still running when the object goes is killed.

#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class StartedProgram {
public:
    // `environment` entries ("NAME=value") come before the test's own environment, so they win.
    StartedProgram(std::vector<std::string> args, const std::vector<std::string>& environment = {},
                   bool withErrors = true) {
        SpawnVectors vectors(std::move(args), environment);
        std::vector<char*>& argv = vectors.argv;
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        if (withErrors)
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), vectors.envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(pipeFds[0]);
            ADD_FAILURE() << "cannot start " << argv[0];
            return;
        }
        m_reader = std::thread([this, fd = pipeFds[0]] {
            // Until the end of the output, or until the object goes while a program it started still
            // holds the pipe.
            char buffer[4096];
            while (!m_stop) {
                pollfd readable{fd, POLLIN, 0};
                if (::poll(&readable, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                std::lock_guard lock(m_mutex);
                m_output.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
        });
    }
    ~StartedProgram() {
        if (m_pid > 0 && !m_exit) {
            ::kill(m_pid, SIGKILL);
            Wait(10000);
        }
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Its exit code (-signal when a signal ended it); nothing while it still runs after timeoutMs.
    std::optional<int> Wait(std::uint32_t timeoutMs) {
        if (m_exit || m_pid <= 0)
            return m_exit;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                // The output is whole once every program that shared the pipe has gone.
                return m_exit;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Signal(int signal) {
        if (m_pid > 0 && !m_exit)
            ::kill(m_pid, signal);
    }

    // What it printed so far.
    std::string Output() const {
        std::lock_guard lock(m_mutex);
        return m_output;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_exit;
    mutable std::mutex m_mutex;
    std::string m_output;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

} // namespace testsupport
