// The notice comes from a web server that the lobby's table data names: whatever status line and headers
// it answers with (lengths, encodings, redirects, a head that never ends), the download must end, keep
// within its cap and write the file only for a whole notice.
//
// The input is what the server sends back on every connection it accepts, before it closes.
#include "framework/NoticeDownload.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A download the fuzzer has made slow (a redirect elsewhere, a body that never comes) is cut short.
constexpr auto kLongestDownload = std::chrono::milliseconds(1500);

struct Environment {
    std::unique_ptr<QCoreApplication> qt;
    std::string folder;
    int listener = -1;
    int port = 0;

    Environment() {
        static int argc = 1;
        static char name[] = "fuzz_notice_head";
        static char* argv[] = {name, nullptr};
        qt = std::make_unique<QCoreApplication>(argc, argv);
        std::string pattern = (std::filesystem::temp_directory_path() / "kmqt-fuzz-notice-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern + "/";
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port = ntohs(address.sin_port);
    }
};

// Reads the request's head (or what comes of it), answers with the input, closes.
void Answer(int peer, const std::vector<std::uint8_t>& reply, const std::atomic<bool>& stop) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop) {
        pollfd entry{peer, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::size_t sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = ::send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(peer, SHUT_WR);
    ::close(peer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: at exit Qt's own statics are gone before any of ours could go.
    alignas(Environment) static unsigned char storage[sizeof(Environment)];
    static Environment& environment = *std::construct_at(reinterpret_cast<Environment*>(storage));

    const std::vector<std::uint8_t> reply(data, data + size);
    std::atomic<bool> stop{false};
    std::atomic<bool> cancel{false};
    std::thread server([&] {
        while (!stop) {
            pollfd entry{environment.listener, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            const int peer = ::accept(environment.listener, nullptr, nullptr);
            if (peer >= 0)
                Answer(peer, reply, stop);
        }
    });
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        if (!finished.wait_for(guard, kLongestDownload, [&] { return done; }))
            cancel = true;
    });

    framework::NoticeDownload record;
    record.baseAddress = "http://127.0.0.1:" + std::to_string(environment.port);
    record.path = "notice.txt";
    record.localFile = environment.folder + "notice.txt";
    std::filesystem::remove(record.localFile);
    const bool written = framework::DownloadNotice(record, environment.folder, cancel);
    {
        std::lock_guard guard(lock);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    stop = true;
    server.join();

    if (written) {
        // Only a whole notice within its cap is ever written.
        std::error_code ignored;
        const auto bytes = std::filesystem::file_size(record.localFile, ignored);
        if (ignored || bytes > framework::kNoticeMaxBytes || bytes < sizeof framework::kNoticeHead - 1)
            std::abort();
    }
    return 0;
}
