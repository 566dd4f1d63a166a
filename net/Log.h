#pragma once
// The process-wide dated log: one file a day, each line stamped with the local date and time.

#include <cstdint>
#include <string>

namespace net {

inline constexpr std::uint32_t kLogCrLf = 0x8;       // end every line with CR LF
inline constexpr std::uint32_t kLogToFile = 0x80000; // write lines to the file; clear, lines are dropped
inline constexpr std::uint32_t kLogDefaultFlags = 0x80008;

// A null prefix keeps "VXLLog", flags 0 keep the default. An empty directory means the executable's.
void InitLog(const char* prefix, std::uint32_t flags, const std::string& directory = {});
void ShutdownLog();
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file that a line written at this moment would go to.
std::string CurrentLogPath();

} // namespace net
