// The test lobby: listens on the lobby link, starts the client with a command-line record, hands it the
// enciphered table data once it attaches, answers its requests for a player's details with that player's
// record, logs every message it receives and, at the end (or on request right after the table data),
// vanishes, which the client must notice.

#include "ChildProcess.h"
#include "LobbyOptions.h"
#include "TablePayload.h"

#include "framework/core/LobbyCipher.h"
#include "framework/core/LobbyRecords.h"
#include "platform/core/LobbyLinkPeer.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// The Windows numbers of WM_CLOSE and WM_COPYDATA, as they travel over the link.
constexpr std::uint32_t kWmClose = 0x0010;
constexpr std::uint32_t kWmCopyData = 0x004A;
constexpr std::uint32_t kSendTimeoutMs = 5000;
// In effect a post: the sender gives up on the answer almost at once.
constexpr std::uint32_t kPostTimeoutMs = 1;

// Shared by the main thread and the link's reader, so a lock keeps each line whole on the console
// and in the file.
class Log {
public:
    explicit Log(const std::string& path) {
        // Opened for appending, so earlier runs stay in the file. Without a path the stream stays
        // closed and only the console gets the lines.
        if (!path.empty())
            m_file.open(path, std::ios::app);
    }
    void Line(const std::string& text) {
        std::lock_guard lock(m_mutex);
        std::cout << "testlobby: " << text << std::endl;
        if (m_file)
            m_file << text << std::endl;
    }

private:
    std::mutex m_mutex;
    std::ofstream m_file;
};

std::string Describe(const platform::LinkMessage& m) {
    std::ostringstream text;
    text << "received message 0x" << std::hex << m.message << std::dec << " window=" << m.hwnd << " wParam=" << m.wParam
         << " lParam=" << m.lParam;
    if (m.copyData) {
        text << " kind=" << m.copyData->kind << " length=" << m.copyData->bytes.size();
        // A block is printed as a report only if its length is exactly that of the record; a
        // longer one could be read as a report too, but would show meaningless fields.
        if (const auto report = framework::ReadRecord<framework::LobbyReport>(m.copyData->bytes);
            report && m.copyData->bytes.size() == sizeof(framework::LobbyReport))
            text << " report window=" << report->mainWnd << " user=" << report->userId << " table=" << report->tableNo
                 << " chair=" << report->chair << " lookon=" << report->lookOn
                 << " ingame=" << report->inGameAtDisconnection << " game=" << report->gameId;
    }
    return text.str();
}

// What the client has told the lobby so far.
struct ClientState {
    // Guards the fields below, which the link's reader writes while the main thread waits on them.
    std::mutex mutex;
    std::condition_variable changed;
    // Empty until the attach arrives; after that it is the window to which the lobby addresses its
    // messages.
    std::optional<std::uint32_t> mainWnd;
    bool reported = false;
    // The user ids whose details the client asked for, not answered yet.
    std::deque<std::int32_t> detailsAsked;

    template <class Predicate>
    bool WaitFor(std::uint32_t timeoutMs, Predicate done) {
        // The condition is checked before the first wait, so something that happened earlier is
        // not missed. The result is false only if it still does not hold when the time is up.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    }
};

// Closing the descriptor does not remove the socket's file, so the path is kept for the unlink at
// the end.
struct Listener {
    platform::UniqueFd fd;
    std::string path;
    std::uint32_t lobbyWnd = 0;
};

// The lobby's window number names the socket; numbers below the client's own window handles keep the
// two apart, and a number a live lobby holds is passed over.
std::optional<Listener> Listen(Log& log) {
    std::string error;
    const std::string dir = platform::LobbyLinkDir(&error);
    if (dir.empty()) {
        log.Line("no link folder: " + error);
        return std::nullopt;
    }
    // Starting from the process id lets lobbies that run side by side begin at different numbers:
    // process 123456 gives 1000 + 23456 = 24456. With the 64 tries below the highest possible
    // number is 51062.
    const std::uint32_t first = 1000 + static_cast<std::uint32_t>(::getpid()) % 50000;
    for (std::uint32_t n = 0; n < 64; ++n) {
        Listener listener;
        listener.lobbyWnd = first + n;
        listener.path = platform::LobbyLinkSocketPath(dir, listener.lobbyWnd);
        listener.fd = platform::ListenLobbyLink(listener.path, &error);
        if (listener.fd.Valid())
            return listener;
    }
    // Reached after 64 failed tries; the text is the one left by the last of them.
    log.Line("cannot listen: " + error);
    return std::nullopt;
}

// Answers the client's requests for a player's details, as the lobby does, until the client reports its
// end. The answers go from here, not from the link's reader: that thread has to stay free for the
// client's replies.
bool AnswerUntilReported(const tools::LobbyOptions& options, ClientState& state, platform::CLobbyLinkPeer& peer,
                         const framework::LobbyKey& key, std::uint32_t lobbyWnd, Log& log) {
    // One deadline for the whole exchange: answering a request does not extend it, so a client
    // that keeps asking cannot hold the lobby here for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    for (;;) {
        std::int32_t userId = 0;
        {
            std::unique_lock lock(state.mutex);
            if (!state.changed.wait_until(lock, deadline,
                                          [&] { return state.reported || !state.detailsAsked.empty(); }))
                return false;
            // The report goes before open requests: once it is in, whatever is left in the queue
            // stays unanswered.
            if (state.reported)
                return true;
            // The id is taken out under the lock, but the answer is sent after the lock is
            // released. The reader needs the same lock to record messages, and the send may wait
            // up to 5 seconds for a reply.
            userId = state.detailsAsked.front();
            state.detailsAsked.pop_front();
        }
        const auto details = tools::BuildPlayerDetails(options, userId);
        // A stranger's request gets no message at all, only a line in the log, and the loop goes
        // on to the next one.
        if (!details) {
            log.Line("no player with user id " + std::to_string(userId));
            continue;
        }
        // The window number is there because Run comes here only after the attach has been seen.
        platform::LinkMessage message{
            *state.mainWnd, kWmCopyData, lobbyWnd, 0,
            platform::LinkCopyData{framework::LOBBY_DATA_PLAYER_INFO, framework::EncipherLobbyData(key, *details)}};
        const auto answer = peer.Send(message, kSendTimeoutMs);
        log.Line("sent the details of user " + std::to_string(userId) + ", answer " +
                 (answer ? std::to_string(*answer) : std::string("none")));
    }
}

int Run(const tools::LobbyOptions& options, Log& log) {
    // The order matters: the listener's number goes into the client's record, and the client looks
    // for the socket by that number, so the lobby has to be listening before the client starts.
    auto listener = Listen(log);
    if (!listener)
        return 1;
    log.Line("listening as window " + std::to_string(listener->lobbyWnd));

    std::string error;
    const std::string record = tools::BuildLobbyRecord(options, listener->lobbyWnd);
    auto child = tools::ChildProcess::Start({options.client, record}, error);
    if (!child) {
        log.Line(error);
        return 1;
    }
    log.Line("started the client with " + record);

    platform::UniqueFd link = platform::AcceptLobbyLink(listener->fd.Get(), options.timeoutMs, &error);
    if (!link.Valid()) {
        log.Line("the client did not come: " + error);
        return 1;
    }
    log.Line("client on the link");

    // Declared before the peer, whose handlers hold references to it, so that on leaving the
    // function the peer is destroyed first.
    ClientState state;
    auto peer = std::make_unique<platform::CLobbyLinkPeer>(
        std::move(link),
        [&](platform::LinkMessage m, std::uint32_t) -> std::int64_t {
            log.Line(Describe(m));
            // Done before the attach is recorded or answered, so the client takes the signal while
            // it is still waiting for its attach to return. It also stays outside the lock, as it
            // may wait for the full time-out.
            if (m.message == framework::kWmGameLobbyAttach && options.stopDuringAttach)
                log.Line(child->SignalAndWaitTaken(SIGTERM, options.timeoutMs)
                             ? "stopped the client during the attach"
                             : "the client did not take the stop signal");
            {
                std::lock_guard lock(state.mutex);
                // The attach carries the client's window in wParam, while a request for details
                // carries the user id in lParam. Either kind of exit report ends the exchange.
                if (m.message == framework::kWmGameLobbyAttach)
                    state.mainWnd = static_cast<std::uint32_t>(m.wParam);
                if (m.message == framework::kWmGameLobbyPlayerInfo)
                    state.detailsAsked.push_back(static_cast<std::int32_t>(m.lParam));
                if (m.message == kWmCopyData && m.copyData &&
                    (m.copyData->kind == framework::LOBBY_REPORT_EXIT ||
                     m.copyData->kind == framework::LOBBY_REPORT_EXIT_INGAME))
                    state.reported = true;
            }
            // Every message wakes the waiting thread, which checks its own condition again, so a
            // message that changes nothing does no harm. The 1 returned next is the answer the
            // client sees.
            state.changed.notify_all();
            return 1;
        },
        [&] { log.Line("the client left the link"); });

    int result = 0;
    // The attach may have come in before this line, as the reader has been running since the peer
    // was made; the wait then returns at once.
    if (!state.WaitFor(options.timeoutMs, [&] { return state.mainWnd.has_value(); })) {
        log.Line("the client did not attach");
        result = 1;
    } else {
        // Without a key file the lobby uses the default key, the one the test client deciphers
        // with. The details sent later use this same key.
        const auto key =
            options.keyIniPath.empty() ? framework::DefaultLobbyKey() : framework::LoadLobbyKey(options.keyIniPath);
        const auto plain = tools::BuildTablePayload(options);
        platform::LinkMessage table{
            *state.mainWnd, kWmCopyData, listener->lobbyWnd, 0,
            platform::LinkCopyData{framework::LOBBY_DATA_TABLE, framework::EncipherLobbyData(key, plain)}};
        const auto answer = peer->Send(table, kSendTimeoutMs);
        log.Line("sent the table data (" + std::to_string(plain.size()) + " bytes), answer " +
                 (answer ? std::to_string(*answer) : std::string("none")));
        // The pause gives the client time to work on the table data before its window is told to
        // close.
        if (options.closeAfterTableMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(*options.closeAfterTableMs));
            // Not waited for: the client's close talks back to the lobby (its report) before it answers.
            const platform::LinkMessage close{*state.mainWnd, kWmClose, 0, 0, std::nullopt};
            peer->Send(close, kPostTimeoutMs);
            log.Line("closed the client's window");
        }
        // A lobby told to vanish skips the wait altogether, so a missing report does not count
        // against the run. In the other case it does, even if the client ends well.
        if (!options.vanishAfterTable && !AnswerUntilReported(options, state, *peer, key, listener->lobbyWnd, log)) {
            log.Line("no report from the client");
            result = 1;
        }
    }

    log.Line("vanishing");
    // The peer goes first, which ends the link and the use of its handlers; then the listening
    // socket and its file go, so that nobody can find the lobby's window any more.
    peer.reset();
    listener->fd.Reset();
    ::unlink(listener->path.c_str());

    // The client is expected to notice the loss and end by itself. One that stays beyond the
    // time-out is killed and the run fails.
    const auto exit = child->Wait(options.timeoutMs);
    if (!exit) {
        log.Line("the client did not end; killing it");
        child->Kill();
        return 1;
    }
    log.Line("the client ended with " + std::to_string(*exit));
    // Both sides have to be content: a client that ended with 0 after giving no report still makes
    // 1, and so does any other exit code of the client.
    return *exit == 0 ? result : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tools::ParseLobbyOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "testlobby: " << error << "\n" << tools::LobbyUsage();
        // Bad options give 2, which sets them apart from a failed run, which gives 1.
        return 2;
    }
    Log log(options->logPath);
    return Run(*options, log);
}
