#pragma once
// The line structure of a profile file, read from its raw code page 936 bytes. Line breaks, blanks, ';'
// and '=' can never be the second byte of a double-byte character, so the bytes are cut at them directly;
// the brackets and letters can, so section names and keys are compared after decoding.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ini {

enum class LineKind { Blank, Comment, Section, Entry };

struct Line {
    LineKind kind = LineKind::Blank;
    std::size_t begin = 0; // first byte of the line
    std::size_t contentEnd = 0; // where its line break starts
    std::size_t end = 0; // one past its line break
    std::string name; // section name or key, decoded and trimmed
    std::size_t valueBegin = 0; // the entry's bytes after '=', trimmed (code page 936)
    std::size_t valueEnd = 0;
};

struct Text {
    std::string bytes;
    std::vector<Line> lines;

    std::string_view RawValue(const Line& line) const {
        return std::string_view(bytes).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    }
};

Text Parse(std::string bytes);

// ASCII letters fold; every other character must match exactly.
bool NamesEqual(std::string_view a, std::string_view b);

// Index of the first section header of that name.
std::optional<std::size_t> FindSection(const Text& text, std::string_view section);
// Index of the first entry of that key inside the section that starts at `header`.
std::optional<std::size_t> FindEntry(const Text& text, std::size_t header, std::string_view key);

} // namespace platform::ini
