#pragma once
// The program's texts name Windows Chinese fonts ("宋体" and its kin); this machine has one Chinese font
// family, and every such name is drawn with it.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kChineseFontFamily = "WenQuanYi Zen Hei";

// The family to draw a face name with: the Chinese family for the Windows Chinese face names (and for an
// empty name), the name itself otherwise.
std::string MapFontFamily(std::string_view faceName);

} // namespace platform
