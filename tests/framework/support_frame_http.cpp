/*
 * Answers HTTP requests one after another on a thread of its own until the server is destroyed.
 * The listener is opened before the thread starts, so Port is settled once the constructor
 * returns. Each request line is stored under the lock before the reply goes out, so a client that
 * has its answer finds its line in RequestLines.
 */
#include "support_frame_http.h"

#include "tools/testserver/core/Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace frametest {

NoticeServer::NoticeServer(int status, std::string body) : m_status(status), m_body(std::move(body)) {
    m_listener = tools::ListenOnLoopback(0, 8, &m_port);
    m_thread = std::thread([this] { Serve(); });
}

NoticeServer::~NoticeServer() {
    // The thread must end before its listener is closed. An idle one sees the flag within about 20
    // ms, a silent client can hold it for 2 seconds.
    m_stop = true;
    m_thread.join();
    if (m_listener != -1)
        ::close(m_listener);
}

std::vector<std::string> NoticeServer::RequestLines() const {
    std::lock_guard guard(m_lock);
    return m_lines;
}

void NoticeServer::Serve() {
    while (!m_stop && m_listener != -1) {
        pollfd entry{m_listener, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client == -1)
            continue;
        std::string request;
        char block[1024];
        // The whole text is searched each time, since the blank line may be split between two
        // reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 2000) <= 0)
                break;
            const ssize_t got = ::recv(client, block, sizeof block, 0);
            if (got <= 0)
                break;
            request.append(block, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard guard(m_lock);
            m_lines.push_back(request.substr(0, request.find("\r\n")));
        }
        const std::string reply = "HTTP/1.1 " + std::to_string(m_status) +
                                  " Answer\r\nContent-Length: " + std::to_string(m_body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + m_body;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

} // namespace frametest
