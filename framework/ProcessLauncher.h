#pragma once
// Starting programs: always from an argument vector, never through a shell, so no field of a record or an
// address can turn into a command.

#include <string>
#include <vector>

namespace framework {

// Starts `path` with `argv` (argv[0] included) and leaves it running; false when it could not start.
bool SpawnProcess(const std::string& path, const std::vector<std::string>& argv);
// As SpawnProcess, with `program` looked up in PATH, and waits for it to end: true when it ran and
// exited with 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& argv);
// The running executable's own path; empty when it can't be read.
std::string RunningExecutablePath();

// An address the client may open: "http://" first when it names no scheme, then only http and https,
// with a host. Empty when the address can't be opened.
std::string CheckedWebAddress(const std::string& address);

} // namespace framework
