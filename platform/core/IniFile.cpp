#include "platform/core/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::ini {
namespace {

// Larger than any profile file; a bigger one is refused rather than read into memory whole.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info) {
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

bool Readable(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize;
}

} // namespace

ReadResult StatProfileFile(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    if (!Readable(info))
        return ReadResult::Failed;
    identity = IdentityOf(info);
    return ReadResult::Ok;
}

ReadResult ReadProfileFile(const std::string& path, std::string& bytes, FileIdentity* identity) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; what is opened is
    // checked before a byte is read, since the path may have changed since any earlier look.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &info) != 0 || !Readable(info)) {
        result = ReadResult::Failed;
    } else {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n == 0)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxFileSize)) {
                result = ReadResult::Failed;
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (result != ReadResult::Ok)
        bytes.clear();
    else if (identity)
        *identity = IdentityOf(info);
    return result;
}

} // namespace platform::ini
