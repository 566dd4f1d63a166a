/*
 * Turns what a skin.ini says into file paths and colours. A value is read from the profile, cut to
 * a byte limit and trimmed; it then goes either to ParseColor or to ResolveSkinFile, which walks
 * the name part by part through the skin's folder. The result keeps the folder's text as its
 * beginning, and a refused name gives back just that folder, so callers must expect a path that
 * ends in '/'.
 */
#include "framework/SkinFiles.h"

#include "framework/TextUtils.h"

#include "platform/core/Cp936.h"
#include "platform/core/Ini.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace framework {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxValueBytes = 257;

// Compares as QString so that letters beyond ASCII are folded too.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The entry of `folder` spelled like `part` but for letter case; `part` itself when there is none.
std::string MatchInFolder(const fs::path& folder, const std::string& part) {
    std::error_code error;
    // An exact spelling wins over a variant in another case, and the folder is listed only when
    // there is none.
    if (fs::exists(folder / part, error))
        return part;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (SameNameIgnoringCase(name, part))
            return name;
    }
    return part;
}

// Whether `path`, with every link followed, lies inside `folder` (with its links followed). A path that
// is not there yet counts as inside: opening it finds nothing either way.
bool InsideFolder(const std::string& folder, const std::string& path) {
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    // canonical fails on a missing file and also on a link whose target is missing. The second is
    // still a link and is refused.
    if (error)
        return !fs::is_symlink(fs::symlink_status(path, error));
    const fs::path root = fs::canonical(folder, error);
    if (error)
        return false;
    // Compares whole path components, not characters: for root /skins/a the target /skins/ab/x
    // stops at "ab" and fails. The target must also go on past the root, so the folder itself does
    // not count as a file inside it.
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() && targetAt != target.end();
}

} // namespace

std::string ResolveSkinFile(const std::string& dir, std::string_view relative) {
    std::vector<std::string> parts;
    std::string part;
    // Empty parts and "." are dropped, so "Img\\.\ready.BMP" yields "Img" and "ready.BMP". ".." is
    // kept here for the loop below to refuse.
    const auto flush = [&] {
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    };
    if (!relative.empty() && (relative.front() == '\\' || relative.front() == '/'))
        return dir;
    for (const char c : relative) {
        if (c == '\\' || c == '/') {
            flush();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so it has to be stored here.
    flush();
    std::string path = dir;
    fs::path folder(dir);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A skin only ever names its own files.
        if (parts[i] == ".." || (i == 0 && parts[i].find(':') != std::string::npos))
            return dir;
        // Each part is matched in the folder found so far, so a directory's real spelling is
        // settled before its contents are searched.
        const std::string found = MatchInFolder(folder, parts[i]);
        folder /= found;
        path += found;
        if (i + 1 < parts.size())
            path += '/';
    }
    // Nor through a link inside its folder that leads out of it.
    return parts.empty() || InsideFolder(dir, path) ? path : dir;
}

std::string GetBoundedProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path, std::size_t maxBytes) {
    const std::string value = platform::GetPrivateProfileString(section, key, defaultValue, path);
    // The limit counts code page 936 bytes, where a Chinese character takes two, while its UTF-8
    // form usually takes three; cutting the UTF-8 text would keep fewer characters.
    return platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(value, maxBytes));
}

std::string ReadSkinFileName(const std::string& skinIniPath, std::string_view section, std::string_view key) {
    std::string value = GetBoundedProfileString(section, key, "", skinIniPath, kMaxValueBytes);
    return ResolveSkinFile(FolderOf(skinIniPath), TrimSpaces(value));
}

controls::COLORREF ReadSkinColor(const std::string& skinIniPath, std::string_view section, std::string_view key,
                                 controls::COLORREF defaultColor) {
    std::string text = GetBoundedProfileString(section, key, "", skinIniPath, kMaxValueBytes);
    return ParseColor(TrimSpaces(text), defaultColor);
}

std::string FolderOf(const std::string& path) {
    // Only '/' separates here: "skins/a/skin.ini" gives "skins/a/".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace framework
