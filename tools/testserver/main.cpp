// The test game server as a program of its own: greets each client, answers the start at the table
// (version check, entering, the game-running query, leaving) and every other request that needs a reply
// with its own code and data, until it is told to stop.
//   testserver [--port N] [--plain] [--version current|minor|major|busy|silent]
//   (--plain: no packet cipher; --version: how the version check is answered)

#include "net/PacketKey.h"
#include "tools/testserver/core/StartupProtocol.h"
#include "tools/testserver/core/TestServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    unsigned long port = 0;
    bool plain = false;
    tools::StartupConfig startup;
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
            std::fprintf(stderr, "usage: testserver [--port N] [--plain] [--version current|minor|major|busy|silent]\n");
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
    tools::CTestServer server(codec);
    server.SetDefaultScript(tools::script::StartupScript(startup));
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
