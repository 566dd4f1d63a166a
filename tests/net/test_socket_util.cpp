#include "net/SocketUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Closes on every way out of a test.
struct Fd {
    // -1 means nothing is held. A copy would close the same descriptor twice, so an Fd is only
    // initialised in place.
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TEST(ResolveAddress, FillsIPv4Addresses) {
    sockaddr_in address{};
    ASSERT_EQ(net::ResolveAddress("", 21430, address), 1);
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_ANY));
    // The port is read byte by byte because it is stored in network order on every machine: 21430
    // is 0x53B6, so 0x53 comes first.
    const auto* port = reinterpret_cast<const unsigned char*>(&address.sin_port);
    EXPECT_EQ(port[0], 0x53);
    EXPECT_EQ(port[1], 0xB6);

    ASSERT_EQ(net::ResolveAddress("127.0.0.1", 80, address), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    // In the short form the last number fills the remaining three bytes, which gives 127.0.0.1.
    ASSERT_EQ(net::ResolveAddress("127.1", 80, address), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    ASSERT_EQ(net::ResolveAddress("localhost", 80, address), 1);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

TEST(ResolveAddress, RefusesBadHostsWithInvalidArgument) {
    sockaddr_in address{};
    // "a..invalid" fails inside the resolver without asking a name server.
    for (const std::string& host : {std::string(128, 'a'), std::string("a..invalid"), std::string("a\0b", 3)}) {
        // Cleared on each pass so that EINVAL from the previous host can't satisfy the check.
        errno = 0;
        EXPECT_EQ(net::ResolveAddress(host, 80, address), 0) << host.size();
        EXPECT_EQ(errno, EINVAL);
    }
    // 127 bytes is still allowed through to the parser.
    const std::string longest = "127.0.0.1" + std::string(118, ' ');
    EXPECT_EQ(longest.size(), 127u);
    EXPECT_EQ(net::ResolveAddress(longest, 80, address), 1);
}

TEST(SocketConnected, OnlyAConnectedSocketCounts) {
    EXPECT_EQ(net::GetSocketConnectTime(-1), -1);
    EXPECT_FALSE(net::IsSocketConnected(-1));

    Fd listener{::socket(AF_INET, SOCK_STREAM, 0)};
    ASSERT_GE(listener.fd, 0);
    sockaddr_in address{};
    net::ResolveAddress("127.0.0.1", 0, address);
    ASSERT_EQ(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.fd, 1), 0);
    socklen_t length = sizeof address;
    // The bind asked for port 0, so the port actually given has to be read back before the client
    // can connect to it.
    ASSERT_EQ(::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Fd client{::socket(AF_INET, SOCK_STREAM, 0)};
    EXPECT_FALSE(net::IsSocketConnected(client.fd)); // a socket, but not connected yet
    EXPECT_FALSE(net::IsSocketConnected(listener.fd)); // listening is not connected
    // This succeeds without an accept, because the system completes the connection into the
    // listener's queue.
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(net::IsSocketConnected(client.fd));
    EXPECT_EQ(net::GetSocketConnectTime(client.fd), 0);

    // Descriptor 0 is a valid socket once it is one: it is judged like any other.
    Fd savedStdin{::dup(0)};
    // Checked before descriptor 0 is replaced, since this copy is the only way to put standard
    // input back.
    ASSERT_GE(savedStdin.fd, 0);
    ASSERT_EQ(::dup2(client.fd, 0), 0);
    EXPECT_TRUE(net::IsSocketConnected(0));
    ASSERT_EQ(::dup2(savedStdin.fd, 0), 0);
}

TEST(SocketConnected, ANonSocketDescriptorIsNotConnected) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    Fd read{pipe[0]};
    Fd write{pipe[1]};
    EXPECT_EQ(net::GetSocketConnectTime(read.fd), -1);
}

TEST(SocketWindowClass, RegistrationAlwaysSucceeds) {
    EXPECT_EQ(net::RegisterSocketWindowClass(), 1);
    EXPECT_EQ(net::RegisterSocketWindowClass(), 1);
    net::UnregisterSocketWindowClass();
}
