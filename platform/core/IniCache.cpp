#include "platform/core/IniCache.h"

#include "platform/core/IniText.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace platform::ini {
namespace {

// NamesEqual folds ASCII letters only; folding the decoded UTF-8 the same way gives keys that compare
// equal exactly when the names do (UTF-8 never puts an ASCII byte inside another character).
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Far above the tick of any file system's times (a few milliseconds here, two seconds on FAT).
constexpr std::int64_t kTimeSlackNs = 3'000'000'000;

bool ChangedRecently(const FileIdentity& identity) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return nowNs - identity.modifiedNs < kTimeSlackNs;
}

} // namespace

Index::Index(std::string bytes) {
    Text text = Parse(std::move(bytes));
    // Entries of a section that repeats a name seen before are never read.
    std::optional<std::uint32_t> current;
    for (Line& line : text.lines) {
        if (line.kind == LineKind::Section) {
            const auto id = static_cast<std::uint32_t>(m_sections.size());
            const auto [it, first] = m_sections.try_emplace(Folded(line.name), id);
            current = first ? std::optional(id) : std::nullopt;
        } else if (line.kind == LineKind::Entry && current) {
            m_entries.push_back(Entry{*current, Folded(line.name), line.valueBegin, line.valueEnd});
        }
    }
    m_bytes = std::move(text.bytes);
    // Stable: among equal keys the first in the file stays first.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return a.section != b.section ? a.section < b.section : a.key < b.key;
    });
}

std::optional<std::string_view> Index::Find(std::string_view section, std::string_view key) const {
    const auto found = m_sections.find(Folded(section));
    if (found == m_sections.end())
        return std::nullopt;
    const std::uint32_t id = found->second;
    const std::string folded = Folded(key);
    const auto entry = std::lower_bound(m_entries.begin(), m_entries.end(), std::pair(id, std::string_view(folded)),
                                        [](const Entry& e, const std::pair<std::uint32_t, std::string_view>& k) {
                                            return e.section != k.first ? e.section < k.first : e.key < k.second;
                                        });
    if (entry == m_entries.end() || entry->section != id || entry->key != folded)
        return std::nullopt;
    return std::string_view(m_bytes).substr(entry->valueBegin, entry->valueEnd - entry->valueBegin);
}

std::shared_ptr<const Index> FileCache::Get(const std::string& path) {
    FileIdentity now;
    const ReadResult state = StatProfileFile(path, now);
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(path);
    if (state != ReadResult::Ok) {
        if (found != m_entries.end()) {
            m_recent.erase(found->second.recent);
            m_entries.erase(found);
        }
        return nullptr;
    }
    if (found != m_entries.end() && found->second.identity == now && !found->second.fresh) {
        m_recent.splice(m_recent.begin(), m_recent, found->second.recent);
        return found->second.index;
    }

    // Read under the lock, so that threads asking for one file at once parse it once.
    std::string bytes;
    FileIdentity read;
    if (ReadProfileFile(path, bytes, &read) != ReadResult::Ok)
        return nullptr;
    ++m_loads;
    const bool fresh = ChangedRecently(read);
    auto index = std::make_shared<const Index>(std::move(bytes));
    if (found == m_entries.end()) {
        if (m_entries.size() >= kMaxFiles) {
            m_entries.erase(m_recent.back());
            m_recent.pop_back();
        }
        m_recent.push_front(path);
        found = m_entries.emplace(path, Entry{read, fresh, index, m_recent.begin()}).first;
    } else {
        m_recent.splice(m_recent.begin(), m_recent, found->second.recent);
        found->second.identity = read;
        found->second.fresh = fresh;
        found->second.index = index;
    }
    return index;
}

void FileCache::Invalidate(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (const auto found = m_entries.find(path); found != m_entries.end()) {
        m_recent.erase(found->second.recent);
        m_entries.erase(found);
    }
}

std::uint64_t FileCache::Loads() const {
    std::lock_guard lock(m_mutex);
    return m_loads;
}

FileCache& SharedFileCache() {
    static FileCache cache;
    return cache;
}

} // namespace platform::ini
