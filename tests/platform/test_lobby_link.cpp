/*
 * Tests the link between lobby and client from the bytes of one frame up to two peers talking. The
 * frame tests fix the layout and the checks on a head, the socket tests cover the private folder,
 * the user check and the listening name, and the peer tests send messages over a connected socket
 * pair. A Send waits until the other end's handler has returned its answer, the time-out has
 * passed or the link has closed. Handlers run on other threads than the test body, so what they
 * share with it needs a lock or a promise.
 */
#include "platform/core/LobbyLinkPeer.h"
#include "platform/core/LobbyLinkSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace platform;

namespace {

// The process id keeps test runs at the same time apart, and leftovers under the same name are
// removed. The folder itself does not exist on return; the caller creates it.
std::filesystem::path FreshDir(const char* name) {
    auto dir =
        std::filesystem::temp_directory_path() / (std::string("kmqt-link-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Both ends are already connected, so no name in the file system is needed. The check is an EXPECT
// because an ASSERT can only be used in a function that returns void.
std::pair<UniqueFd, UniqueFd> SocketPair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

} // namespace

TEST(LobbyLinkFrame, HeadWordsSitAtTheirOffsetsAndRoundTrip) {
    LinkFrame frame{LinkFrameKind::Message, 7, 5000, {}};
    frame.message = LinkMessage{0x1234, 0x4A, 0x10001, -2, LinkCopyData{1, {0xAA, 0xBB, 0xCC}}};
    const auto bytes = EncodeLinkFrame(frame);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), sizeof(LinkFrameHead) + 3);
    // Copies four bytes out rather than casting the pointer, since the byte buffer promises no
    // alignment for a 32-bit read.
    auto word = [&](std::size_t offset) {
        std::uint32_t v;
        std::memcpy(&v, bytes->data() + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), kLinkMagic);
    EXPECT_EQ(word(4), 1u);
    EXPECT_EQ(word(8), 7u);
    EXPECT_EQ(word(12), 0x1234u);
    EXPECT_EQ(word(16), 0x4Au);
    EXPECT_EQ(word(20), 1u);
    EXPECT_EQ(word(24), 0x10001u);
    // The low half of lParam: -2 is 0xFFFFFFFE in its lower 32 bits. The full value is checked
    // after decoding.
    EXPECT_EQ(word(32), 0xFFFFFFFEu);
    EXPECT_EQ(word(40), 1u);
    EXPECT_EQ(word(48), 3u);
    EXPECT_EQ(word(52), 5000u);

    LinkFrameHead head;
    std::memcpy(&head, bytes->data(), sizeof head);
    std::uint32_t length = 0;
    ASSERT_EQ(CheckLinkHead(head, length), LinkHeadCheck::Ok);
    const LinkFrame back = DecodeLinkFrame(head, {bytes->begin() + sizeof head, bytes->end()});
    EXPECT_EQ(back.sequence, 7u);
    EXPECT_EQ(back.message.lParam, -2);
    ASSERT_TRUE(back.message.copyData);
    EXPECT_EQ(back.message.copyData->bytes, (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
}

TEST(LobbyLinkFrame, RefusesBrokenHeadsBeforeReadingTheirPayload) {
    // A head that passes, so each case below fails through the one thing it spoils.
    LinkFrameHead good{};
    good.magic = kLinkMagic;
    good.kind = 2;
    struct Case {
        const char* what;
        void (*spoil)(LinkFrameHead&);
        LinkHeadCheck want;
    };
    const Case cases[] = {
        {"magic", [](LinkFrameHead& h) { h.magic = 0; }, LinkHeadCheck::BadMagic},
        {"kind", [](LinkFrameHead& h) { h.kind = 3; }, LinkHeadCheck::BadKind},
        {"length", [](LinkFrameHead& h) { h.hasCopyData = 1, h.copyLength = kLinkMaxPayload + 1; },
         LinkHeadCheck::TooLong},
    };
    for (const Case& c : cases) {
        LinkFrameHead head = good;
        c.spoil(head);
        // Starts at 99 so that the 0 expected afterwards proves CheckLinkHead wrote it, even for a
        // refused head.
        std::uint32_t length = 99;
        EXPECT_EQ(CheckLinkHead(head, length), c.want) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
    }
    LinkFrame big;
    big.message.copyData = LinkCopyData{1, std::vector<std::uint8_t>(kLinkMaxPayload + 1)};
    EXPECT_FALSE(EncodeLinkFrame(big));

    // A broken head on the wire ends the reading.
    auto [a, b] = SocketPair();
    LinkFrameHead bad = good;
    bad.magic = 1;
    std::vector<std::uint8_t> raw(sizeof bad);
    std::memcpy(raw.data(), &bad, sizeof bad);
    ASSERT_TRUE(WriteLinkBytes(a.Get(), raw));
    // The head arrives complete and the other end is still open, so the refusal comes from the bad
    // magic and not from an early end of the stream.
    EXPECT_FALSE(ReadLinkFrame(b.Get()));
}

TEST(LobbyLinkSocket, ThePrivateFolderMustBeOursAndClosed) {
    const auto base = FreshDir("dir");
    std::filesystem::create_directories(base);
    std::string error;

    const auto made = base / "made";
    ASSERT_TRUE(EnsurePrivateDir(made.string(), &error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(EnsurePrivateDir(made.string(), &error)) << "an existing private folder is fine";

    const auto open = base / "open";
    // The umask may narrow the mode of a new folder, so chmod sets 0755 outright.
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    EXPECT_FALSE(EnsurePrivateDir(open.string(), &error));

    const auto link = base / "link";
    // The link's target was accepted above, which leaves the link itself as the reason for the
    // refusal.
    std::filesystem::create_directory_symlink(made, link);
    EXPECT_FALSE(EnsurePrivateDir(link.string(), &error)) << "a symbolic link could lead anywhere";

    const auto file = base / "file";
    { std::ofstream(file.string()) << "x"; }
    EXPECT_FALSE(EnsurePrivateDir(file.string(), &error));
    std::filesystem::remove_all(base);
}

TEST(LobbyLinkSocket, APeerOfAnotherUserIsRefused) {
    auto [a, b] = SocketPair();
    std::string error;
    EXPECT_TRUE(CheckPeerUser(a.Get(), ::getuid(), &error)) << error;
    // Tests cannot change user; the kernel's answer is compared with an id that is not ours instead.
    EXPECT_FALSE(CheckPeerUser(a.Get(), ::getuid() + 1, &error));
    EXPECT_NE(error.find("user"), std::string::npos);
}

TEST(LobbyLinkSocket, ListensConnectsAndReplacesAStaleName) {
    const auto dir = FreshDir("listen");
    std::string error;
    ASSERT_TRUE(EnsurePrivateDir(dir.string(), &error)) << error;
    const std::string path = LobbyLinkSocketPath(dir.string() + "/", 4242);
    EXPECT_EQ(path, dir.string() + "/lobby-4242.sock");

    {
        UniqueFd first = ListenLobbyLink(path, &error);
        ASSERT_TRUE(first.Valid()) << error;
        // Connecting succeeds before anyone accepts, because the kernel queues the connection at
        // the listening socket. That is why one thread can play both sides.
        UniqueFd client = ConnectLobbyLink(path, &error);
        ASSERT_TRUE(client.Valid()) << error;
        UniqueFd accepted = AcceptLobbyLink(first.Get(), 2000, &error);
        EXPECT_TRUE(accepted.Valid()) << error;
        // The only waiting client has been taken, so this gives up after 10 ms.
        EXPECT_FALSE(AcceptLobbyLink(first.Get(), 10, &error).Valid());
        EXPECT_FALSE(ListenLobbyLink(path, &error).Valid()) << "a live lobby keeps its name";
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "the closed listener left its name behind";
    // Nobody listens behind the name any more, so it may be taken over, unlike in the block above.
    EXPECT_TRUE(ListenLobbyLink(path, &error).Valid()) << error;
    EXPECT_FALSE(ConnectLobbyLink(dir.string() + "/lobby-1.sock", &error).Valid());
    std::filesystem::remove_all(dir);
}

TEST(LobbyLinkPeer, SentMessagesAreAnsweredByTheOtherEndsHandler) {
    auto [a, b] = SocketPair();
    // Declared ahead of the peers, so the mutex and the list are destroyed after the handler that
    // refers to them.
    std::mutex seenMutex;
    std::vector<LinkMessage> seen;
    CLobbyLinkPeer lobby(std::move(a), [&](LinkMessage m, std::uint32_t timeout) -> std::int64_t {
        EXPECT_EQ(timeout, 5000u);
        std::lock_guard lock(seenMutex);
        seen.push_back(m);
        return static_cast<std::int64_t>(m.wParam) * 2;
    });
    CLobbyLinkPeer client(std::move(b), nullptr);

    for (std::uint64_t i = 1; i <= 3; ++i)
        EXPECT_EQ(client.Send(LinkMessage{9, 0x8000 + 4357, i, 0, std::nullopt}, 5000),
                  static_cast<std::int64_t>(2 * i));
    // The fourth message has wParam 1 again, hence the answer 2, and carries 188 bytes that must
    // arrive whole.
    LinkMessage copy{9, 0x4A, 1, 0, LinkCopyData{2, std::vector<std::uint8_t>(188, 7)}};
    EXPECT_EQ(client.Send(copy, 5000), 2);

    std::lock_guard lock(seenMutex);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].wParam, 1u);
    EXPECT_EQ(seen[2].wParam, 3u);
    ASSERT_TRUE(seen[3].copyData);
    EXPECT_EQ(seen[3].copyData->kind, 2u);
    EXPECT_EQ(seen[3].copyData->bytes.size(), 188u);
}

// The client's Send waits for the lobby's handler, which itself waits for the client's handler.
// That one turns 41 into 42, and the 42 travels back as the answer to the first Send. It works
// only if both ends keep serving messages and answers while a Send or a handler is waiting.
TEST(LobbyLinkPeer, AHandlerMaySendBackWhileTheSenderWaits) {
    auto [a, b] = SocketPair();
    CLobbyLinkPeer* lobbyPtr = nullptr;
    CLobbyLinkPeer client(std::move(b), [](LinkMessage m, std::uint32_t) -> std::int64_t { return m.lParam + 1; });
    // The lobby answers an attach only after it has sent the table data, as a real lobby may.
    CLobbyLinkPeer lobby(std::move(a), [&](LinkMessage, std::uint32_t) -> std::int64_t {
        return lobbyPtr->Send(LinkMessage{1, 0x4A, 0, 41, std::nullopt}, 2000).value_or(-1);
    });
    // Set before the first Send: the handler uses this pointer, and no message can reach it
    // earlier.
    lobbyPtr = &lobby;
    EXPECT_EQ(client.Send(LinkMessage{2, 0x8000 + 4357, 0, 0, std::nullopt}, 2000), 42);
}

TEST(LobbyLinkPeer, GivesUpAfterTheTimeOutAndDropsTheLateAnswer) {
    auto [a, b] = SocketPair();
    std::promise<void> release;
    auto released = release.get_future().share();
    CLobbyLinkPeer lobby(std::move(a), [released](LinkMessage m, std::uint32_t) -> std::int64_t {
        if (m.wParam == 1)
            released.wait();
        return static_cast<std::int64_t>(m.wParam);
    });
    CLobbyLinkPeer client(std::move(b), nullptr);
    // The handler is held on message 1 until the promise is set, so 50 ms pass without an answer
    // and the result is empty.
    EXPECT_FALSE(client.Send(LinkMessage{1, 1, 1, 0, std::nullopt}, 50));
    release.set_value();
    EXPECT_EQ(client.Send(LinkMessage{1, 1, 2, 0, std::nullopt}, 5000), 2) << "the late answer to 1 is not taken for 2";
}

TEST(LobbyLinkPeer, TheOtherEndGoingIsNoticed) {
    auto [a, b] = SocketPair();
    std::promise<void> closed;
    auto lobby = std::make_unique<CLobbyLinkPeer>(std::move(a), nullptr);
    // A promise can be set only once, so the closing callback must not run a second time.
    CLobbyLinkPeer client(std::move(b), nullptr, [&] { closed.set_value(); });
    EXPECT_TRUE(client.IsOpen());
    lobby.reset();
    ASSERT_EQ(closed.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(client.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    // The allowance is 5 seconds, yet the call must return empty in under one.
    EXPECT_FALSE(client.Send(LinkMessage{}, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "no waiting on a closed link";
}
