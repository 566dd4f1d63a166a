#pragma once
// A program started with an argument vector (never through a shell) and waited for.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class ChildProcess {
public:
    // args[0] is the program. Nothing when it could not be started.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& args, std::string& error);

    ChildProcess(ChildProcess&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    // The exit code, -signal for a program ended by a signal, nothing when it still ran after timeoutMs.
    std::optional<int> Wait(std::uint32_t timeoutMs);
    // Ends a program that overstayed and collects it.
    void Kill();
    // Sends the signal and waits (up to timeoutMs) until the program has taken it: none of its threads
    // has it pending any more. False when it could not be sent or was still pending.
    bool SignalAndWaitTaken(int signal, std::uint32_t timeoutMs);

private:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    pid_t m_pid = -1;
};

} // namespace tools
