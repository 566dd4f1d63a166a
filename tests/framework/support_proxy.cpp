/*
 * Plays the proxy's side of a connection from a script, and starts real proxy programs for
 * comparison. FakeProxy accepts one client on its own thread and works through the steps in order;
 * the first that fails ends the script and closes the socket. Everything read is kept in
 * m_received under a lock, and `consumed` marks how far the steps have got in it. ProxyProcess
 * spawns a program and waits until its port accepts a connection.
 */
#include "support_proxy.h"

#include "tests/support/PollUntil.h"

#include "tools/testserver/core/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace proxytest {

namespace {

int ListenLoopback(int& port) {
    std::uint16_t bound = 0;
    const int listener = tools::ListenOnLoopback(0, 4, &bound);
    port = bound;
    return listener;
}

// Waits in slices of 20 ms so that a stop is noticed soon. True can also mean that the peer has
// closed, which the following recv then reports as 0.
bool WaitReadable(int socket, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd entry{socket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, 20);
        if (ready > 0) {
            return true;
        }
        if (ready < 0) {
            return false;
        }
    }
    return false;
}

} // namespace

// The listener is closed again so that the caller's program can bind the port.
int FreeLoopbackPort() {
    int port = 0;
    ::close(ListenLoopback(port));
    return port;
}

FakeProxy::FakeProxy(std::vector<Step> script) : m_script(std::move(script)) {
    m_listener = ListenLoopback(m_port);
    m_thread = std::thread([this] { Run(); });
}

FakeProxy::~FakeProxy() {
    // Without the flag the join would hang on a Stall step or on a client that never comes.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

Bytes FakeProxy::Received() const {
    std::lock_guard lock(m_lock);
    return m_received;
}

std::string FakeProxy::ReceivedText() const {
    const Bytes bytes = Received();
    return {bytes.begin(), bytes.end()};
}

// False means stop, end of stream or an error. The lock is held only for the append, so Received
// never waits for the network.
bool FakeProxy::ReadSome(int socket, std::size_t atMost) {
    if (!WaitReadable(socket, m_stop)) {
        return false;
    }
    std::uint8_t block[4096];
    const ssize_t got = ::recv(socket, block, std::min(atMost, sizeof block), 0);
    if (got <= 0) {
        return false;
    }
    std::lock_guard lock(m_lock);
    m_received.insert(m_received.end(), block, block + got);
    return true;
}

void FakeProxy::Run() {
    if (!WaitReadable(m_listener, m_stop)) {
        return;
    }
    const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
        return;
    }
    std::size_t consumed = 0; // bytes of m_received already matched by earlier steps
    for (const Step& step : m_script) {
        bool ok = true;
        switch (step.kind) {
        case Step::Kind::Expect:
            // With 3 bytes consumed and a count of 4, this reads until 7 have arrived in all, and
            // never past them: what follows stays in the socket for the next step.
            while (ok && Received().size() < consumed + step.count) {
                ok = ReadSome(socket, consumed + step.count - Received().size());
            }
            consumed += step.count;
            break;
        case Step::Kind::ExpectHeaderBlock:
            for (;;) {
                const std::string text = ReceivedText();
                const std::size_t end = text.find("\r\n\r\n", consumed);
                if (end != std::string::npos) {
                    consumed = end + 4;
                    break;
                }
                // One byte at a time, so that nothing behind the blank line is taken from the
                // socket before its own step.
                if (!(ok = ReadSome(socket, 1))) {
                    break;
                }
            }
            break;
        case Step::Kind::Send:
            ok = ::send(socket, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) ==
                 static_cast<ssize_t>(step.bytes.size());
            break;
        case Step::Kind::Delay:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.count));
            break;
        case Step::Kind::Stall:
            // Keeps the connection open and silent until the destructor sets the flag.
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            break;
        case Step::Kind::Echo:
            while (ReadSome(socket, 4096)) {
                const Bytes all = Received();
                ::send(socket, all.data() + consumed, all.size() - consumed, MSG_NOSIGNAL);
                consumed = all.size();
            }
            break;
        case Step::Kind::Close:
            // Not a failure here, merely the way out to the close below; later steps do not run.
            ok = false;
            break;
        }
        if (!ok) {
            break;
        }
    }
    ::close(socket);
}

ProxyProcess::~ProxyProcess() {
    Stop();
}

bool ProxyProcess::Start(const std::vector<std::string>& argv, int port) {
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the spawn call; the list must end
    // with a null. The first entry has to be a path, as posix_spawn does not search PATH.
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return false;
    }
    // Stored before the wait, so that Stop also ends a program that never opened its port.
    m_pid = pid;
    // A daemon slow to start on a busy machine is still waited for; the limit only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kEventBackstopMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool up = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (up) {
            return true;
        }
        int status = 0;
        // The program has exited and is now reaped, so its id is forgotten: the system may reuse
        // it, and Stop would signal a stranger.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ProxyProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

bool ProgramExists(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

TempFolder::TempFolder() {
    // Not const, because mkdtemp replaces the six X in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "proxytest.XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error code form does not throw on a failed removal, which would be fatal in a
    // destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
    const std::string path = m_path + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(path) << text;
    return path;
}

} // namespace proxytest
