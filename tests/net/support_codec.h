#pragma once
// Test helpers for the codec and frame tests: byte strings, an independent composer of the bytes that the
// wire format prescribes, and a capture of the dated log.

#include "net/ByteBuffer.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace codec_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kTestKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                              0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

Bytes Le32(std::initializer_list<std::uint32_t> words);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes ToBytes(const net::CByteBuffer& buffer);
net::CByteBuffer ToBuffer(const Bytes& bytes);
Bytes FromHex(const std::string& hex);
std::string ToHex(const Bytes& bytes);

// Message data of the given size: text that compresses well, or bytes that don't.
Bytes Compressible(std::size_t size);
Bytes Random(std::size_t size, std::uint32_t seed = 1);

// What the sender must put on the wire, composed straight from the format's rules with zlib and OpenSSL
// called directly.
struct WireSpec {
    std::uint32_t code = 0;
    Bytes data;
    const std::uint8_t* key = kTestKey;
    std::uint32_t cipherFlags = 0;
    std::uint32_t compressionFlags = 0;
    std::int32_t messageId = 1;
    std::uint32_t firstSerial = 1;
    bool needsReply = false;
    bool crc = true;
    std::int32_t kind = 1;
};
Bytes ReferencePlain(const WireSpec& spec);
Bytes ReferenceDeflate(const Bytes& input);
Bytes ReferenceEcb(const std::uint8_t* key, const Bytes& input, bool encrypt);
Bytes ReferenceEncoded(const WireSpec& spec);
std::vector<Bytes> ReferenceFrames(const WireSpec& spec);
// One frame around an arbitrary piece, with an optional CRC.
Bytes ReferenceFrame(std::int32_t kind, std::uint32_t serial, std::int32_t messageId, std::int32_t index, bool last,
                     bool needsReply, const Bytes& piece, bool crc);

using LogCapture = testsupport::LogCapture;

} // namespace codec_test
