// The test game server as a program of its own: greets each client, answers the start at the table
// (version check, entering, the game-running query, leaving) and every other request that needs a reply
// with its own code and data, until it is told to stop. With --table every client sits at one card table
// and plays there, the server's robots taking the chairs nobody took.
//   testserver [--port N] [--plain] [--version current|minor|major|busy|silent] [--table] [--no-robots]
//              [--seed N] [--turn-seconds N] [--timeouts N] [--hosted] [--hosted-seconds N] [--auto-ready]
//              [--reject named|none]... [--fail-game-data N] [--act-for-ms N] [--offline-timeouts-ignored N]
//   (--plain: no packet cipher; --version: how the version check is answered; --seed: the deals;
//    --timeouts: the own time-outs tolerated in a hand, 0 for no limit; --hosted: the room takes players
//    over instead of sending them away; --reject: refuses the next play, naming cards or none, once per
//    flag; --fail-game-data: that many resynchronisations fail; --act-for-ms: how long a turn must run
//    before another client may act for it; --offline-timeouts-ignored: offline time-outs at a turn that
//    pass before the server acts for the offline chair)

#include "net/PacketKey.h"
#include "tools/testserver/core/GameProtocol.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// A whole decimal number up to `limit`; nothing for anything else.
std::optional<unsigned long> Number(const char* text, unsigned long limit) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value > limit || text[0] == '-')
        return std::nullopt;
    return value;
}

int Bad(const char* what, const char* text) {
    std::fprintf(stderr, "testserver: bad %s %s\n", what, text);
    return 2;
}

// The table's numbers that the command line sets.
const std::map<std::string, void (*)(tools::GameTableConfig&, int)> kNumbers = {
    {"--turn-seconds", [](tools::GameTableConfig& c, int n) { c.turnSeconds = n; }},
    {"--timeouts", [](tools::GameTableConfig& c, int n) { c.timeoutLimit = n; }},
    {"--hosted-seconds", [](tools::GameTableConfig& c, int n) { c.hostedTurnSeconds = n; }},
    {"--fail-game-data", [](tools::GameTableConfig& c, int n) { c.failedGameData = n; }},
    {"--act-for-ms", [](tools::GameTableConfig& c, int n) { c.actForMs = static_cast<std::uint32_t>(n); }},
    {"--offline-timeouts-ignored", [](tools::GameTableConfig& c, int n) { c.offlineTimeoutsIgnored = n; }},
};

} // namespace

int main(int argc, char** argv) {
    unsigned long port = 0;
    bool plain = false;
    bool table = false;
    tools::StartupConfig startup;
    tools::GameTableConfig tableConfig;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            const auto number = Number(argv[++i], 0xFFFF);
            if (!number)
                return Bad("port", argv[i]);
            port = *number;
        } else if (std::strcmp(argv[i], "--plain") == 0) {
            plain = true;
        } else if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--no-robots") == 0) {
            tableConfig.robots = false;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            const auto seed = Number(argv[++i], 0xFFFFFFFFul);
            if (!seed)
                return Bad("seed", argv[i]);
            tableConfig.seed = static_cast<std::uint32_t>(*seed);
        } else if (const auto number = kNumbers.find(argv[i]); number != kNumbers.end() && i + 1 < argc) {
            const auto value = Number(argv[++i], 1000000000ul);
            if (!value)
                return Bad(number->first.c_str(), argv[i]);
            number->second(tableConfig, static_cast<int>(*value));
        } else if (std::strcmp(argv[i], "--hosted") == 0) {
            tableConfig.hostedRoom = true;
        } else if (std::strcmp(argv[i], "--auto-ready") == 0) {
            tableConfig.autoReady = true;
        } else if (std::strcmp(argv[i], "--reject") == 0 && i + 1 < argc) {
            const std::string kind = argv[++i];
            if (kind != "named" && kind != "none")
                return Bad("rejection", argv[i]);
            tableConfig.rejections.push_back(kind == "named" ? tools::Rejection::NamingCards
                                                             : tools::Rejection::NamingNone);
        } else if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
            const std::string answer = argv[++i];
            if (answer == "current") {
                startup.version = tools::VersionAnswer::Current;
            } else if (answer == "minor") {
                startup.version = tools::VersionAnswer::NewerMinor;
            } else if (answer == "major") {
                startup.version = tools::VersionAnswer::NewerMajor;
            } else if (answer == "busy") {
                startup.version = tools::VersionAnswer::Busy;
            } else if (answer == "silent") {
                startup.version = tools::VersionAnswer::Silence;
            } else {
                std::fprintf(stderr, "testserver: bad version answer %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: testserver [--port N] [--plain] [--version current|minor|major|busy|silent]"
                                 " [--table] [--no-robots] [--seed N] [--turn-seconds N] [--timeouts N] [--hosted]"
                                 " [--hosted-seconds N] [--auto-ready] [--reject named|none]... [--fail-game-data N]"
                                 " [--act-for-ms N] [--offline-timeouts-ignored N]\n");
            return 2;
        }
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    net::CodecSettings codec;
    if (!plain) {
        codec = net::CodecSettings{net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
    }
    tableConfig.startup = startup;
    // Made before the server and gone after it: the server's sessions play at it until it stops.
    const auto host = std::make_unique<tools::CGameTableHost>(tableConfig);
    tools::CTestServer server(codec);
    server.SetDefaultScript(table ? tools::script::GameTableScript(*host) : tools::script::StartupScript(startup));
    if (!server.Start(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "testserver: can't listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    std::printf("testserver listening on 127.0.0.1:%u\n", server.GetPort());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
