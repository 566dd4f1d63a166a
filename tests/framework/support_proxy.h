#pragma once
// Proxies for the proxy-socket tests: a scripted fake that plays one side of a negotiation byte by byte,
// and the real proxy daemons run as child processes on a free loopback port.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace proxytest {

using Bytes = std::vector<std::uint8_t>;

// A port that was free a moment ago on 127.0.0.1.
int FreeLoopbackPort();

// Accepts one connection on 127.0.0.1 and runs its script against it.
class FakeProxy {
public:
    struct Step {
        enum class Kind { Expect, ExpectHeaderBlock, Send, Delay, Stall, Echo, Close } kind;
        std::size_t count = 0; // Expect: bytes to read; Delay: milliseconds
        Bytes bytes; // Send
    };

    explicit FakeProxy(std::vector<Step> script);
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    int Port() const { return m_port; }
    // Everything the client sent so far.
    Bytes Received() const;
    std::string ReceivedText() const;

    static Step Expect(std::size_t count) { return {Step::Kind::Expect, count, {}}; }
    static Step ExpectHeaderBlock() { return {Step::Kind::ExpectHeaderBlock, 0, {}}; }
    static Step Send(Bytes bytes) { return {Step::Kind::Send, 0, std::move(bytes)}; }
    static Step Send(const std::string& text) { return {Step::Kind::Send, 0, Bytes(text.begin(), text.end())}; }
    static Step Delay(std::size_t ms) { return {Step::Kind::Delay, ms, {}}; }
    // Holds the connection open, answering nothing, until the proxy is destroyed.
    static Step Stall() { return {Step::Kind::Stall, 0, {}}; }
    // Sends back whatever arrives until the client closes.
    static Step Echo() { return {Step::Kind::Echo, 0, {}}; }
    static Step Close() { return {Step::Kind::Close, 0, {}}; }

private:
    void Run();
    bool ReadSome(int socket, std::size_t atMost);

    std::vector<Step> m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    Bytes m_received;
    std::thread m_thread;
};

// One proxy daemon, started from an argument vector, stopped when this object goes.
class ProxyProcess {
public:
    ProxyProcess() = default;
    ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // False when the program can't be started, ends, or doesn't accept connections on `port` at all.
    bool Start(const std::vector<std::string>& argv, int port);
    void Stop();

private:
    int m_pid = -1;
};

bool ProgramExists(const std::string& path);
// A fresh folder under the system's temporary folder, removed with this object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};

} // namespace proxytest
