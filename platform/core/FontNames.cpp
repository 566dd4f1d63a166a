/*
 * Picks the family to draw with by looking up a lower-cased copy of the face name in a fixed
 * table.
 */
#include "platform/core/FontNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

constexpr std::array<std::string_view, 14> kChineseFaces = {
    "宋体",     "新宋体", "黑体", "楷体",   "楷体_GB2312", "仿宋",   "仿宋_GB2312",
    "微软雅黑", "隶书",   "幼圆", "simsun", "nsimsun",     "simhei", "microsoft yahei",
};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned parameter matters: tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::string MapFontFamily(std::string_view faceName) {
    const std::string lower = Lower(faceName);
    if (lower.empty() || std::find(kChineseFaces.begin(), kChineseFaces.end(), lower) != kChineseFaces.end())
        return std::string(kChineseFontFamily);
    // A miss keeps the caller's spelling: "Arial" stays "Arial".
    return std::string(faceName);
}

} // namespace platform
