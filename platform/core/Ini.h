#pragma once
// INI profile files with the Windows profile rules: sections and keys match without regard to case, the
// first matching section and the first matching key in it win, values are trimmed of blanks (and of one
// pair of enclosing quotes), lines starting with ';' are comments, and a missing file, section or key gives
// the default. Writing changes one line (or adds one) and keeps every other byte of the file.
//
// Texts here are UTF-8; the files hold code page 936.

#include <string>
#include <string_view>

namespace platform {

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path);
// The value's leading integer (optional sign; decimal, or hex, octal or binary after 0x, 0o or 0b); a
// value without one reads as 0. The default comes back only for a missing or empty value.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path);
// Creates the file or section when missing. False when the file can't be written, or when a name or the
// value would not survive the round trip as one line (line breaks, '=' in a key, ']' in a section).
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);

} // namespace platform
