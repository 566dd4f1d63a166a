/*
 * Plays scripted servers for tests: an acceptor thread takes connections and gives each one the
 * next queued script, or else a copy of the default one. Every scripted connection runs on its own
 * thread, which executes the steps in order through a CServerSession until one returns false or
 * the server stops. Scripts, counters, recorded requests and failures are shared between these
 * threads and the test, guarded by m_lock. Tests usually queue scripts before the client connects,
 * then wait with WaitDone and look at the failures.
 */
#include "tools/testserver/core/TestServer.h"

#include "tools/testserver/core/Loopback.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace tools {

namespace script {

ServerStep ExpectGreeting(std::uint32_t timeoutMs) {
    return {ServerStep::Kind::ExpectGreeting, 0, {}, timeoutMs, {}};
}

// A code of 0 accepts any request.
ServerStep ExpectRequest(std::uint32_t code, std::uint32_t timeoutMs) {
    return {ServerStep::Kind::ExpectRequest, code, {}, timeoutMs, {}};
}

ServerStep Reply(std::uint32_t code, Bytes data) {
    return {ServerStep::Kind::Reply, code, std::move(data), 0, {}};
}

ServerStep Push(std::uint32_t code, Bytes data) {
    return {ServerStep::Kind::Push, code, std::move(data), 0, {}};
}

ServerStep Delay(std::uint32_t ms) {
    return {ServerStep::Kind::Delay, 0, {}, ms, {}};
}

ServerStep SendBytes(Bytes bytes) {
    return {ServerStep::Kind::SendBytes, 0, std::move(bytes), 0, {}};
}

// Shares its kind with SendBytes, but the bytes are made only when the step runs, so the builder
// can use the live session and the last request read, or null if there was none.
ServerStep SendBuilt(std::function<Bytes(CServerSession&, const ClientRequest*)> build) {
    return {ServerStep::Kind::SendBytes, 0, {}, 0, std::move(build)};
}

ServerStep Drop() {
    return {ServerStep::Kind::Drop, 0, {}, 0, {}};
}

ServerStep Close() {
    return {ServerStep::Kind::Close, 0, {}, 0, {}};
}

ServerStep WaitClientClose(std::uint32_t timeoutMs) {
    return {ServerStep::Kind::WaitClientClose, 0, {}, timeoutMs, {}};
}

ServerStep Serve() {
    return {ServerStep::Kind::Serve, 0, {}, 0, {}};
}

// The handler runs on the connection's thread without m_lock held. Scripts on several connections
// may call it at the same time, so state it shares needs its own protection.
ServerStep Handle(std::function<std::optional<ServerAnswer>(const ClientRequest&)> handler) {
    ServerStep step{ServerStep::Kind::Handle, 0, {}, 0, {}};
    step.handler = std::move(handler);
    return step;
}

ServerStep Session(std::function<void(CServerSession&, const std::function<bool()>& stopping)> run) {
    ServerStep step{ServerStep::Kind::Session, 0, {}, 0, {}};
    step.session = std::move(run);
    return step;
}

} // namespace script

CTestServer::CTestServer(const net::CodecSettings& codec, bool withCrc) : m_codec(codec), m_withCrc(withCrc) {}

CTestServer::~CTestServer() {
    Stop();
}

// With port 0 the system picks a free port, which ends up in m_port. After a failure, whichever
// descriptor did open stays in its member until Stop closes it.
bool CTestServer::Start(std::uint16_t port) {
    m_listener = ListenOnLoopback(port, 16, &m_port);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_listener == -1 || m_wake == -1) {
        return false;
    }
    // Started last, since the loop polls both descriptors from its first round.
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void CTestServer::Stop() {
    // Set before the wake-up is written, so that the acceptor finds the flag true when poll
    // returns.
    m_stopping = true;
    if (m_wake != -1) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    // The acceptor must be gone before the session list is taken, or it could still add a thread
    // that nobody joins.
    if (m_acceptor.joinable()) {
        m_acceptor.join();
    }
    std::vector<std::thread> sessions;
    {
        std::lock_guard lock(m_lock);
        sessions.swap(m_sessions);
    }
    // Joined without the lock, because each session thread takes m_lock to count itself as done
    // and would otherwise wait forever. A step inside a timed read first runs to its own end.
    for (std::thread& session : sessions) {
        session.join();
    }
    // Closed only after all threads have ended, so none of them polls a descriptor number that has
    // been reused.
    for (int* fd : {&m_listener, &m_wake}) {
        if (*fd != -1) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void CTestServer::AddScript(ServerScript script) {
    std::lock_guard lock(m_lock);
    m_scripts.push_back(std::move(script));
    ++m_scriptsAdded;
}

void CTestServer::SetDefaultScript(ServerScript script) {
    std::lock_guard lock(m_lock);
    m_default = std::move(script);
}

// Counts finished scripts, whether they succeeded or not, so look at Failures afterwards. With two
// scripts queued and only one connection made, 1 >= 2 stays false and the wait runs out; with none
// added it returns true at once.
bool CTestServer::WaitDone(std::uint32_t timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_scriptsDone >= m_scriptsAdded; });
}

// Returns a copy, as sessions may still be adding entries.
std::vector<std::string> CTestServer::Failures() const {
    std::lock_guard lock(m_lock);
    return m_failures;
}

std::vector<ClientRequest> CTestServer::Requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

void CTestServer::Fail(std::string what) {
    std::lock_guard lock(m_lock);
    m_failures.push_back(std::move(what));
}

void CTestServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd entries[2] = {{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}};
        // The endless poll ends for a new connection or for Stop's wake-up; the latter leads back
        // to the loop condition, which then ends the thread.
        if (::poll(entries, 2, -1) <= 0 || entries[0].revents != 0) {
            continue;
        }
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket == -1) {
            continue;
        }
        m_connections.fetch_add(1);
        std::optional<ServerScript> script;
        // Held for the rest of the round, so taking a script, counting it and storing its thread
        // are one step for WaitDone and the other callers.
        std::lock_guard lock(m_lock);
        if (!m_scripts.empty()) {
            script = std::move(m_scripts.front());
            m_scripts.pop_front();
        } else if (m_default) {
            // The default script counts as its own, so that WaitDone also waits for it.
            script = *m_default;
            ++m_scriptsAdded;
        }
        // A connection without a script is closed at once, though m_connections has already
        // counted it.
        if (!script) {
            ::close(socket);
            continue;
        }
        m_sessions.emplace_back(
            [this, socket, script = std::move(*script)]() mutable { RunScript(socket, std::move(script)); });
    }
}

// Sleeps in slices of at most 5 ms so that Stop is noticed quickly: a delay of 12 takes about
// three slices. False means the server is stopping, which ends the script without recording a
// failure.
bool CTestServer::Pause(std::uint32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(ms, 5)));
    }
    return !m_stopping;
}

void CTestServer::RunScript(int socket, ServerScript script) {
    {
        CServerSession session(socket, m_codec, m_withCrc);
        std::optional<ClientRequest> last;
        for (const ServerStep& step : script) {
            if (m_stopping || !RunStep(session, step, last)) {
                break;
            }
        }
    }
    // The inner block has already destroyed the session, so its socket is closed by the time
    // WaitDone sees the script as done.
    std::lock_guard lock(m_lock);
    ++m_scriptsDone;
    m_changed.notify_all();
}

// Runs one step; false ends the script. `last` carries the most recent expected request over to
// later Reply and SendBytes steps.
bool CTestServer::RunStep(CServerSession& session, const ServerStep& step, std::optional<ClientRequest>& last) {
    switch (step.kind) {
    case ServerStep::Kind::ExpectGreeting: {
        Bytes received;
        if (!session.ReadGreeting(step.ms, &received)) {
            Fail("greeting: " + session.LastError() + " (" + std::to_string(received.size()) + " bytes)");
            return false;
        }
        return true;
    }
    case ServerStep::Kind::ExpectRequest: {
        std::optional<ClientRequest> request = session.ReadRequest(step.ms);
        if (!request) {
            Fail("request: " + session.LastError());
            return false;
        }
        {
            // Recorded before the code is compared, so a test can also inspect the request that
            // did not match.
            std::lock_guard lock(m_lock);
            m_requests.push_back(*request);
        }
        if (step.code != 0 && request->code != step.code) {
            Fail("request: code " + std::to_string(request->code) + " instead of " + std::to_string(step.code));
            return false;
        }
        last = std::move(request);
        return true;
    }
    case ServerStep::Kind::Reply:
        if (!last) {
            Fail("reply: no request read yet");
            return false;
        }
        // `last` is kept after a reply, so several Reply steps in a row answer the same request
        // id.
        if (!session.Reply(last->messageId, step.code, step.data)) {
            Fail("reply: send failed");
            return false;
        }
        return true;
    case ServerStep::Kind::Push:
        if (!session.Push(step.code, step.data)) {
            Fail("push: send failed");
            return false;
        }
        return true;
    case ServerStep::Kind::Delay:
        return Pause(step.ms);
    case ServerStep::Kind::SendBytes: {
        const Bytes bytes = step.build ? step.build(session, last ? &*last : nullptr) : step.data;
        if (!session.SendBytes(bytes)) {
            Fail("send: failed");
            return false;
        }
        return true;
    }
    case ServerStep::Kind::Drop:
        session.Drop();
        return true;
    case ServerStep::Kind::Close:
        session.Close();
        return true;
    case ServerStep::Kind::WaitClientClose:
        if (!session.WaitClientClosed(step.ms)) {
            Fail("the client did not close");
            return false;
        }
        return true;
    case ServerStep::Kind::Serve:
    case ServerStep::Kind::Handle:
        while (!m_stopping) {
            // The short time-out only sets how often m_stopping is looked at; an idle client just
            // leads to another round.
            std::optional<ClientRequest> request = session.ReadRequest(50);
            if (!request) {
                // A closed client or a bad frame ends the step without a failure, and the script
                // goes on with its next step.
                if (session.GetLastStatus() != ReadStatus::TimedOut) {
                    return true;
                }
                continue;
            }
            std::optional<ServerAnswer> answer;
            if (step.kind == ServerStep::Kind::Serve) {
                // Serve echoes the request and does not record it, whereas Handle records it and
                // leaves the answer to the handler.
                answer = ServerAnswer{request->code, request->data};
            } else {
                std::lock_guard lock(m_lock);
                m_requests.push_back(*request);
            }
            if (step.handler) {
                answer = step.handler(*request);
            }
            // Requests that want no reply get none, even if the handler returned an answer.
            if (request->needsReply && answer && !session.Reply(request->messageId, answer->code, answer->data)) {
                return true;
            }
        }
        return true;
    case ServerStep::Kind::Session:
        if (step.session) {
            // The callback has to ask this function regularly and return once it gives true,
            // because Stop joins the thread it runs on.
            step.session(session, [this] { return m_stopping.load(); });
        }
        return true;
    }
    return false;
}

} // namespace tools
