#pragma once
// Profile files read and parsed once per version rather than once per key: a look-up asks the file's
// identity (no open, no read) and reuses the index built from the same version. Our own writes drop the
// entry; another program's writes change the identity. File times are coarse, so two writes close
// together may leave the same times and size: a file changed within the last moments is read again at
// each look-up until its time is safely in the past.

#include "platform/core/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::ini {

// The first section of each name and the first entry of each key in it, as the profile rules read them.
class Index {
public:
    explicit Index(std::string bytes);
    // The entry's raw value (code page 936, trimmed); nothing when the section or key is absent.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

private:
    // Sorted by section, key and then by place in the file, so the first of equal keys comes first. One
    // flat table rather than a map per section: a file of a million keys is sorted in a fraction of the
    // time a hash of nodes takes to fill (and to free).
    struct Entry {
        std::uint32_t section = 0;
        std::string key; // folded
        std::size_t valueBegin = 0;
        std::size_t valueEnd = 0;
    };

    std::string m_bytes;
    std::unordered_map<std::string, std::uint32_t> m_sections; // folded name: its first header
    std::vector<Entry> m_entries;
};

class FileCache {
public:
    // Null when the file is missing or can't be read as a profile.
    std::shared_ptr<const Index> Get(const std::string& path);
    void Invalidate(const std::string& path);
    // How many times a file was read from disk and parsed.
    std::uint64_t Loads() const;

private:
    static constexpr std::size_t kMaxFiles = 32;

    struct Entry {
        FileIdentity identity;
        bool fresh = false; // changed so shortly before it was read that a later change may not show
        std::shared_ptr<const Index> index;
        std::list<std::string>::iterator recent;
    };

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_recent; // most recently used first
    std::uint64_t m_loads = 0;
};

// The process's one cache, behind the profile functions of Ini.h.
FileCache& SharedFileCache();

} // namespace platform::ini
