// A whole received byte stream through the frame assembler, as one peer would send it. Byte 0 chooses the
// codec settings (bit 1 cipher, bit 2 compression), byte 1 the size of the blocks the stream is fed in,
// byte 2 the reply id a request waits for (0: none). Every reply taken must answer that id.
#include "net/FrameAssembler.h"
#include "net/Log.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (net::InitLog(nullptr, net::kLogCrLf), true);
    (void)quiet;
    if (size < 3)
        return 0;
    net::StreamContext context;
    context.socket = 5;
    context.connectionId = 1;
    context.codec = {kKey, 128, (data[0] & 1) != 0 ? net::kCipherAes : 0u,
                     (data[0] & 2) != 0 ? net::kCompressZlib : 0u};
    const std::size_t block = 1 + data[1] % 64 * 64;
    std::int32_t expected = data[2] % 8;

    net::CFrameAssembler assembler;
    assembler.SetExpectedReply(expected);
    std::vector<net::ReceivedMessage> out;
    for (std::size_t at = 3; at < size; at += block) {
        const std::size_t n = size - at < block ? size - at : block;
        assembler.Append(data + at, static_cast<std::uint32_t>(n));
        out.clear();
        const net::FrameError error = assembler.Process(context, out);
        for (const auto& m : out) {
            if (m.descriptor.socket != 5 || m.descriptor.connectionId != 1)
                __builtin_trap();
            if (m.isReply) {
                if (m.descriptor.messageId != expected)
                    __builtin_trap();
                // The next request waits for the next id, as the connection's requests do.
                assembler.SetExpectedReply(++expected);
            }
        }
        // Once the bytes are handled without an error, nothing but part of one frame may stay.
        if (error == net::FrameError::None && assembler.GetBufferedSize() >= net::kFrameOverhead + net::kLargestPiece)
            __builtin_trap();
    }
    return 0;
}
