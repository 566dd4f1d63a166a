/*
 * Reads the log's folder and size bound from the game INI, with a fallback for each, and creates
 * the folder.
 */
#include "framework/LogSettings.h"

#include "framework/TextUtils.h"
#include "platform/core/Ini.h"

#include <charconv>
#include <filesystem>

namespace framework {

LogSettings ReadLogSettings(const std::string& gameIniPath, const std::string& appDir) {
    LogSettings settings;
    std::string folder = platform::GetPrivateProfileString(kLogSection, kLogFolderKey, "", gameIniPath);
    TrimSpaces(folder);
    // appDir must not be empty and must end in '/', as it is joined unchanged: "/opt/game/" and
    // "logs" give "/opt/game/logs/".
    if (folder.empty())
        folder = appDir;
    else if (folder.front() != '/')
        folder = appDir + folder;
    if (folder.back() != '/')
        folder += '/';
    std::error_code ignored;
    // The error_code overload keeps a failed creation from throwing; the path is returned all the
    // same.
    std::filesystem::create_directories(folder, ignored);
    settings.folder = folder;

    // Read as 64 bits: a bound of several gigabytes is a bound someone may mean.
    const std::string bytes = platform::GetPrivateProfileString(kLogSection, kLogMaxBytesKey, "", gameIniPath);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // The whole text must be a number: "0" is taken, while "12k" and "-1" keep the default.
    if (error == std::errc() && end == bytes.data() + bytes.size() && !bytes.empty())
        settings.maxFileBytes = value;
    return settings;
}

} // namespace framework
