#pragma once
// Reading a profile file from disk. Only a regular file is read: a FIFO, a device or a folder put where a
// profile should be is refused before anything could block on it.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform::ini {

enum class ReadResult { Ok, Missing, Failed };

// What tells one version of a file from the next: a write (ours, through a rename, or another program's)
// changes at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Missing only when nothing is at the path. Failed for anything that is not a regular file, a file too
// large to be a profile, or a read error; `bytes` is then empty.
ReadResult ReadProfileFile(const std::string& path, std::string& bytes, FileIdentity* identity = nullptr);

// The identity of what is at the path now, without opening it.
ReadResult StatProfileFile(const std::string& path, FileIdentity& identity);

} // namespace platform::ini
