#pragma once
// What the test lobby is told on its command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct LobbyOptions {
    std::string client; // the program to start
    std::string logPath; // also log here, when set
    std::string keyIniPath; // the INI holding the lobby key; the built-in key without one
    int gameId = 1;
    std::string host = "127.0.0.1";
    int roomId = 1;
    int userId = 1001;
    int tableNo = 3;
    int chair = 0;
    int lookOn = 0;
    std::string title = "testlobby";
    int port = 0;
    int optionsA = 0;
    int optionsB = 0;
    // Where the table data seats the own user (the command line's seat unless told otherwise).
    std::optional<int> dataChair;
    bool vanishAfterTable = false;
    // Sends the client the stop signal while it waits for the answer to its attach, and answers only
    // once the client has taken the signal.
    bool stopDuringAttach = false;
    // Closes the client's main window this long after the table data, as its player would.
    std::optional<std::uint32_t> closeAfterTableMs;
    std::uint32_t timeoutMs = 15000;
};

// Nothing, with the reason in `error`, for a command line it can't use.
std::optional<LobbyOptions> ParseLobbyOptions(const std::vector<std::string>& args, std::string& error);
std::string LobbyUsage();

// The client's command-line record for a lobby window.
std::string BuildLobbyRecord(const LobbyOptions& options, std::uint32_t lobbyWnd);

} // namespace tools
