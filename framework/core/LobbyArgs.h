#pragma once
// The record the lobby starts the client with: '|'-separated fields, the first nine required. The same
// record, quoted, is what the client hands itself when it starts again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

inline constexpr int kLobbyArgsRequired = 9;
inline constexpr int kLobbyArgsMaxFields = 30;
// The file form (code page 936) of the texts holds at most this many bytes.
inline constexpr std::size_t kServerHostBytes = 31;
inline constexpr std::size_t kTitleBytes = 127;

struct LobbyArgs {
    std::int32_t gameId = 0;
    std::string serverHost; // UTF-8
    std::int32_t roomId = 0;
    std::uint32_t lobbyWnd = 0;
    std::int32_t passOn4 = 0; // only handed on when the client starts again
    std::int32_t userId = 0;
    std::int32_t tableNo = -1;
    std::int32_t chair = -1;
    std::int32_t lookOn = 0;
    std::int32_t reentry = 0;
    std::string title; // UTF-8
    std::int32_t port = 0;
    // Placeholders for the game block's words until the lobby's table data comes; absent fields keep
    // whatever the game block holds.
    std::optional<std::int32_t> optionsA;
    std::optional<std::int32_t> optionsB;
    std::optional<std::int32_t> passOn14;
};

// The record without its enclosing quotes: a leading quote goes, and a trailing one only when there is one.
std::string_view StripRecordQuotes(std::string_view record);

// Nothing when the record has fewer than nine fields. A port of 0 (absent, written as 0, or no number)
// becomes `defaultPort`. Numbers read as atoi reads them.
std::optional<LobbyArgs> ParseLobbyArgs(std::string_view record, int defaultPort);

// The quoted record for starting the client again, every field filled.
struct RelaunchFields {
    std::int32_t optionsA = 0;
    std::int32_t optionsB = 0;
    std::int32_t passOn14 = 0;
};
std::string FormatRelaunchRecord(const LobbyArgs& args, const RelaunchFields& words);

// atoi: leading white space, an optional sign, digits; anything else reads as 0. Out-of-range values
// keep their low 32 bits rather than being undefined.
std::int32_t AtoiField(std::string_view text);

} // namespace framework
