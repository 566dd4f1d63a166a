/*
 * Turns a line of chat markup into pieces of text and their formats. CutMarkup cuts the line,
 * SplitPiece parts a piece into tag and text, and ParseMarkupTag reads the tag's keys with the
 * small value readers here. Pieces and tags are views into the caller's text, which has to outlive
 * them; the face name and link target of a parsed tag are copies.
 */
#include "controls/ChatMarkup.h"

#include <climits>
#include <cstdint>

namespace controls {

std::vector<std::string_view> CutMarkup(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = text.find('<');
    // With no "<" the start is npos and the whole text becomes this one piece. "a<b<c" gives "a",
    // "<b" and "<c".
    pieces.push_back(text.substr(0, start));
    while (start != std::string_view::npos) {
        const std::size_t next = text.find('<', start + 1);
        pieces.push_back(text.substr(start, next == std::string_view::npos ? next : next - start));
        start = next;
    }
    return pieces;
}

MarkupPiece SplitPiece(std::string_view piece) {
    if (piece.empty() || piece.front() != '<')
        return {std::nullopt, piece};
    const std::size_t close = piece.find('>');
    if (close == std::string_view::npos)
        return {std::nullopt, piece};
    return {piece.substr(0, close + 1), piece.substr(close + 1)};
}

int ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at one past INT_MAX after each digit, so a long run cannot overflow 64 bits and
        // -2147483648 still comes out exact; a positive 2147483648 becomes 2147483647 below.
        if (value > std::int64_t{INT_MAX} + 1)
            value = std::int64_t{INT_MAX} + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::string_view CutToCp936Bytes(std::string_view utf8, std::size_t maxBytes) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // Every character beyond ASCII is a double-byte character of the code page (or its one-byte '?').
        const std::size_t cost = lead < 0x80 ? 1 : 2;
        // A character that would pass the limit, or whose bytes are cut off by the end of the
        // text, is dropped whole. With a limit of 5, three Chinese characters at a cost of 2 each
        // are cut to two, which are 6 bytes of UTF-8.
        if (bytes + cost > maxBytes || i + length > utf8.size())
            break;
        bytes += cost;
        i += length;
    }
    return utf8.substr(0, i);
}

namespace {

// Where the value of a key starts, or npos when the key is absent or its first occurrence does not count.
std::size_t FindKey(std::string_view tag, std::string_view key) {
    // There is no second try: in "<class=1,s=200" the first "s=" stands behind another "s", so the
    // later, well-placed one is not read either.
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos || at == 0)
        return std::string_view::npos;
    const char before = tag[at - 1];
    if (before != ' ' && before != ',' && before != '<')
        return std::string_view::npos;
    return at + key.size();
}

// A text value runs to the first comma behind the key, or else to the first ">" behind it.
std::string_view TextValue(std::string_view tag, std::size_t start) {
    std::size_t end = tag.find(',', start);
    if (end == std::string_view::npos)
        end = tag.find('>', start);
    if (end == std::string_view::npos)
        end = tag.size();
    return tag.substr(start, end - start);
}

} // namespace

MarkupTag ParseMarkupTag(std::string_view tag, int maxHeightTwips, bool linksEnabled) {
    MarkupTag result;
    CharFormat& cf = result.format.charFormat;

    if (const std::size_t at = FindKey(tag, "s="); at != std::string_view::npos)
        cf.heightTwips = ReadDecimal(tag.substr(at));
    // The cap holds for the default too: with no s key and a maximum of 160, the 180 becomes 160.
    if (cf.heightTwips > maxHeightTwips)
        cf.heightTwips = maxHeightTwips;

    if (const std::size_t at = FindKey(tag, "c="); at != std::string_view::npos)
        cf.color = static_cast<COLORREF>(ReadDecimal(tag.substr(at)));

    if (const std::size_t at = FindKey(tag, "f="); at != std::string_view::npos)
        cf.faceName = std::string(CutToCp936Bytes(TextValue(tag, at), kFaceNameMaxBytes));

    if (const std::size_t at = FindKey(tag, "l="); at != std::string_view::npos)
        result.format.linkTarget = std::string(CutToCp936Bytes(TextValue(tag, at), kLinkTargetMaxBytes));

    if (const std::size_t at = FindKey(tag, "e="); at != std::string_view::npos) {
        // These effect bits start cleared in kRunEffects, so letters just switch them on and may
        // repeat or come in any order.
        for (const char letter : TextValue(tag, at)) {
            switch (letter) {
            case 'u':
                cf.effects |= CFE_UNDERLINE;
                break;
            case 'b':
                cf.effects |= CFE_BOLD;
                break;
            case 'i':
                cf.effects |= CFE_ITALIC;
                break;
            case 'l':
                // With links off the letter does nothing, though a target read from the l key
                // above is kept.
                if (linksEnabled)
                    cf.effects |= CFE_LINK;
                break;
            case 'p':
                result.format.pFlag = 1;
                break;
            default:
                break;
            }
        }
    }

    // At most three characters are read: "z=1234" gives 123, while "z=5>" stops at the ">" and
    // gives 5.
    if (const std::size_t at = FindKey(tag, "z="); at != std::string_view::npos)
        result.face = ReadDecimal(tag.substr(at, 3));
    return result;
}

} // namespace controls
