#pragma once
// Small text helpers of the framework: blanks, numbers, web addresses, wealth titles and skin colours.

#include "controls/ColorRef.h"

#include <string>
#include <string_view>

namespace framework {

using controls::COLORREF;

// Cuts blanks (' ' only) at both ends, in place; returns the same string.
std::string& TrimSpaces(std::string& text);

std::string IntToString(int n);

// Whether `text` begins with `prefix`, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Puts "http://" in front unless the address already starts with "http://" or "https://" (in any case).
void EnsureHttpPrefix(std::string& address);

// The title of the highest silver threshold the amount reaches (UTF-8).
std::string GetWealthTitle(int silver);

// "r g b" as a skin file writes a colour: each component read like atoi and taken modulo 256; a missing
// component repeats the last one read. The empty text gives the default.
COLORREF ParseColor(std::string_view text, COLORREF defaultColor);

} // namespace framework
