#pragma once
// A web server on 127.0.0.1 for the notice downloads: it answers every request with the same status and
// body and remembers the request lines.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace frametest {

class NoticeServer {
public:
    NoticeServer(int status, std::string body);
    ~NoticeServer();
    NoticeServer(const NoticeServer&) = delete;
    NoticeServer& operator=(const NoticeServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::vector<std::string> RequestLines() const;

private:
    void Serve();

    int m_status;
    std::string m_body;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

} // namespace frametest
