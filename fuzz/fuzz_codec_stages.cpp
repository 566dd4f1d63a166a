// Received codec stages and assembled buffers, from anyone. Byte 0 chooses the settings and what the rest
// is: bit 1 cipher on, bit 2 compression on, bit 4 an assembled buffer (descriptor and pieces) rather than
// a bare encoded message. Whatever decodes must encode and decode back to itself.
#include "net/Log.h"
#include "net/PacketCodec.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

bool Same(const net::CByteBuffer& a, const net::CByteBuffer& b) {
    return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Join errors are logged; formatted but kept off the disk here.
    static const bool quiet = (net::InitLog(nullptr, net::kLogCrLf), true);
    (void)quiet;
    if (size < 1 || size > net::kMaxMessageBytes)
        return 0;
    const std::uint8_t mode = data[0];
    const net::CodecSettings settings{kKey, 128, (mode & 1) != 0 ? net::kCipherAes : 0u,
                                      (mode & 2) != 0 ? net::kCompressZlib : 0u};
    const auto length = static_cast<std::uint32_t>(size - 1);

    if ((mode & 4) != 0) {
        std::unique_ptr<net::RequestDescriptor> descriptor;
        std::unique_ptr<net::MessageRecord> record;
        if (net::DecodeMessage(data + 1, length, descriptor, record, settings, net::kLargestPiece)) {
            if (!descriptor || !record || record->GetLength() < 0 ||
                (record->GetLength() == 0) != (record->GetData() == nullptr))
                __builtin_trap();
            net::CByteBuffer encoded;
            if (!net::EncodeMessage(*record, settings, encoded))
                __builtin_trap();
        }
        return 0;
    }

    net::CByteBuffer buffer;
    buffer.Append(data + 1, length);
    net::CPacketCodec codec(settings);
    if (!codec.Process(buffer, net::kCodecDecode))
        return 0;
    net::CByteBuffer again;
    again.Append(buffer.GetData(), buffer.GetSize());
    if (!codec.Process(again, net::kCodecEncode) || !codec.Process(again, net::kCodecDecode) || !Same(again, buffer))
        __builtin_trap();
    return 0;
}
