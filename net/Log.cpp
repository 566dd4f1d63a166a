#include "net/Log.h"

#include "platform/core/Clock.h"
#include "platform/core/Paths.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace net {
namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr std::size_t kStampBytes = 22; // "2012/09/06  14:03:07  "

struct LogState {
    std::mutex lock;
    std::string prefix = "VXLLog";
    std::uint32_t flags = kLogDefaultFlags;
    std::string directory;
    std::uint64_t maxFileBytes = 0;
    std::array<char, kBufferSize> text{};
    std::array<char, kBufferSize> line{};
};

// Never destroyed: a worker thread that logs after ShutdownLog, or while static objects are torn down at
// exit, must still find the lock and the buffers.
LogState& State() {
    alignas(LogState) static unsigned char storage[sizeof(LogState)];
    static LogState* const state = std::construct_at(reinterpret_cast<LogState*>(storage));
    return *state;
}

std::string PathFor(const LogState& state, const std::tm& when) {
    char date[40];
    std::snprintf(date, sizeof date, "%04d%02d%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    const std::string& dir = state.directory.empty() ? platform::ExecutableDir() : state.directory;
    return dir + state.prefix + date + ".log";
}

// True when the file ends in the full mark: the day's later lines are dropped.
bool EndsFull(std::FILE* file, std::uint64_t size, const std::string& tail) {
    if (size < tail.size() || std::fseek(file, static_cast<long>(size - tail.size()), SEEK_SET) != 0)
        return false;
    std::string last(tail.size(), '\0');
    return std::fread(last.data(), 1, last.size(), file) == last.size() && last == tail;
}

// Called under the lock only, with the day's file open for reading and appending. False when the line
// must not be written: the file is full, and the full mark has been written instead if it was not there.
bool FitsBound(const LogState& state, std::FILE* file, std::uint64_t lineBytes, bool crlf) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long at = std::ftell(file);
    if (at < 0)
        return false;
    const auto size = static_cast<std::uint64_t>(at);
    const std::string tail = std::string(kLogFullLine) + (crlf ? "\r\n" : "");
    const std::string mark = std::string(state.line.data(), kStampBytes) + tail;
    // Room is always kept for the mark, so a full file ends in it.
    if (size + lineBytes + mark.size() <= state.maxFileBytes)
        return true;
    if (size + mark.size() <= state.maxFileBytes && !EndsFull(file, size, tail) && std::fseek(file, 0, SEEK_END) == 0)
        std::fwrite(mark.data(), 1, mark.size(), file);
    return false;
}

// Called under the lock only.
void WriteLogLine(LogState& state, const char* text) {
    const std::tm when = platform::LocalTime();
    const bool crlf = (state.flags & kLogCrLf) != 0;
    // Room is kept for the line end, so a long text is cut rather than losing its CR LF.
    const int room = static_cast<int>(state.line.size()) - (crlf ? 3 : 1);
    int n =
        std::snprintf(state.line.data(), static_cast<std::size_t>(room) + 1, "%04d/%02d/%02d  %02d:%02d:%02d  %s",
                      when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, text);
    if (n < 0)
        return;
    if (n > room)
        n = room;
    if (crlf) {
        state.line[static_cast<std::size_t>(n++)] = '\r';
        state.line[static_cast<std::size_t>(n++)] = '\n';
    }
    if ((state.flags & kLogToFile) == 0)
        return;
    std::FILE* file = std::fopen(PathFor(state, when).c_str(), state.maxFileBytes != 0 ? "a+b" : "ab");
    if (file == nullptr)
        return;
    if (state.maxFileBytes != 0 && !FitsBound(state, file, static_cast<std::uint64_t>(n), crlf)) {
        std::fclose(file);
        return;
    }
    std::fwrite(state.line.data(), 1, static_cast<std::size_t>(n), file);
    std::fclose(file);
}

} // namespace

void InitLog(const char* prefix, std::uint32_t flags, const std::string& directory, std::uint64_t maxFileBytes) {
    LogState& state = State();
    std::lock_guard guard(state.lock);
    state.prefix = prefix != nullptr ? std::string(prefix).substr(0, 259) : std::string("VXLLog");
    state.flags = flags != 0 ? flags : kLogDefaultFlags;
    state.directory = directory;
    state.maxFileBytes = maxFileBytes;
    if (!state.directory.empty() && state.directory.back() != '/')
        state.directory += '/';
}

void ShutdownLog() {
    // The lock itself stays; nothing else is torn down, so a late line is still written safely.
}

void WriteLog(const char* format, ...) {
    if (format == nullptr)
        return;
    LogState& state = State();
    std::lock_guard guard(state.lock);
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(state.text.data(), state.text.size(), format, args);
    va_end(args);
    WriteLogLine(state, state.text.data());
}

std::string CurrentLogPath() {
    LogState& state = State();
    std::lock_guard guard(state.lock);
    return PathFor(state, platform::LocalTime());
}

} // namespace net
