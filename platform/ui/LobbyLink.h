#pragma once
// The lobby as this program sees it: a window whose handle is the lobby window field of the command line.
// While the link to the lobby lives, IsWindow of that handle is true, and messages sent or posted to it
// travel over the link (each one answered by the lobby, or given up after the time the sender allows).
// The lobby's own messages arrive at the window they name, as if the lobby had sent them there.

#include "platform/ui/WindowTypes.h"

#include <memory>
#include <string>

namespace platform {

class CLobbyLinkPeer;

class CLobbyLink {
public:
    // How long a message to the lobby waits for the lobby's answer.
    static constexpr std::uint32_t kAnswerTimeoutMs = 5000;

    // Reaches the lobby whose window field is `lobbyWnd`; null, with the reason, when it can't.
    static std::unique_ptr<CLobbyLink> Connect(HWND lobbyWnd, std::string* error);
    ~CLobbyLink();
    CLobbyLink(const CLobbyLink&) = delete;
    CLobbyLink& operator=(const CLobbyLink&) = delete;

    HWND LobbyWindow() const { return m_lobbyWnd; }
    bool IsOpen() const;

private:
    struct Thread;
    class Delivery;
    explicit CLobbyLink(HWND lobbyWnd);

    HWND m_lobbyWnd;
    // Declared before the peer, whose delivery thread uses it: the peer goes first.
    std::unique_ptr<Delivery> m_delivery;
    std::unique_ptr<CLobbyLinkPeer> m_peer;
    std::unique_ptr<Thread> m_thread;
};

} // namespace platform
