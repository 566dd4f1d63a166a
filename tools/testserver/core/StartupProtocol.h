#pragma once
// The server's side of a client's start at the table: the version check, entering (fresh or resuming a
// running game), heartbeats, the game-running query, the game data and leaving. What the server answers
// is laid down in a StartupConfig, so a test can play a current, newer or busy server, or one that says
// nothing.

#include "tools/testserver/core/TestServer.h"

#include <cstdint>
#include <optional>

namespace tools {

namespace startup {
inline constexpr std::uint32_t kCheckVersion = 201001;
inline constexpr std::uint32_t kEnterGame = 200110;
inline constexpr std::uint32_t kHeartbeat = 201020;
inline constexpr std::uint32_t kLeaveTable = 201120;
inline constexpr std::uint32_t kLeaveRandomTable = 201125;
inline constexpr std::uint32_t kGameRunning = 201130;
inline constexpr std::uint32_t kGameData = 201140;

inline constexpr std::uint32_t kAckOk = 10;
inline constexpr std::uint32_t kAckEnterOk = 200500;
inline constexpr std::uint32_t kAckGameRunning = 210030;
inline constexpr std::uint32_t kAckWaitRandom = 210085;
} // namespace startup

enum class VersionAnswer : std::uint8_t {
    Current, // the client's own version
    NewerMinor, // the same major version, the next minor one
    NewerMajor, // the next major version
    Busy, // a reply without the version words
    Silence, // no reply at all
};

struct StartupConfig {
    std::int32_t clientMajor = 1;
    std::int32_t clientMinor = 1;
    VersionAnswer version = VersionAnswer::Current;
    // The answer to entering: with game data the client resumes a running game.
    std::uint32_t enterReply = startup::kAckEnterOk;
    Bytes gameData;
    bool gameRunning = false;
    std::int32_t optionsA = 0;
    // Above 0: the random-table leave is refused for this many seconds.
    std::int32_t randomLeaveWait = 0;
};

// The 28-byte version reply.
Bytes VersionReplyBytes(std::int32_t major, std::int32_t minor);

// What the server answers to one request; nothing for requests it leaves unanswered (those that need no
// reply, and the version check of a silent server). Requests it does not know get their own code and
// data back.
std::optional<ServerAnswer> AnswerStartupRequest(const StartupConfig& config, const ClientRequest& request);

namespace script {
// Answers the client's requests by the config until it closes.
ServerStep ServeStartup(StartupConfig config);
// The greeting and then ServeStartup.
ServerScript StartupScript(StartupConfig config);
} // namespace script

} // namespace tools
