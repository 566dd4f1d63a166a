#pragma once
// Files named by a skin.ini. Skins were written on a system whose paths use '\' and ignore letter case
// ("ready.BMP" beside a file ready.bmp), so names are turned into '/' paths and matched without regard
// to case inside the skin's folder.

#include "controls/ColorRef.h"

#include <string>
#include <string_view>

namespace framework {

// The file `relative` inside `dir` (which ends in '/'). Each part of the name that is not there as
// written is looked up without regard to case; a name that is not found keeps its own spelling. A name
// that is absolute or climbs out of the folder names nothing: the result is the folder alone.
std::string ResolveSkinFile(const std::string& dir, std::string_view relative);

// A profile string cut to at most maxBytes of its file's code page 936 bytes, at a whole character.
std::string GetBoundedProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path, std::size_t maxBytes);

// The file a skin.ini names under section/key (trimmed, at most 257 bytes), inside the skin.ini's folder;
// the folder alone when the key is missing.
std::string ReadSkinFileName(const std::string& skinIniPath, std::string_view section, std::string_view key);

// A colour of a skin.ini as "r g b"; the default when the key is missing or empty.
controls::COLORREF ReadSkinColor(const std::string& skinIniPath, std::string_view section, std::string_view key,
                                 controls::COLORREF defaultColor);

// The folder of a file path, with its trailing '/'; empty for a bare name.
std::string FolderOf(const std::string& path);

} // namespace framework
