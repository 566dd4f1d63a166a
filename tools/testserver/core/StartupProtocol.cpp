/*
 * Maps each startup request to an answer computed from the config alone, without any state kept
 * between requests. The script helpers wrap that mapping in a handler step, so the test server
 * calls it for each request it reads and sends back what it returns. An empty optional means that
 * no reply goes out, which differs from a reply without data.
 */
#include "tools/testserver/core/StartupProtocol.h"

#include <cstring>

namespace tools {

namespace {

// Writes the low byte first: 258 becomes 2, 1, 0, 0. The unsigned copy gives negative values their
// two's complement bytes, so -1 becomes four times 255. The caller must provide four bytes from
// `offset` on.
void PutInt(Bytes& bytes, std::size_t offset, std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

Bytes IntBytes(std::int32_t value) {
    Bytes bytes(4);
    PutInt(bytes, 0, value);
    return bytes;
}

std::optional<ServerAnswer> AnswerVersion(const StartupConfig& config) {
    switch (config.version) {
    case VersionAnswer::Current:
        return ServerAnswer{startup::kAckOk, VersionReplyBytes(config.clientMajor, config.clientMinor)};
    case VersionAnswer::NewerMinor:
        // From a client version of 1.1 this announces 1.2, while the newer major case announces
        // 2.0.
        return ServerAnswer{startup::kAckOk, VersionReplyBytes(config.clientMajor, config.clientMinor + 1)};
    case VersionAnswer::NewerMajor:
        return ServerAnswer{startup::kAckOk, VersionReplyBytes(config.clientMajor + 1, 0)};
    case VersionAnswer::Busy:
        return ServerAnswer{startup::kAckOk, {}};
    case VersionAnswer::Silence:
        break;
    }
    return std::nullopt;
}

} // namespace

Bytes VersionReplyBytes(std::int32_t major, std::int32_t minor) {
    // Only the first 8 bytes carry values; the other 20 stay zero.
    Bytes bytes(28, 0);
    PutInt(bytes, 0, major);
    PutInt(bytes, 4, minor);
    return bytes;
}

std::optional<ServerAnswer> AnswerStartupRequest(const StartupConfig& config, const ClientRequest& request) {
    if (!request.needsReply)
        return std::nullopt;
    switch (request.code) {
    case startup::kCheckVersion:
        return AnswerVersion(config);
    case startup::kEnterGame:
        // Game data goes along only with the accepting code; any other configured reply is sent
        // empty.
        return ServerAnswer{config.enterReply, config.enterReply == startup::kAckEnterOk ? config.gameData : Bytes{}};
    case startup::kGameRunning:
        // The options word is sent in both cases; only the reply code tells whether a game is
        // running.
        return ServerAnswer{config.gameRunning ? startup::kAckGameRunning : startup::kAckOk, IntBytes(config.optionsA)};
    case startup::kGameData:
        return ServerAnswer{startup::kAckOk, config.gameData};
    case startup::kLeaveRandomTable:
        if (config.randomLeaveWait > 0)
            return ServerAnswer{startup::kAckWaitRandom, IntBytes(config.randomLeaveWait)};
        return ServerAnswer{startup::kAckOk, {}};
    default:
        // Heartbeats and the plain table leave end here too, and so get their own code and data
        // back.
        return ServerAnswer{request.code, request.data};
    }
}

namespace script {

// The handler holds its own copy of the config, because it runs later on a connection's thread,
// when the caller's object may be gone.
ServerStep ServeStartup(StartupConfig config) {
    return Handle(
        [config = std::move(config)](const ClientRequest& request) { return AnswerStartupRequest(config, request); });
}

ServerScript StartupScript(StartupConfig config) {
    return {ExpectGreeting(), ServeStartup(std::move(config))};
}

} // namespace script

} // namespace tools
