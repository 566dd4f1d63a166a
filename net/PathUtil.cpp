/*
 * Splits and rejoins paths as plain text, and asks the platform for the executable's folder and
 * for what a path names.
 */
#include "net/PathUtil.h"

#include "platform/core/Paths.h"

#include <filesystem>
#include <system_error>

namespace net {

std::string ComposePath(std::string_view path, int flags) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameBegin = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view directory = path.substr(0, nameBegin);
    const std::string_view file = path.substr(nameBegin);
    const std::size_t dot = file.rfind('.');
    // Without a dot, npos makes substr take the whole file name. For example, "a/b.tar.gz" splits
    // into "a/", "b.tar" and ".gz", while "a/.rc" has an empty name and the extension ".rc".
    const std::string_view name = file.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);

    std::string out;
    if ((flags & kPathDirectory) != 0)
        out += directory;
    if ((flags & kPathFileName) != 0)
        out += name;
    if ((flags & kPathExtension) != 0)
        out += extension;
    return out;
}

std::string GetModuleDir() {
    return platform::ExecutableDir();
}

int PathExists(const std::string& path, bool wantDirectory) {
    std::error_code error;
    // Symbolic links are followed, and a failed lookup counts as absent instead of throwing.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return 0;
    return std::filesystem::is_directory(status) == wantDirectory ? 1 : 0;
}

} // namespace net
