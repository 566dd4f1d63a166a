/*
 * Splits a profile's raw bytes into classified lines and answers look-ups over them. Parse takes
 * over the bytes and lets Classify decode each name to UTF-8, while a value stays a pair of
 * offsets into the raw bytes. FindSection gives the header index that FindEntry then starts from,
 * and both compare the decoded names through NamesEqual.
 */
#include "platform/core/IniText.h"

#include "platform/core/Cp936.h"

namespace platform::ini {
namespace {

bool IsBlank(char c) {
    // '\r' counts as a blank, so a carriage return that Parse leaves in the content still drops
    // off names and values.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `content` is the line without its break, at `offset` in the file.
void Classify(Line& line, std::string_view content, std::size_t offset) {
    const std::string_view body = Trim(content);
    if (body.empty()) {
        line.kind = LineKind::Blank;
    } else if (body.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (body.front() == '[') {
        line.kind = LineKind::Section;
        // A header without its ']' still names the section with the rest of the line.
        const std::string decoded = Cp936ToUtf8(body.substr(1));
        // A ']' byte in the raw text could be the second half of a character, so the search waits
        // for the decoded name. Text after the ']' is ignored.
        const std::size_t close = decoded.find(']');
        line.name = std::string(Trim(std::string_view(decoded).substr(0, close)));
    } else {
        // A line without '=' is a key with an empty value.
        line.kind = LineKind::Entry;
        const std::size_t equals = body.find('=');
        line.name = Cp936ToUtf8(Trim(body.substr(0, equals)));
        // Without '=' the value is an empty view at the body's end, not a default one, whose null
        // pointer would spoil the subtraction below. For " a = 5 " at offset 10 the value starts 5
        // bytes in, giving valueBegin 15 and valueEnd 16.
        const std::string_view value =
            equals == std::string_view::npos ? body.substr(body.size()) : Trim(body.substr(equals + 1));
        line.valueBegin = offset + static_cast<std::size_t>(value.data() - content.data());
        line.valueEnd = line.valueBegin + value.size();
    }
}

} // namespace

Text Parse(std::string bytes) {
    Text text{std::move(bytes), {}};
    const std::string_view all = text.bytes;
    std::size_t begin = 0;
    while (begin < all.size()) {
        const std::size_t newline = all.find('\n', begin);
        Line line;
        line.begin = begin;
        line.end = newline == std::string_view::npos ? all.size() : newline + 1;
        line.contentEnd = newline == std::string_view::npos ? all.size() : newline;
        // Only one '\r' belongs to the break: "ab\r\n" at 0 gets contentEnd 2 and end 4.
        if (line.contentEnd > begin && all[line.contentEnd - 1] == '\r')
            --line.contentEnd;
        Classify(line, all.substr(begin, line.contentEnd - begin), begin);
        text.lines.push_back(std::move(line));
        begin = text.lines.back().end;
    }
    return text;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

std::optional<std::size_t> FindSection(const Text& text, std::string_view section) {
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        if (text.lines[i].kind == LineKind::Section && NamesEqual(text.lines[i].name, section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindEntry(const Text& text, std::size_t header, std::string_view key) {
    // Stops at the next header, even one repeating the same name, so a repeated section adds no
    // keys to the first.
    for (std::size_t i = header + 1; i < text.lines.size(); ++i) {
        const Line& line = text.lines[i];
        if (line.kind == LineKind::Section)
            break;
        if (line.kind == LineKind::Entry && NamesEqual(line.name, key))
            return i;
    }
    return std::nullopt;
}

} // namespace platform::ini
