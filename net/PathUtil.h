#pragma once
// Paths built on the executable's folder. Paths use '/', and directories end in '/'; there are no drives,
// so the drive part of a path is always empty.

#include <string>
#include <string_view>

namespace net {

inline constexpr int kPathDrive = 1;
inline constexpr int kPathDirectory = 2;
inline constexpr int kPathFileName = 4;
inline constexpr int kPathExtension = 8;

// The parts of `path` selected by `flags`, in the order drive, directory (through its last '/'), file name,
// extension (from the file name's last '.').
std::string ComposePath(std::string_view path, int flags);

// The running executable's folder with its trailing '/'.
std::string GetModuleDir();

// 1 when the path names a directory (wantDirectory) or something that is not one (!wantDirectory), else 0.
int PathExists(const std::string& path, bool wantDirectory);

} // namespace net
