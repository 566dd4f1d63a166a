#pragma once
// The process-wide dated log: one file a day, each line stamped with the local date and time.

#include <cstdint>
#include <string>

namespace net {

inline constexpr std::uint32_t kLogCrLf = 0x8; // end every line with CR LF
inline constexpr std::uint32_t kLogToFile = 0x80000; // write lines to the file; clear, lines are dropped
inline constexpr std::uint32_t kLogDefaultFlags = 0x80008;
inline constexpr char kLogFullLine[] = "log file full: later lines of the day are dropped";

// A null prefix keeps "VXLLog", flags 0 keep the default. An empty directory means the executable's.
// A day's file grows to at most maxFileBytes (0: no bound); the line that would pass the bound is replaced
// by one kLogFullLine, and later lines of that day are dropped, so the first lines, which tell how a flood
// began, stay.
void InitLog(const char* prefix, std::uint32_t flags, const std::string& directory = {},
             std::uint64_t maxFileBytes = 0);
void ShutdownLog();
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file that a line written at this moment would go to.
std::string CurrentLogPath();

} // namespace net
