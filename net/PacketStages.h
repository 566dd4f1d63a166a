#pragma once
// The codec stages as building blocks of the codec. Wrapping works in place: the caller leaves 20 bytes of
// headroom in front of a stage's input for its header, so that a message is copied once on its way out.
// Unwrapping reads the received bytes where they lie (the cipher stage even straight from the pieces) and
// writes each result once.

#include "net/ByteBuffer.h"
#include "net/PacketCompressor.h"
#include "net/PacketEncryptor.h"

#include <cstdint>
#include <memory>

namespace net {

struct CodecSettings;

inline constexpr std::uint32_t kStageHeaderSize = 20; // the 16-byte header and the payload length

struct ByteView {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// Wrapping: the stage's input is buffer[start, end) and its header goes to [start - 20, start); start must
// be at least 20. The wrapped stage runs from start - 20 to the (possibly grown or replaced) buffer's end.
bool WrapStoredAt(CByteBuffer& buffer, std::uint32_t start);
// Stored when the flags are 0 or zlib fails.
bool WrapCompressedAt(CByteBuffer& buffer, std::uint32_t start, std::uint32_t flags, CPacketCompressor& compressor);
// Stored when the cipher flags are 0.
bool WrapEncryptedAt(CByteBuffer& buffer, std::uint32_t start, const CodecSettings& settings,
                     CPacketEncryptor& encryptor);

// Unwraps a cipher stage of a known total size, fed in any number of segments. It keys the caller's cipher
// (not owned) where it is given one, else one of its own.
class CCipherStageReader {
public:
    CCipherStageReader(const CodecSettings& settings, std::uint32_t stageSize, CAesCipher* cipher = nullptr);
    bool Feed(const std::uint8_t* data, std::uint32_t n);
    // The stage's input; it lives as long as the reader, or as the block it is released with.
    bool Finish(ByteView& input);
    std::unique_ptr<std::uint8_t[]> ReleaseBody() { return std::move(m_body); }

private:
    bool Open(const std::uint8_t* header);

    const CodecSettings& m_settings;
    const std::uint32_t m_stageSize;
    std::uint8_t m_header[kStageHeaderSize] = {};
    std::uint32_t m_headerBytes = 0;
    bool m_failed = false;
    bool m_stored = false;
    std::uint32_t m_inputLength = 0;
    std::uint32_t m_bodySize = 0;
    std::unique_ptr<std::uint8_t[]> m_body;
    std::uint32_t m_written = 0;
    std::uint8_t m_carry[16] = {};
    std::uint32_t m_carryBytes = 0;
    CAesCipher m_ownCipher;
    CAesCipher& m_cipher;
};

// The compression stage's input: a view into the stage for a stored one, else inflated into `storage`.
bool UnwrapCompressed(ByteView stage, ByteView& input, CByteBuffer& storage, CPacketCompressor& compressor);

} // namespace net
