/*
 * Runs a child program through a single process id: Start creates it, Wait and Kill collect it,
 * and SignalAndWaitTaken signals it while it runs. A positive m_pid means a child still to be
 * collected. Collecting it sets m_pid to -1, after which the other calls return at once without
 * touching a process. Both timed waits poll against the steady clock, so a change of the system
 * time does not stretch or cut them.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace tools {

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "nothing to start";
        return std::nullopt;
    }
    // The pointers lead into the strings of args, which outlive the spawn call.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // PATH is not searched, so args[0] has to be a path. The error comes back as the result, not
    // in errno.
    const int result = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(result);
        return std::nullopt;
    }
    return ChildProcess(pid);
}

ChildProcess::~ChildProcess() {
    // A moved-from object holds -1, so only the last owner kills the child.
    if (m_pid > 0)
        Kill();
}

std::optional<int> ChildProcess::Wait(std::uint32_t timeoutMs) {
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // Asked before the deadline is checked, so a timeout of 0 still collects a child that has
        // already ended.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        // An interrupted call is tried again; after another error there is no child left to wait
        // for.
        if (done < 0 && errno != EINTR) {
            m_pid = -1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

// Whether the process has any signal pending, for the whole process or any of its threads.
bool SignalPending(pid_t pid) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // With the error code passed in, a process that is already gone gives an empty range instead
    // of an exception, and counts as having nothing pending.
    for (const auto& thread : std::filesystem::directory_iterator(task, error)) {
        std::ifstream status(thread.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
                // The mask is hexadecimal and starts after the 7 characters of the label. With
                // SIGTERM (15) pending it ends in 4000, and the 4 is found.
                if (line.find_first_not_of("0\t ", 7) != std::string::npos)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool ChildProcess::SignalAndWaitTaken(int signal, std::uint32_t timeoutMs) {
    if (m_pid <= 0 || ::kill(m_pid, signal) != 0)
        return false;
    // The kernel tells nobody when a signal is taken; its pending mask is all there is to watch.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (SignalPending(m_pid)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ChildProcess::Kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // SIGKILL can't be caught or ignored, so this wait needs no timeout.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

} // namespace tools
