#pragma once
// Where the running program lives. Directories end in '/', as the program's own paths expect.

#include <string>

namespace platform {

// The folder of the running executable with a trailing '/'; "./" when it can't be read.
std::string ExecutableDir();

} // namespace platform
