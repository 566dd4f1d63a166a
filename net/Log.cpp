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

struct LogState {
    std::mutex lock;
    std::string prefix = "VXLLog";
    std::uint32_t flags = kLogDefaultFlags;
    std::string directory;
    std::array<char, kBufferSize> text{};
    std::array<char, kBufferSize> line{};
};

// Never destroyed: a worker thread that logs after ShutdownLog, or while static objects are torn down at
// exit, must still find the lock and the buffers.
LogState& State()
{
    alignas(LogState) static unsigned char storage[sizeof(LogState)];
    static LogState* const state = std::construct_at(reinterpret_cast<LogState*>(storage));
    return *state;
}

std::string PathFor(const LogState& state, const std::tm& when)
{
    char date[40];
    std::snprintf(date, sizeof date, "%04d%02d%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    const std::string& dir = state.directory.empty() ? platform::ExecutableDir() : state.directory;
    return dir + state.prefix + date + ".log";
}

// Called under the lock only.
void WriteLogLine(LogState& state, const char* text)
{
    const std::tm when = platform::LocalTime();
    const bool crlf = (state.flags & kLogCrLf) != 0;
    // Room is kept for the line end, so a long text is cut rather than losing its CR LF.
    const int room = static_cast<int>(state.line.size()) - (crlf ? 3 : 1);
    int n = std::snprintf(state.line.data(), static_cast<std::size_t>(room) + 1,
                          "%04d/%02d/%02d  %02d:%02d:%02d  %s", when.tm_year + 1900, when.tm_mon + 1,
                          when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, text);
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
    std::FILE* file = std::fopen(PathFor(state, when).c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(state.line.data(), 1, static_cast<std::size_t>(n), file);
    std::fclose(file);
}

} // namespace

void InitLog(const char* prefix, std::uint32_t flags, const std::string& directory)
{
    LogState& state = State();
    std::lock_guard guard(state.lock);
    state.prefix = prefix != nullptr ? std::string(prefix).substr(0, 259) : std::string("VXLLog");
    state.flags = flags != 0 ? flags : kLogDefaultFlags;
    state.directory = directory;
    if (!state.directory.empty() && state.directory.back() != '/')
        state.directory += '/';
}

void ShutdownLog()
{
    // The lock itself stays; nothing else is torn down, so a late line is still written safely.
}

void WriteLog(const char* format, ...)
{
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

std::string CurrentLogPath()
{
    LogState& state = State();
    std::lock_guard guard(state.lock);
    return PathFor(state, platform::LocalTime());
}

} // namespace net
