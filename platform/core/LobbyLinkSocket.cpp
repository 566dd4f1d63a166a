/*
 * Opens, accepts and connects Unix-domain stream sockets for the lobby link and moves frames
 * across them. A caller gets the folder from LobbyLinkDir, builds the socket path from it, then
 * listens and accepts on one side or connects on the other. Both sides pass through CheckPeerUser
 * before a connected descriptor is handed out. Descriptors travel in UniqueFd, so an early return
 * closes whatever was opened. Failures in setup put their reason in an optional error string,
 * while reading and writing report only success or failure.
 */
#include "platform/core/LobbyLinkSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::optional<sockaddr_un> SocketAddress(const std::string& path, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The test is >= because the terminating zero must fit too: where sun_path has 108 bytes, as
    // on Linux, a path of 107 characters is the longest accepted. The memcpy below relies on this
    // bound.
    if (path.size() >= sizeof address.sun_path) {
        SetError(error, "socket path too long: " + path);
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

UniqueFd StreamSocket(std::string* error) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        SetError(error, Errno("socket"));
    return fd;
}

// A stream may deliver fewer bytes than asked for, so this loops, moving p forward until length
// reaches zero. An interrupted call is retried. If the peer closes midway the result is false, and
// the bytes already read are lost to the stream.
bool ReadExactly(int fd, void* buffer, std::size_t length) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (length > 0) {
        const ssize_t n = ::recv(fd, p, length, 0);
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test, assigning an object to itself would close its descriptor and leave it
    // empty.
    if (this != &other) {
        Reset();
        m_fd = other.Release();
    }
    return *this;
}

// Gives up ownership without closing: the caller must close the returned descriptor. The member
// becomes -1 so that the destructor leaves it alone.
int UniqueFd::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Reset() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool EnsurePrivateDir(const std::string& path, std::string* error) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, Errno(("cannot make " + path).c_str()));
        return false;
    }
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link fails the directory test below even when
    // it points to a suitable folder. The checks also cover a folder that mkdir found already
    // there.
    if (::lstat(path.c_str(), &info) != 0) {
        SetError(error, Errno(("cannot inspect " + path).c_str()));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        SetError(error, path + " is not a folder");
        return false;
    }
    if (info.st_uid != ::getuid()) {
        SetError(error, path + " belongs to another user");
        return false;
    }
    // Any permission bit for group or others is refused: mode 0750 leaves 050 here, while 0700
    // leaves 0.
    if ((info.st_mode & 077) != 0) {
        SetError(error, path + " is open to other users");
        return false;
    }
    return true;
}

std::string LobbyLinkDir(std::string* error) {
    std::string dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // Only an absolute path to an existing directory is taken; an unset, empty or relative value
    // leads to the folder under /tmp.
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        dir = std::string(runtime) + "/kmqt";
    else
        dir = "/tmp/kmqt-" + std::to_string(::getuid());
    if (!EnsurePrivateDir(dir, error))
        return {};
    return dir + "/";
}

std::string LobbyLinkSocketPath(const std::string& dir, std::uint32_t lobbyWnd) {
    return dir + "lobby-" + std::to_string(lobbyWnd) + ".sock";
}

bool CheckPeerUser(int fd, uid_t expectedUid, std::string* error) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        SetError(error, Errno("cannot read the peer's credentials"));
        return false;
    }
    if (peer.uid != expectedUid) {
        SetError(error, "peer runs as user " + std::to_string(peer.uid) + ", not " + std::to_string(expectedUid));
        return false;
    }
    return true;
}

UniqueFd ListenLobbyLink(const std::string& path, std::string* error) {
    const auto address = SocketAddress(path, error);
    // Without an address no socket is made. Either way the step that failed has already filled in
    // the error.
    UniqueFd fd = address ? StreamSocket(error) : UniqueFd();
    if (!fd.Valid())
        return {};
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        if (errno != EADDRINUSE) {
            SetError(error, Errno("bind"));
            return {};
        }
        // A name nobody answers on is what a crashed lobby leaves behind.
        std::string ignored;
        // Connecting tells a live lobby from a leftover file. The probe's own error is dropped,
        // since failing to connect is the case that lets the bind be tried again.
        if (ConnectLobbyLink(path, &ignored).Valid()) {
            SetError(error, "another lobby listens on " + path);
            return {};
        }
        ::unlink(path.c_str());
        if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
            SetError(error, Errno("bind"));
            return {};
        }
    }
    if (::listen(fd.Get(), 4) != 0) {
        SetError(error, Errno("listen"));
        return {};
    }
    return fd;
}

UniqueFd AcceptLobbyLink(int listenFd, std::uint32_t timeoutMs, std::string* error) {
    for (;;) {
        pollfd waiting{listenFd, POLLIN, 0};
        // A timeout of 0xFFFFFFFF turns into -1 here, which makes poll wait without limit.
        const int ready = ::poll(&waiting, 1, static_cast<int>(timeoutMs));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // poll sets no errno when the time runs out, so that case needs its own text.
            SetError(error, ready == 0 ? "no client came" : Errno("poll"));
            return {};
        }
        UniqueFd client(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.Valid()) {
            SetError(error, Errno("accept"));
            return {};
        }
        if (CheckPeerUser(client.Get(), ::getuid(), error))
            return client;
    }
}

UniqueFd ConnectLobbyLink(const std::string& path, std::string* error) {
    const auto address = SocketAddress(path, error);
    UniqueFd fd = address ? StreamSocket(error) : UniqueFd();
    if (!fd.Valid())
        return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        SetError(error, Errno(("cannot reach the lobby at " + path).c_str()));
        return {};
    }
    if (!CheckPeerUser(fd.Get(), ::getuid(), error))
        return {};
    return fd;
}

// send may take only part of the buffer, so the loop goes on from where it stopped. An empty
// vector succeeds without a call. After a failure, part of the bytes may already have been sent.
bool WriteLinkBytes(int fd, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<LinkFrame> ReadLinkFrame(int fd) {
    LinkFrameHead head{};
    if (!ReadExactly(fd, &head, sizeof head))
        return std::nullopt;
    std::uint32_t length = 0;
    // The head is checked before its length is used, so a refused head never decides the size of
    // the payload buffer.
    if (CheckLinkHead(head, length) != LinkHeadCheck::Ok)
        return std::nullopt;
    std::vector<std::uint8_t> payload(length);
    if (length && !ReadExactly(fd, payload.data(), length))
        return std::nullopt;
    return DecodeLinkFrame(head, std::move(payload));
}

} // namespace platform
