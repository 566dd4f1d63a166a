// The test game server as a program of its own: greets each client, answers the start at the table
// (version check, entering, the game-running query, leaving) and every other request that needs a reply
// with its own code and data, until it is told to stop. With --table every client sits at one card table
// and plays there, the server's robots taking the chairs nobody took.
//   testserver [--port N] [--plain] [--version current|minor|major|busy|silent] [--table] [--no-robots]
//              [--seed N]
//   (--plain: no packet cipher; --version: how the version check is answered; --seed: the deals)

#include "net/PacketKey.h"
#include "tools/testserver/core/GameProtocol.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    unsigned long port = 0;
    bool plain = false;
    bool table = false;
    tools::StartupConfig startup;
    tools::GameTableConfig tableConfig;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || port > 0xFFFF) {
                std::fprintf(stderr, "testserver: bad port %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--plain") == 0) {
            plain = true;
        } else if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--no-robots") == 0) {
            tableConfig.robots = false;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || seed > 0xFFFFFFFFul) {
                std::fprintf(stderr, "testserver: bad seed %s\n", argv[i]);
                return 2;
            }
            tableConfig.seed = static_cast<std::uint32_t>(seed);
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
                                 " [--table] [--no-robots] [--seed N]\n");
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
