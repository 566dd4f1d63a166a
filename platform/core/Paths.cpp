/*
 * Resolves the Linux link /proc/self/exe and drops the file name, adding a slash only where the
 * folder lacks one.
 */
#include "platform/core/Paths.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path())
        return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace platform
