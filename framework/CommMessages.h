#pragma once
// The messages between the application, the communication thread, the network worker and the main
// window, and the blocks they carry. The ids keep their original values.

#include "net/MessageRecord.h"
#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace framework {

using platform::UINT;

// To the communication thread: wParam = the window that receives server messages from now on.
inline constexpr UINT WM_COMM_SET_TARGET = platform::WM_APP + 1357;
inline constexpr UINT WM_COMM_QUIT = platform::WM_APP + 1358;
// To the communication thread with a StatusText block (or none: hide); lParam = seconds until the
// dialog hides itself, 0 = it stays. The thread hands the same message on to the status window.
inline constexpr UINT WM_COMM_STATUS = platform::WM_APP + 1360;
// A server push or connection notice with its NetMessage block; from the worker to the communication
// thread, and from there to the main window.
inline constexpr UINT WM_NET_MESSAGE = platform::WM_USER + 1001;

// The frame's messages that the application and the connection name.
inline constexpr UINT WM_GAME_ENTERED = platform::WM_APP + 1457;
inline constexpr UINT WM_GAME_CHAT_APPEND = platform::WM_APP + 1461;
inline constexpr UINT WM_GAME_URL_OPENED = platform::WM_APP + 1560;

struct StatusText final : platform::MessageBlock {
    explicit StatusText(std::string utf8) : text(std::move(utf8)) {}
    std::string text;
};

// A message from the server (or the connection's own notice) and its descriptor; whoever holds the block
// last frees both.
struct NetMessage final : platform::MessageBlock {
    NetMessage(std::unique_ptr<net::RequestDescriptor> d, std::unique_ptr<net::MessageRecord> r)
        : descriptor(std::move(d)), record(std::move(r)) {}
    std::unique_ptr<net::RequestDescriptor> descriptor;
    std::unique_ptr<net::MessageRecord> record;

    // The record's data within its length; empty when it has none.
    std::span<const std::uint8_t> Data() const;
};

// The one log line of a server push that goes no further on its way to the dispatcher, with its code and
// length; `block` is its NetMessage. The connection's own notices (closed, error) are no pushes and leave
// no line: every connection that ends sends one, wanted or not.
void LogDroppedPush(const platform::MessageBlockPtr& block, std::string_view why);

// Handed to the thread that opens a web address and posted back to the main window when it is done.
inline constexpr std::size_t kUrlOpenMaxChars = 1023;
struct UrlOpenRequest final : platform::MessageBlock {
    platform::HWND mainWnd{};
    std::string address;
};

} // namespace framework
