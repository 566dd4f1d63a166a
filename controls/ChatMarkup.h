#pragma once
// The chat markup that every chat line is written in, read as decoded (UTF-8) text. Kept apart from the
// log control so that it can be tested and fuzzed on its own.
//
// A line is cut in front of every "<". A piece that begins with a tag ("<" up to its first ">") shows the
// text behind the tag in the tag's format; any other piece shows in the log's default format. Nothing
// carries over from one piece to the next.

#include "controls/ColorRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// Character-format mask and effect bits, with the values the log's run records have always had.
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_LINK = 0x00000020;
inline constexpr std::uint32_t CFM_CHARSET = 0x08000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFE_LINK = 0x00000020;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;

// Every run sets size, colour, face, character set, link, underline, italic and bold...
inline constexpr std::uint32_t kRunMask = 0xE8000027;
// ...and starts with bold, italic, underline, link and automatic colour off.
inline constexpr std::uint32_t kRunEffects = 0xBFFFFFD8;
inline constexpr int kGb2312Charset = 134;

inline constexpr int kMarkupDefaultHeight = 180; // twips
inline constexpr std::string_view kMarkupDefaultFace = "宋体";
// Byte limits of the record fields, counted as code page 936 bytes.
inline constexpr std::size_t kFaceNameMaxBytes = 31;
inline constexpr std::size_t kLinkTargetMaxBytes = 255;

struct CharFormat {
    std::uint32_t mask = kRunMask;
    std::uint32_t effects = kRunEffects;
    std::int32_t heightTwips = kMarkupDefaultHeight;
    std::int32_t offset = 0;
    COLORREF color = 0;
    int charset = kGb2312Charset;
    int pitchAndFamily = 0;
    std::string faceName{kMarkupDefaultFace};

    bool Has(std::uint32_t effect) const { return (effects & effect) != 0; }
};

struct ChatRunFormat {
    CharFormat charFormat;
    std::string linkTarget;
    int pFlag = 0;
};

struct MarkupTag {
    ChatRunFormat format;
    // The face picture to put in front of the run's text.
    std::optional<int> face;
};

struct MarkupPiece {
    // The text of a piece without a tag takes the log's default format.
    std::optional<std::string_view> tag;
    std::string_view text;
};

// The pieces in order: the first runs to the first "<" (and may be empty), every other one from its "<"
// to the next.
std::vector<std::string_view> CutMarkup(std::string_view text);

// A piece that begins with "<" and holds a ">" has the tag up to and including that ">"; any other piece
// is all text, a leading "<" included.
MarkupPiece SplitPiece(std::string_view piece);

// Reads the keys of a tag (the "<" and ">" included). Each key counts only at its first occurrence, and
// only when a blank, a comma or "<" stands just before it.
MarkupTag ParseMarkupTag(std::string_view tag, int maxHeightTwips, bool linksEnabled);

// The decimal number at the front of the text the way the C library's atoi reads it (leading white space,
// a sign, digits up to the first other character; none gives 0), held within the 32-bit range.
int ReadDecimal(std::string_view text);

// The longest front of a UTF-8 text whose code page 936 form fits maxBytes, cut at a whole character.
std::string_view CutToCp936Bytes(std::string_view utf8, std::size_t maxBytes);

} // namespace controls
