/*
 * Opens, hands over and tears down one TCP connection. Open makes a non-blocking socket and Attach
 * takes a connected one; both close the previous connection, then run DoOpen, which builds the
 * shared link, connects, switches the socket to blocking, registers the peer and starts the
 * worker. Threads reach the socket through shared pointers to the link, so the descriptors close
 * when the last holder lets go. Close works in the reverse direction: it stops the link, wakes
 * waiters, joins the worker, detaches the shared state and only then drops the peers. The
 * connection lock covers brief state changes and is not held across joins or waits.
 */
#include "net/SocketConnection.h"

#include "net/SocketUtil.h"
#include "platform/core/Clock.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <system_error>

namespace net {

namespace {

// Holds the last id given out; 0 is no connection's id, and Close stores it to mean closed.
std::atomic<std::int32_t> g_connectionIds{0};

constexpr std::size_t kLongestKeyHost = 31;
// Bounds only the wait for the new thread to begin running, not the connect or the greeting.
constexpr std::uint32_t kWorkerStartMs = 5100;
// Requests in flight get 3 s to leave; looked at often, so that a close does not linger after they have.
constexpr int kCloseWaitRounds = 300;
constexpr std::uint32_t kCloseWaitSliceMs = 10;

// Storing and looking up both build the key here, so a long host is cut the same way each time. A
// 40-character host with port 7000 gives its first 31 characters and ":7000"; a null host gives
// ":7000".
std::string PeerKey(const char* host, int port) {
    std::string name = host != nullptr ? host : "";
    if (name.size() > kLongestKeyHost) {
        name.resize(kLongestKeyHost);
    }
    return name + ":" + std::to_string(port);
}

// Connected, the socket blocks (see ConnectionLink).
bool MakeBlocking(int socket) {
    // The other status flags are kept, and a socket that already blocks, as an attached one may,
    // needs no second call.
    const int flags = ::fcntl(socket, F_GETFL);
    return flags != -1 && ((flags & O_NONBLOCK) == 0 || ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0);
}

} // namespace

// Runs when the last holder drops the link. Closing earlier would let the system reuse a
// descriptor number that another thread still polls. Entries still at -1 were not created, so a
// half-built link can be destroyed too.
ConnectionLink::~ConnectionLink() {
    for (const int fd : {requestPoll, workerPoll, replyDone, handOff, wake, socket}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
}

// The socket and `wake` must be set beforehand. On failure, whatever was made stays in the link
// for the destructor to close.
bool ConnectionLink::WatchSocket() {
    requestPoll = ::epoll_create1(EPOLL_CLOEXEC);
    workerPoll = ::epoll_create1(EPOLL_CLOEXEC);
    replyDone = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    handOff = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (requestPoll == -1 || workerPoll == -1 || replyDone == -1 || handOff == -1 || wake == -1) {
        return false;
    }
    const auto add = [](int set, int fd, std::uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        return ::epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) == 0;
    };
    // `wake` is in both sets, so the single write in Stop reaches the worker and a polling request
    // alike.
    return add(requestPoll, wake, EPOLLIN) && add(requestPoll, replyDone, EPOLLIN) &&
           add(requestPoll, socket, EPOLLIN) && add(workerPoll, wake, EPOLLIN) && add(workerPoll, handOff, EPOLLIN) &&
           add(workerPoll, socket, EPOLLIN);
}

void ConnectionLink::Stop() {
    // Set before the wake-up, so that a thread woken by it already finds the flag true.
    stopping = true;
    const std::uint64_t one = 1;
    if (wake != -1) {
        // The result can be ignored: this non-blocking write is refused only when the counter is
        // nearly full, and then the descriptor is readable anyway.
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    // A request that waits in its receive wakes too.
    if (socket != -1) {
        ::shutdown(socket, SHUT_RD);
    }
}

std::int32_t NextConnectionId() {
    return g_connectionIds.fetch_add(1) + 1;
}

CSocketConnection::CSocketConnection(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                                     std::uint32_t compressionFlags, bool checksumAlways, std::uint32_t largestPiece)
    : m_codec{key, keyBits, cipherFlags, compressionFlags}, m_checksumAlways(checksumAlways),
      m_largestPiece(largestPiece == 0 || largestPiece > kLargestPiece ? kLargestPiece : largestPiece) {}

CSocketConnection::~CSocketConnection() {
    // Within a destructor this reaches the class's own Close, not an override. The worker has to
    // be joined or detached here, since destroying a joinable std::thread terminates the program.
    Close();
}

bool CSocketConnection::SetCodecParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                                       std::uint32_t compressionFlags) {
    std::lock_guard lock(m_lock);
    m_codec = CodecSettings{key, keyBits, cipherFlags, compressionFlags};
    return true;
}

void CSocketConnection::SetRequestWait(IRequestWait* wait) {
    // Stored without a lock, hence the rule to call it only while closed. The object is not owned,
    // and Close uses it even from the destructor, so it must outlive the connection or be replaced
    // by null first.
    m_wait = wait;
}

bool CSocketConnection::IsConnected() const {
    return IsSocketConnected(m_socket.load());
}

std::shared_ptr<ConnectionLink> CSocketConnection::CurrentLink() {
    // The returned copy keeps the descriptors open even if Close resets m_link right afterwards.
    std::lock_guard lock(m_lock);
    return m_link;
}

bool CSocketConnection::Open(const std::string& host, int port, int connectSeconds, IMessageSink* sink,
                             bool waitGreeting, const void* hello, std::uint32_t helloLength, std::uint32_t greetingMs,
                             int reserved) {
    Close();
    const int socket = CreateSocket(reserved);
    if (socket == -1) {
        return false;
    }
    return DoOpen(socket, sink, waitGreeting, hello, helloLength, greetingMs, host, port, connectSeconds, false);
}

bool CSocketConnection::Attach(int socket, IMessageSink* sink, bool waitGreeting, const void* hello,
                               std::uint32_t helloLength, std::uint32_t greetingMs, const std::string& host, int port,
                               int connectSeconds) {
    Close();
    if (socket < 0) {
        return false;
    }
    return DoOpen(socket, sink, waitGreeting, hello, helloLength, greetingMs, host, port, connectSeconds, true);
}

int CSocketConnection::CreateSocket(int) {
    // Non-blocking, so that connect returns at once and ConnectSocket can enforce its own time
    // limit.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

bool CSocketConnection::DoOpen(int socket, IMessageSink* sink, bool waitGreeting, const void* hello,
                               std::uint32_t helloLength, std::uint32_t greetingMs, const std::string& host, int port,
                               int connectSeconds, bool alreadyConnected) {
    auto link = std::make_shared<ConnectionLink>();
    // From here the link owns the socket, so each failure below needs only Close to release it.
    link->socket = socket;
    link->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    {
        std::lock_guard lock(m_lock);
        m_waitGreeting = waitGreeting;
        m_sink = sink;
        m_link = link;
    }
    m_socket = socket;
    m_connectionId.exchange(NextConnectionId());
    // Requests and their frames are small and each one is awaited: waiting for the server's delayed
    // acknowledgement before the next small send would add tens of milliseconds.
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // The order matters: the sets need `wake`, and the socket may block only after the
    // time-limited connect is over.
    if (!link->WatchSocket() || !ConnectSocket(host, port, connectSeconds, alreadyConnected) || !MakeBlocking(socket) ||
        !CreatePeer(host, port)) {
        Close();
        return false;
    }
    const std::shared_ptr<PeerContext> peer = FindPeer(host.c_str(), port);
    // The hello leaves before the worker exists. When a greeting is awaited, no hello is sent
    // here.
    if (!waitGreeting && !SendRaw(*link, hello, helloLength)) {
        Close();
        return false;
    }
    std::promise<void> started;
    std::future<void> running = started.get_future();
    try {
        // The thread captures its own references to the link and the peer, so both outlive their
        // removal by Close.
        m_worker = std::thread([this, link, peer, started = std::move(started)]() mutable {
            started.set_value();
            RunWorker(link, peer);
        });
    } catch (const std::system_error&) {
        Close();
        return false;
    }
    if (running.wait_for(std::chrono::milliseconds(kWorkerStartMs)) != std::future_status::ready) {
        Close();
        return false;
    }
    if (waitGreeting) {
        // The connection stays open when no greeting comes.
        return WaitGreeting(greetingMs, host.c_str(), port);
    }
    return true;
}

bool CSocketConnection::ConnectSocket(const std::string& host, int port, int seconds, bool alreadyConnected) {
    if (alreadyConnected) {
        return true;
    }
    sockaddr_in address{};
    // The range is checked before the narrowing cast, which would turn port 65537 into 1.
    if (port <= 0 || port > 0xFFFF || ResolveAddress(host, static_cast<std::uint16_t>(port), address) == 0) {
        return false;
    }
    const int socket = m_socket.load();
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return true;
    }
    if (errno != EINPROGRESS) {
        return false;
    }
    // The connect itself is bounded too, not only the wait for writability that follows it.
    const std::uint32_t limit = static_cast<std::uint32_t>(seconds > 0 ? seconds : 0) * 1000u;
    const std::uint32_t start = platform::GetTickCount();
    for (;;) {
        // Unsigned subtraction survives a wrap of the tick counter: start 4294967290 and now 10
        // give 16. With zero or negative seconds the limit is 0, so only a connect that succeeds
        // at once counts.
        const std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= limit) {
            return false;
        }
        pollfd entry{socket, POLLOUT, 0};
        // Waits in slices of at most 100 ms, less near the end: limit 5000 with 4950 elapsed waits
        // 50. An interrupted poll simply goes round again.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::uint32_t>(limit - elapsed, 100)));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            // A failed connect also ends the poll, so the socket's pending error decides whether
            // it succeeded.
            int error = 0;
            socklen_t length = sizeof error;
            return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
}

void CSocketConnection::Close() {
    const std::shared_ptr<ConnectionLink> link = CurrentLink();
    if (link) {
        link->Stop();
    }
    // The eventfd does not wake a thread blocked on a condition variable. This must follow Stop,
    // because the waiter checks `stopping` again when woken.
    Wait().Wake();
    if (m_worker.joinable()) {
        if (m_worker.get_id() == std::this_thread::get_id()) {
            // Closed from its own sink: the worker ends as soon as it returns to its loop.
            m_worker.detach();
        } else {
            m_worker.join();
        }
    }
    if (link && link->socket != -1) {
        // The descriptor itself closes with the last request that still holds the link; the server sees
        // the end now.
        ::shutdown(link->socket, SHUT_RDWR);
    }
    {
        std::lock_guard lock(m_lock);
        m_link.reset();
        m_sink = nullptr;
    }
    m_socket = -1;
    m_connectionId.exchange(0);
    m_receivedBytes = 0;
    m_readEvents = 0;
    MarkPeersClosing();
    // Ends as soon as no request is in flight, otherwise after 300 rounds of 10 ms. No lock is
    // held here, so requests can finish their work.
    for (int round = 0; round < kCloseWaitRounds && m_requestsInFlight.load() > 0; ++round) {
        platform::Sleep(kCloseWaitSliceMs);
    }
    FreePeers();
}

bool CSocketConnection::CreatePeer(const std::string& host, int port) {
    AddPeer(host, port, std::make_shared<PeerContext>(m_largestPiece));
    return true;
}

std::shared_ptr<PeerContext> CSocketConnection::FindPeer(const char* host, int port, std::string* key) {
    const std::string wanted = PeerKey(host, port);
    std::lock_guard lock(m_lock);
    const auto found = m_peers.find(wanted);
    if (found == m_peers.end()) {
        return nullptr;
    }
    if (key != nullptr) {
        *key = found->first;
    }
    return found->second;
}

// First means lowest key in character order, not the oldest peer: "a:10" comes before "a:9".
std::shared_ptr<PeerContext> CSocketConnection::GetFirstPeer(std::string* key) {
    std::lock_guard lock(m_lock);
    if (m_peers.empty()) {
        return nullptr;
    }
    if (key != nullptr) {
        *key = m_peers.begin()->first;
    }
    return m_peers.begin()->second;
}

void CSocketConnection::AddPeer(const std::string& host, int port, std::shared_ptr<PeerContext> peer) {
    std::lock_guard lock(m_lock);
    // An entry with the same key is replaced; whoever still holds the old peer keeps it alive.
    m_peers[PeerKey(host.c_str(), port)] = std::move(peer);
}

void CSocketConnection::MarkPeersClosing() {
    std::lock_guard lock(m_lock);
    for (auto& [key, peer] : m_peers) {
        peer->busyClosing.fetch_add(1);
    }
}

void CSocketConnection::FreePeers() {
    // A request that outlived the wait above still holds its own reference to its peer.
    std::lock_guard lock(m_lock);
    m_peers.clear();
}

bool CSocketConnection::WaitGreeting(std::uint32_t ms, const char* host, int port) {
    std::shared_ptr<PeerContext> peer = FindPeer(host, port);
    const std::shared_ptr<ConnectionLink> link = CurrentLink();
    if (!peer || !link) {
        return false;
    }
    // Stopping also satisfies the condition, so that Close does not leave the caller waiting for
    // the full time.
    const bool greeted = Wait().WaitUntil(
        [&] {
            std::lock_guard lock(peer->replyLock);
            return peer->greeted || link->stopping.load();
        },
        ms);
    std::lock_guard lock(peer->replyLock);
    // The flag is checked again because the wait may have ended through stopping alone. Clearing
    // it afterwards makes the next wait need a new greeting.
    const bool result = greeted && peer->greeted;
    peer->greeted = false;
    return result;
}

} // namespace net
