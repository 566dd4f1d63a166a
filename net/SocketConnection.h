#pragma once
// The TCP client connection to one game server. It connects (or takes over a socket that the proxy
// connector tunnelled), sends the greeting, runs one worker thread that polls the socket and a wake-up
// descriptor, sends requests and waits for their replies on the requesting thread, and hands the server's
// pushes and its own notices to its owner's sink.
//
// Threads: Open, Attach, SendRequest and Close run on the requesting thread; the worker receives; the
// sink's Post runs on the worker. The worker and every request keep what they use (socket, wake-up
// descriptor, peer) alive themselves, so Close never frees anything under them.

#include "net/ByteBuffer.h"
#include "net/MessageRecord.h"
#include "net/MessageSink.h"
#include "net/PacketCodec.h"
#include "net/PeerContext.h"
#include "net/RequestWait.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace net {

// What the worker and the requests share with the connection while they run.
//
// Two epoll sets watch the socket. While a request that awaits a reply holds the socket, the worker's
// entry is switched off (a change of its events, far cheaper than taking it out and putting it back), so
// arriving bytes wake that request alone and it reads its reply itself, with no hand-off between threads;
// the rest of the time they wake the worker.
//
// Once connected the socket blocks, and a request that holds it waits in its receive (bounded by the
// socket's receive time-out), as a plain client would: one system call instead of a poll and a read.
// Every other read and send says it must not wait, and a request whose wait must keep painting polls
// the request's set instead.
struct ConnectionLink {
    int socket = -1;
    int wake = -1; // an eventfd that turns readable, for good, once the connection stops
    int requestPoll = -1; // wake, replyDone and the socket
    int workerPoll = -1; // wake, handOff and the socket
    int replyDone = -1; // an eventfd: the worker stored a reply while a request waited on the socket
    std::atomic<bool> stopping{false};
    // Under the receive lock: the link's end has its one log line; the errno of the failed read; the
    // block that reads go into; the messages a read completed (kept for their room).
    bool endLogged = false;
    int readErrno = 0;
    std::vector<std::uint8_t> receiveBlock;
    std::vector<ReceivedMessage> received;
    // The server closed or the socket failed (its notice is posted): nobody reads the socket any more.
    std::atomic<bool> socketDone{false};
    std::atomic<int> socketWaiters{0}; // at most one request waits on the socket
    // The socket's receive time-out as a waiting request last set it (ms; 0: never set). Only the request
    // that holds the socket touches it.
    std::uint32_t receiveTimeoutMs = 0;
    // One reader of the socket and the frame stream at a time, worker or request.
    std::mutex receiveLock;
    // Pushes and notices that a request read: the sink is called on the worker only, so they wait here
    // and handOff, an eventfd in the worker's set, tells the worker. They have a lock of their own, so
    // that the worker posts them while the request still waits in its receive.
    std::mutex handOverLock;
    std::vector<std::pair<std::unique_ptr<RequestDescriptor>, std::unique_ptr<MessageRecord>>> handedOver;
    bool handOffDue = false; // under the receive lock: a read handed something over, the worker is not told yet
    int handOff = -1;

    // The two sets, in that order; false when one can't be made.
    bool WatchSocket();

    ConnectionLink() = default;
    ConnectionLink(const ConnectionLink&) = delete;
    ConnectionLink& operator=(const ConnectionLink&) = delete;
    ~ConnectionLink();
    void Stop();
};

// Process-wide; the first id is 1.
std::int32_t NextConnectionId();

class CSocketConnection {
public:
    CSocketConnection(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags, std::uint32_t compressionFlags,
                      bool checksumAlways, std::uint32_t largestPiece);
    // Closes the connection first: a worker must never outlive its connection.
    virtual ~CSocketConnection();
    CSocketConnection(const CSocketConnection&) = delete;
    CSocketConnection& operator=(const CSocketConnection&) = delete;

    // Connects to host:port within connectSeconds, then runs DoOpen. `sink` receives the pushes and
    // notices (may be null: they are dropped). The reserved argument is kept for the callers' sake.
    virtual bool Open(const std::string& host, int port, int connectSeconds, IMessageSink* sink, bool waitGreeting,
                      const void* hello, std::uint32_t helloLength, std::uint32_t greetingMs, int reserved = 0);
    // Takes over a socket that is already connected (a proxy tunnel): from now on this connection owns
    // it and closes it, also when the attach fails.
    virtual bool Attach(int socket, IMessageSink* sink, bool waitGreeting, const void* hello, std::uint32_t helloLength,
                        std::uint32_t greetingMs, const std::string& host, int port, int connectSeconds);
    // Safe on a closed connection. Stops and joins the worker, wakes every waiting request (they report a
    // time-out) and gives the requests in flight up to 3 s to leave before the peers are dropped.
    virtual void Close();

    // Only the descriptor's needs-reply word is read. With a reply needed, `reply` receives it (the caller
    // owns its data); `timedOut` says whether the wait ended without one. Overrides of 0 keep the
    // connection's codec flags; crcFlag 1 asks for a CRC on every frame.
    virtual bool SendRequest(const RequestDescriptor& descriptor, const MessageRecord& message, MessageRecord* reply,
                             bool* timedOut, std::uint32_t timeoutMs, std::uint32_t cipherOverride = 0,
                             std::uint32_t compressionOverride = 0, int crcFlag = 1, const char* host = nullptr,
                             int port = 0);

    int GetSocket() const { return m_socket.load(); }
    std::int32_t GetConnectionId() const { return m_connectionId.load(); }
    void SetConnectionId(std::int32_t id) { m_connectionId.exchange(id); }
    bool IsConnected() const;
    bool SetCodecParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                        std::uint32_t compressionFlags);
    // The wait that requests block in; null puts back the built-in one. Only while closed.
    void SetRequestWait(IRequestWait* wait);

    std::uint64_t GetReceivedBytes() const { return m_receivedBytes.load(); }
    std::int32_t GetRequestsInFlight() const { return m_requestsInFlight.load(); }

protected:
    virtual bool DoOpen(int socket, IMessageSink* sink, bool waitGreeting, const void* hello, std::uint32_t helloLength,
                        std::uint32_t greetingMs, const std::string& host, int port, int connectSeconds,
                        bool alreadyConnected);
    virtual int CreateSocket(int reserved);
    virtual bool ConnectSocket(const std::string& host, int port, int seconds, bool alreadyConnected);

    // Peers, under the connection lock. The key is "%s:%d" with at most 31 characters of the host.
    virtual bool CreatePeer(const std::string& host, int port);
    virtual std::shared_ptr<PeerContext> FindPeer(const char* host, int port, std::string* key = nullptr);
    virtual std::shared_ptr<PeerContext> GetFirstPeer(std::string* key = nullptr);
    virtual void AddPeer(const std::string& host, int port, std::shared_ptr<PeerContext> peer);
    virtual void MarkPeersClosing();
    virtual void FreePeers();

    virtual void RunWorker(std::shared_ptr<ConnectionLink> link, std::shared_ptr<PeerContext> peer);
    // Reads what the socket has under the link's receive lock, delivers what it completes and posts the
    // notices; `events` are epoll's for the socket. With `until`, the first read waits for bytes (up to
    // the socket's receive time-out) unless until() already holds, asked under the lock.
    void ReceiveNow(ConnectionLink& link, PeerContext& peer, std::uint32_t events,
                    const std::function<bool()>* until = nullptr);
    // A request that awaits a reply claims the socket before it sends, where it can (see ConnectionLink):
    // it then waits on the socket itself and reads its reply. False: it waits in Wait().
    bool ClaimSocket(ConnectionLink& link);
    void ReleaseSocket(ConnectionLink& link);
    // One look at the request's set, waiting up to `ms`: handles the socket's bytes and the worker's
    // word. False once the socket can't serve any more.
    bool PollRequestSet(ConnectionLink& link, PeerContext& peer, std::uint32_t ms);
    // One read of the socket that waits up to `ms` for bytes, unless ready() already holds. False once
    // the socket can't serve any more.
    bool ReadForReply(ConnectionLink& link, PeerContext& peer, std::uint32_t ms, const std::function<bool()>& ready);
    // True when ready() answered true in time.
    bool AwaitReply(ConnectionLink& link, PeerContext& peer, const std::function<bool()>& ready,
                    std::uint32_t timeoutMs, bool claimed);
    // One readable notification; false when a frame failed (the worker posts the error notice).
    enum class ReadOutcome : std::uint8_t { Open, ClosedByServer, SocketError };
    virtual bool OnReadable(ConnectionLink& link, PeerContext& peer, ReadOutcome& outcome, bool waits);
    virtual bool DeliverNotification(std::unique_ptr<RequestDescriptor> descriptor,
                                     std::unique_ptr<MessageRecord> record);
    // Takes the record over when a request waits for exactly its id.
    virtual bool DeliverReply(PeerContext& peer, const RequestDescriptor& descriptor, MessageRecord& record);
    virtual bool PostErrorNotice();
    virtual bool PostClosedNotice();
    virtual bool SignalGreeting(PeerContext& peer);

    // Encodes the message and sends its frames, under the send lock.
    virtual bool SendMessage(ConnectionLink& link, PeerContext& peer, const MessageRecord& message,
                             const CodecSettings& codec, bool needsReply, int crcFlag, std::int32_t& messageId);
    virtual bool SendRaw(ConnectionLink& link, const void* data, std::uint32_t length);
    // Sends all of it, waiting up to 1000 ms for the socket each time it is full; the count sent.
    virtual std::uint32_t SendAll(ConnectionLink& link, const std::uint8_t* bytes, std::uint32_t count);
    virtual bool WaitGreeting(std::uint32_t ms, const char* host, int port);
    virtual std::uint32_t GetReceiveBlockSize() const { return 4096; }
    // A hook for derived classes: true when they consumed the bytes.
    virtual bool OnRawData(PeerContext&, const std::uint8_t*, std::uint32_t) { return false; }

private:
    bool PostNotice(std::uint32_t code);
    std::pair<std::unique_ptr<RequestDescriptor>, std::unique_ptr<MessageRecord>> MakeNotice(std::uint32_t code);
    // A push or notice read on `link`: to the sink now on the worker, else handed over to the worker.
    void Hand(ConnectionLink& link, std::unique_ptr<RequestDescriptor> descriptor,
              std::unique_ptr<MessageRecord> record);
    // The worker: posts what a request handed over, in order.
    void PostHandedOver(ConnectionLink& link);
    std::shared_ptr<ConnectionLink> CurrentLink();
    IRequestWait& Wait() { return m_wait != nullptr ? *m_wait : m_builtInWait; }

    // Guards the link, the peer map, the sink, the codec settings and the greeting flag.
    mutable std::mutex m_lock;
    std::shared_ptr<ConnectionLink> m_link;
    std::map<std::string, std::shared_ptr<PeerContext>> m_peers;
    IMessageSink* m_sink = nullptr;
    CodecSettings m_codec;
    bool m_waitGreeting = false;

    const bool m_checksumAlways;
    const std::uint32_t m_largestPiece;
    std::atomic<int> m_socket{-1};
    std::atomic<std::int32_t> m_connectionId{0};
    std::thread m_worker;
    std::mutex m_sendLock; // one message's frames leave together, in the order of their serials
    // Under the send lock: the cipher keyed afresh for each message sent, and the room of the last
    // message's pieces and frames.
    CAesCipher m_sendCipher;
    CByteBuffer m_sendPieces;
    CByteBuffer m_sendFrames;
    CConditionWait m_builtInWait;
    IRequestWait* m_wait = nullptr;

    std::atomic<std::uint64_t> m_receivedBytes{0};
    std::atomic<std::uint32_t> m_readEvents{0};
    std::atomic<std::int32_t> m_requestsInFlight{0};
};

} // namespace net
