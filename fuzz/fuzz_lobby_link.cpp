// The lobby link's frames come from another process: a reader must take whole frames or stop, never read
// past what a head announces, and never accept more than the link carries.
#include "platform/core/LobbyLinkSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One write must fit the socket's buffer, since nobody reads while it is written.
    if (size > 60000)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    platform::UniqueFd writer(fds[0]);
    platform::UniqueFd reader(fds[1]);
    if (!platform::WriteLinkBytes(writer.Get(), std::vector<std::uint8_t>(data, data + size)))
        return 0;
    ::shutdown(writer.Get(), SHUT_WR);
    std::size_t consumed = 0;
    while (auto frame = platform::ReadLinkFrame(reader.Get())) {
        const std::size_t payload = frame->message.copyData ? frame->message.copyData->bytes.size() : 0;
        if (payload > platform::kLinkMaxPayload)
            std::abort();
        consumed += sizeof(platform::LinkFrameHead) + payload;
        if (consumed > size)
            std::abort();
    }
    return 0;
}
