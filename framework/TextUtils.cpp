/*
 * Helpers that trim, compare and convert short strings for the framework. They keep no state;
 * TrimSpaces and EnsureHttpPrefix change the caller's string, while the others return a new value.
 */
#include "framework/TextUtils.h"

#include "framework/core/LobbyArgs.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace framework {

std::string& TrimSpaces(std::string& text) {
    const auto last = text.find_last_not_of(' ');
    if (last == std::string::npos) {
        text.clear();
        return text;
    }
    // A character other than a blank exists from here on, so both searches have found a real
    // position.
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string IntToString(int n) {
    return std::to_string(n);
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

void EnsureHttpPrefix(std::string& address) {
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
        address.insert(0, "http://");
}

std::string GetWealthTitle(int silver) {
    static constexpr std::array<const char*, 19> kTitles = {
        "临时工", "合同工", "正式工",   "副主管", "主管", "副经理", "经理",     "副总经理",   "总经理",  "副总裁",
        "总裁",   "董事",   "副董事长", "董事长", "富豪", "大富豪", "超级富豪", "超级大富豪", "世界首富"};
    if (silver < 0)
        return "负债";
    if (silver < 100)
        return "待业";
    std::size_t level = 0;
    // Title n begins at 100 * 2^n silver. For 500 the thresholds 200 and 400 are reached and 800
    // is not, so the level is 2, "正式工". The last title begins at 26214400, and the size check
    // keeps the level there for larger amounts.
    for (std::int64_t threshold = 200; level + 1 < kTitles.size() && silver >= threshold; threshold *= 2)
        ++level;
    return kTitles[level];
}

COLORREF ParseColor(std::string_view text, COLORREF defaultColor) {
    if (text.empty())
        return defaultColor;
    int components[3] = {};
    for (int& component : components) {
        component = AtoiField(text) & 0xFF;
        const auto blank = text.find(' ');
        // With no blank left the text stays as it is and the next round reads it again: "255 128"
        // gives 255, 128, 128.
        if (blank != std::string_view::npos)
            text = TrimBlanks(text.substr(blank + 1));
    }
    return controls::RGB(components[0], components[1], components[2]);
}

} // namespace framework
