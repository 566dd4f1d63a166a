#pragma once
// Where the client's dated log goes and how large one day's file may grow: settings of the game INI,
// section "LOG", keys "Folder" (absolute, or relative to the program's folder; empty: the program's
// folder) and "MaxFileBytes" (0: no bound; a negative or unreadable value: the default).

#include <cstdint>
#include <string>

namespace framework {

inline constexpr char kLogSection[] = "LOG";
inline constexpr char kLogFolderKey[] = "Folder";
inline constexpr char kLogMaxBytesKey[] = "MaxFileBytes";
inline constexpr std::uint64_t kDefaultLogFileBytes = 1024 * 1024;

struct LogSettings {
    std::string folder; // ends in '/'
    std::uint64_t maxFileBytes = kDefaultLogFileBytes;
};

// The folder is created when missing.
LogSettings ReadLogSettings(const std::string& gameIniPath, const std::string& appDir);

} // namespace framework
