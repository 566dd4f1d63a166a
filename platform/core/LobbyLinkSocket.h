#pragma once
// The lobby link's socket: a Unix-domain stream socket named from the lobby's window number, in a folder
// that only this user can enter. Either end accepts the other only when it runs as the same user.

#include "platform/core/LobbyLinkFrame.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Owns one file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();
    void Reset();

private:
    int m_fd = -1;
};

// Makes the folder when missing (mode 0700) and accepts it only as a real directory of this user that no
// one else may enter. False with the reason otherwise.
bool EnsurePrivateDir(const std::string& path, std::string* error);

// The folder of the link sockets: "$XDG_RUNTIME_DIR/kmqt/" when that variable names a folder, else
// "/tmp/kmqt-<uid>/"; made and checked by EnsurePrivateDir. Empty on failure.
std::string LobbyLinkDir(std::string* error);
std::string LobbyLinkSocketPath(const std::string& dir, std::uint32_t lobbyWnd);

// Accepts the peer of a connected socket only when its user id (from the kernel, not from the peer) is
// `expectedUid`.
bool CheckPeerUser(int fd, uid_t expectedUid, std::string* error);

// The listening end (the lobby). Fails when a live lobby already holds the name; a stale socket file left
// by a lobby that died is replaced.
UniqueFd ListenLobbyLink(const std::string& path, std::string* error);
// Waits up to timeoutMs for a client; a client of another user is turned away and the wait goes on.
UniqueFd AcceptLobbyLink(int listenFd, std::uint32_t timeoutMs, std::string* error);
// The client's end.
UniqueFd ConnectLobbyLink(const std::string& path, std::string* error);

// Whole frames, blocking. A write to a peer that has gone fails instead of raising SIGPIPE.
bool WriteLinkBytes(int fd, const std::vector<std::uint8_t>& bytes);
// Nothing at the end of the stream, on an error, or for a frame that breaks the rules (the link is then
// no longer usable).
std::optional<LinkFrame> ReadLinkFrame(int fd);

} // namespace platform
