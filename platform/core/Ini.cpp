#include "platform/core/Ini.h"

#include "platform/core/Cp936.h"
#include "platform/core/IniCache.h"
#include "platform/core/IniFile.h"
#include "platform/core/IniText.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Through a file beside it and a rename, so a reader (or a crash) never sees half a file; where the folder
// refuses new files, the file itself is rewritten.
bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
        bool ok = WriteAll(fd, bytes);
        if (existed)
            ok = ::fchmod(fd, old.st_mode & 07777) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
            return true;
        ::unlink(temp.c_str());
    }
    // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, the open fails instead of waiting.
    const int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (direct < 0)
        return false;
    const bool ok = WriteAll(direct, bytes);
    return ::close(direct) == 0 && ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    const bool written = WriteFileBytes(path, bytes);
    // Even a failed write may have changed the file; the next read looks again.
    ini::SharedFileCache().Invalidate(path);
    return written;
}

std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key, const std::string& path) {
    const auto index = ini::SharedFileCache().Get(path);
    if (!index)
        return std::nullopt;
    const auto value = index->Find(section, key);
    if (!value)
        return std::nullopt;
    return Unquote(Cp936ToUtf8(*value));
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view LineEndOf(const ini::Text& text) {
    for (const ini::Line& line : text.lines) {
        if (line.end > line.contentEnd)
            return line.end - line.contentEnd == 2 ? "\r\n" : "\n";
    }
    return "\r\n";
}

// Serialises read-modify-write cycles of this process, so two threads' updates can't drop each other.
std::mutex& WriteLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path) {
    if (std::optional<std::string> value = Lookup(section, key, path))
        return *value;
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path) {
    const std::optional<std::string> value = Lookup(section, key, path);
    if (!value || value->empty())
        return defaultValue;
    std::string_view digits = *value;
    bool negative = false;
    if (digits.front() == '-' || digits.front() == '+') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    unsigned base = 10;
    if (digits.size() >= 2 && digits[0] == '0') {
        const char mark = digits[1];
        base = mark == 'x' || mark == 'X' ? 16 : mark == 'o' || mark == 'O' ? 8 : mark == 'b' || mark == 'B' ? 2 : 10;
        if (base != 10)
            digits.remove_prefix(2);
    }
    // Wraps like the 32-bit unsigned arithmetic callers have always seen.
    std::uint32_t result = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (digit >= base)
            break;
        result = result * base + digit;
    }
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path) {
    // Each of these would change the file's lines rather than one value.
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos || key.front() == '[' ||
        key.front() == ';')
        return false;
    const std::string entry = Utf8ToCp936(key) + "=" + Utf8ToCp936(value);

    std::lock_guard guard(WriteLock());
    // Only a file that is not there starts empty; one that can't be read is never overwritten.
    std::string bytes;
    if (ini::ReadProfileFile(path, bytes) == ini::ReadResult::Failed)
        return false;
    const ini::Text text = ini::Parse(std::move(bytes));
    const std::string_view eol = LineEndOf(text);
    std::string out;

    const auto header = ini::FindSection(text, section);
    if (!header) {
        out = text.bytes;
        if (!out.empty() && out.back() == '\r')
            out += '\n';
        else if (!out.empty() && out.back() != '\n')
            out += eol;
        out += "[";
        out += Utf8ToCp936(section);
        out += "]";
        out += eol;
        out += entry;
        out += eol;
        return ReplaceFile(path, out);
    }

    if (const auto found = ini::FindEntry(text, *header, key)) {
        const ini::Line& line = text.lines[*found];
        out = text.bytes.substr(0, line.begin) + entry + text.bytes.substr(line.contentEnd);
        return ReplaceFile(path, out);
    }

    // A new key goes behind the section's last entry, ahead of blank lines and comments that lead into
    // the next section.
    std::size_t last = *header;
    for (std::size_t i = *header + 1; i < text.lines.size() && text.lines[i].kind != ini::LineKind::Section; ++i) {
        if (text.lines[i].kind == ini::LineKind::Entry)
            last = i;
    }
    const ini::Line& after = text.lines[last];
    out = text.bytes.substr(0, after.end);
    // A last line without its line feed (one ending in a lone CR included, which the reader does not take
    // as ended) gets one, so the new entry starts a line of its own.
    if (after.end != 0 && text.bytes[after.end - 1] == '\r')
        out += '\n';
    else if (after.end == 0 || text.bytes[after.end - 1] != '\n')
        out += eol;
    out += entry;
    out += eol;
    out += text.bytes.substr(after.end);
    return ReplaceFile(path, out);
}

} // namespace platform
