#include "platform/ui/LobbyLink.h"

#include "platform/core/LobbyLinkPeer.h"
#include "platform/ui/MessageBlock.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Stands for the lobby's window in this process. It lives on the link's own thread, so that a window
// waiting for the lobby's answer never holds up the lobby's messages to it.
class LobbyStandIn final : public MessageReceiver {
public:
    LobbyStandIn(HWND lobbyWnd, CLobbyLinkPeer& peer) : MessageReceiver(AdoptHandle{lobbyWnd}), m_peer(peer) {}

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, MessageBlockPtr block) override {
        LinkMessage out{static_cast<std::uint32_t>(GetSafeHwnd()), message, wParam, lParam, std::nullopt};
        if (const CopyData* copy = BlockAs<CopyData>(block))
            out.copyData = LinkCopyData{copy->dwData, copy->bytes};
        return static_cast<LRESULT>(m_peer.Send(out, CLobbyLink::kAnswerTimeoutMs).value_or(0));
    }

private:
    CLobbyLinkPeer& m_peer;
};

} // namespace

// Hands the lobby's messages to the windows they name, one at a time. A message whose sender stopped
// waiting before our window took it stays queued for the window (as on Windows); the next one is not
// handed over until it has been handled, so a lobby that sends faster than a busy GUI thread can take its
// messages fills the link's own bounded queue, and is dropped, rather than the window's queue.
class CLobbyLink::Delivery {
public:
    explicit Delivery(HWND lobbyWnd) : m_lobbyWnd(lobbyWnd) {}

    std::int64_t Deliver(LinkMessage message, std::uint32_t senderTimeoutMs) {
        const HWND target = HwndFromParam(message.hwnd);
        if (target == m_lobbyWnd || target == HWND{})
            return 0; // the lobby speaks to our windows, never to its own stand-in
        std::shared_ptr<detail::SendState> previous;
        {
            std::lock_guard lock(m_mutex);
            if (m_closing)
                return 0;
            previous = m_unhandled;
        }
        LRESULT ignored = 0;
        if (previous)
            previous->WaitFor(kAnswerTimeoutMs, ignored);

        MessageBlockPtr block;
        if (message.copyData)
            block = MakeBlock<CopyData>(CopyData{message.copyData->kind, std::move(message.copyData->bytes)});
        // Waiting for the handler as long as the lobby waits.
        const UINT timeout = std::clamp<std::uint32_t>(senderTimeoutMs, 1, kAnswerTimeoutMs);
        std::shared_ptr<detail::SendState> state;
        const auto result =
            detail::SendKeepingState(target, message.message, static_cast<WPARAM>(message.wParam),
                                     static_cast<LPARAM>(message.lParam), std::move(block), timeout, state);
        std::lock_guard lock(m_mutex);
        m_unhandled = result ? nullptr : std::move(state);
        return result.value_or(0);
    }

    // Ends a wait for a message that our window has not taken yet: the link is going.
    void Close() {
        std::shared_ptr<detail::SendState> unhandled;
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
            unhandled = std::move(m_unhandled);
        }
        // Its sender has long had its answer; finishing it early only releases our delivery thread.
        if (unhandled)
            unhandled->Finish(0);
    }

private:
    const HWND m_lobbyWnd;
    std::mutex m_mutex;
    std::shared_ptr<detail::SendState> m_unhandled;
    bool m_closing = false;
};

struct CLobbyLink::Thread {
    std::thread thread;
    // Read by the link's reader thread when the lobby goes, which may happen before Connect has it.
    std::atomic<ThreadId> id{};
};

CLobbyLink::CLobbyLink(HWND lobbyWnd) : m_lobbyWnd(lobbyWnd) {}

std::unique_ptr<CLobbyLink> CLobbyLink::Connect(HWND lobbyWnd, std::string* error) {
    if (lobbyWnd == HWND{}) {
        if (error)
            *error = "no lobby window";
        return nullptr;
    }
    const std::string dir = LobbyLinkDir(error);
    if (dir.empty())
        return nullptr;
    UniqueFd fd = ConnectLobbyLink(LobbyLinkSocketPath(dir, static_cast<std::uint32_t>(lobbyWnd)), error);
    if (!fd.Valid())
        return nullptr;

    std::unique_ptr<CLobbyLink> link(new CLobbyLink(lobbyWnd));
    link->m_thread = std::make_unique<Thread>();
    std::promise<ThreadId> started;
    auto startedFuture = started.get_future();
    // The link's thread owns the lobby's window: it makes it, runs its messages, and forgets it when the
    // link ends, which is how the rest of the program learns that the lobby has gone.
    std::promise<CLobbyLinkPeer*> peerReady;
    auto peerFuture = peerReady.get_future().share();
    link->m_thread->thread = std::thread([lobbyWnd, &started, peerFuture] {
        CLobbyLinkPeer* peer = peerFuture.get();
        LobbyStandIn window(lobbyWnd, *peer);
        const bool adopted = window.GetSafeHwnd() == lobbyWnd;
        started.set_value(adopted ? GetMessageThreadId() : ThreadId{});
        if (adopted)
            RunMessageLoop(nullptr);
    });

    link->m_delivery = std::make_unique<Delivery>(lobbyWnd);
    link->m_peer = std::make_unique<CLobbyLinkPeer>(
        std::move(fd),
        [delivery = link->m_delivery.get()](LinkMessage message, std::uint32_t timeoutMs) {
            return delivery->Deliver(std::move(message), timeoutMs);
        },
        [thread = link->m_thread.get()] {
            if (const ThreadId id = thread->id.load(); id != ThreadId{})
                PostThreadMessage(id, WM_QUIT);
        });
    peerReady.set_value(link->m_peer.get());
    const ThreadId linkThread = startedFuture.get();
    link->m_thread->id = linkThread;
    if (linkThread == ThreadId{}) {
        if (error)
            *error = "the lobby's window number is taken here";
        return nullptr;
    }
    if (!link->m_peer->IsOpen())
        PostThreadMessage(linkThread, WM_QUIT);
    return link;
}

CLobbyLink::~CLobbyLink() {
    if (m_delivery)
        m_delivery->Close();
    if (m_peer)
        m_peer->Close();
    if (m_thread && m_thread->thread.joinable()) {
        if (const ThreadId id = m_thread->id.load(); id != ThreadId{})
            PostThreadMessage(id, WM_QUIT);
        m_thread->thread.join();
    }
    m_peer.reset();
}

bool CLobbyLink::IsOpen() const {
    return m_peer && m_peer->IsOpen() && IsWindow(m_lobbyWnd);
}

} // namespace platform
