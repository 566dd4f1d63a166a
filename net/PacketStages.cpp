#include "net/PacketStages.h"

#include "net/Endian.h"
#include "net/PacketCodec.h"

#include <algorithm>
#include <cstring>

namespace net {
namespace {

// The primitives read their direction from the low bits, so a method word must not bring its own.
constexpr std::uint32_t kDirectionBits = kStageForward | kStageReverse;

struct StageHeader {
    std::uint32_t method = 0;
    std::uint32_t inputLength = 0; // L
    std::uint32_t payloadLength = 0; // P
};

void WriteStageHeader(std::uint8_t* out, const StageHeader& header) {
    StoreLe32(out, header.method);
    StoreLe32(out + 4, header.inputLength);
    StoreLe32(out + 8, 0);
    StoreLe32(out + 12, 0);
    StoreLe32(out + 16, header.payloadLength);
}

StageHeader ReadStageHeader(const std::uint8_t* in) {
    return {LoadLe32(in), LoadLe32(in + 4), LoadLe32(in + 16)};
}

} // namespace

bool WrapStoredAt(CByteBuffer& buffer, std::uint32_t start) {
    if (start < kStageHeaderSize || start > buffer.GetSize())
        return false;
    const std::uint32_t length = buffer.GetSize() - start;
    WriteStageHeader(buffer.GetData(start - kStageHeaderSize), {0, length, length});
    return true;
}

bool WrapCompressedAt(CByteBuffer& buffer, std::uint32_t start, std::uint32_t flags, CPacketCompressor& compressor) {
    if (flags == 0 || start < kStageHeaderSize || start > buffer.GetSize())
        return WrapStoredAt(buffer, start);
    const std::uint32_t length = buffer.GetSize() - start;
    CByteBuffer packed;
    // The headroom travels along, so that the outer stage finds its own in front.
    if (packed.Append(buffer.GetData(), start) == 0 ||
        !compressor.Process(buffer.GetData(start), length, packed, (flags & ~kDirectionBits) | kStageForward) ||
        packed.GetSize() == start)
        return WrapStoredAt(buffer, start);
    WriteStageHeader(packed.GetData(start - kStageHeaderSize), {flags, length, packed.GetSize() - start});
    buffer = std::move(packed);
    return true;
}

bool WrapEncryptedAt(CByteBuffer& buffer, std::uint32_t start, const CodecSettings& settings,
                     CPacketEncryptor& encryptor) {
    const std::uint32_t flags = settings.cipherFlags;
    if (flags == 0 || start < kStageHeaderSize || start > buffer.GetSize())
        return WrapStoredAt(buffer, start);
    const std::uint32_t length = buffer.GetSize() - start;
    const std::uint32_t payload = CPacketEncryptor::OutputLength(length);
    const std::uint8_t zeros[16] = {};
    if (buffer.Append(zeros, payload - length) == 0)
        return false;
    std::uint8_t* body = buffer.GetData(start);
    std::uint32_t written = 0;
    if (!encryptor.Process(settings.key, settings.keyBits, body, length, body, &written,
                           (flags & ~kDirectionBits) | kStageForward) ||
        written != payload)
        return false;
    WriteStageHeader(buffer.GetData(start - kStageHeaderSize), {flags, length, payload});
    return true;
}

CCipherStageReader::CCipherStageReader(const CodecSettings& settings, std::uint32_t stageSize, CAesCipher* cipher)
    : m_settings(settings), m_stageSize(stageSize), m_cipher(cipher != nullptr ? *cipher : m_ownCipher) {}

bool CCipherStageReader::Open(const std::uint8_t* headerBytes) {
    const StageHeader header = ReadStageHeader(headerBytes);
    m_bodySize = m_stageSize - kStageHeaderSize;
    m_stored = header.method == 0;
    if (m_stored) {
        m_inputLength = m_bodySize;
    } else {
        const std::uint32_t payload = header.payloadLength;
        if (m_bodySize != payload || payload % 16 != 0 || header.inputLength > payload ||
            (header.method & kCipherAes) == 0 || !m_cipher.SetKey(m_settings.key, m_settings.keyBits))
            return false;
        m_inputLength = header.inputLength;
    }
    m_body = std::make_unique_for_overwrite<std::uint8_t[]>(m_bodySize == 0 ? 1 : m_bodySize);
    return true;
}

bool CCipherStageReader::Feed(const std::uint8_t* data, std::uint32_t n) {
    if (m_failed)
        return false;
    if (n == 0)
        return true;
    if (m_headerBytes == 0 && n >= kStageHeaderSize) {
        // The whole header in the first segment, as always but for pieces cut smaller: read where it lies.
        m_headerBytes = kStageHeaderSize;
        if (m_stageSize < kStageHeaderSize || !Open(data))
            m_failed = true;
        data += kStageHeaderSize;
        n -= kStageHeaderSize;
    } else if (m_headerBytes < kStageHeaderSize) {
        const std::uint32_t take = std::min(kStageHeaderSize - m_headerBytes, n);
        std::memcpy(m_header + m_headerBytes, data, take);
        m_headerBytes += take;
        data += take;
        n -= take;
        if (m_headerBytes == kStageHeaderSize && (m_stageSize < kStageHeaderSize || !Open(m_header)))
            m_failed = true;
    }
    if (m_failed || n == 0)
        return !m_failed;
    if (n > m_bodySize - m_written - m_carryBytes) {
        m_failed = true;
        return false;
    }
    if (m_stored) {
        std::memcpy(m_body.get() + m_written, data, n);
        m_written += n;
        return true;
    }
    // Pieces don't end on block boundaries: a block cut in two is put together here.
    if (m_carryBytes != 0) {
        const std::uint32_t take = std::min(16 - m_carryBytes, n);
        std::memcpy(m_carry + m_carryBytes, data, take);
        m_carryBytes += take;
        data += take;
        n -= take;
        if (m_carryBytes < 16)
            return true;
        if (!m_cipher.DecryptEcb(m_carry, m_body.get() + m_written, 16)) {
            m_failed = true;
            return false;
        }
        m_written += 16;
        m_carryBytes = 0;
    }
    const std::uint32_t whole = n - n % 16;
    if (whole != 0 && !m_cipher.DecryptEcb(data, m_body.get() + m_written, whole)) {
        m_failed = true;
        return false;
    }
    m_written += whole;
    std::memcpy(m_carry, data + whole, n - whole);
    m_carryBytes = n - whole;
    return true;
}

bool CCipherStageReader::Finish(ByteView& input) {
    if (m_failed || m_headerBytes != kStageHeaderSize || m_written != m_bodySize)
        return false;
    input = {m_body.get(), m_inputLength};
    return true;
}

bool UnwrapCompressed(ByteView stage, ByteView& input, CByteBuffer& storage, CPacketCompressor& compressor) {
    if (stage.size < kStageHeaderSize)
        return false;
    const StageHeader header = ReadStageHeader(stage.data);
    const ByteView payload{stage.data + kStageHeaderSize, stage.size - kStageHeaderSize};
    if (header.method == 0) {
        input = payload;
        return true;
    }
    // Inflating stops at the length the sender announced: a small stream that unpacks to far more (a
    // compression bomb) costs no more memory than an honest message of that length.
    if (payload.size != header.payloadLength || header.inputLength > kMaxMessageBytes)
        return false;
    storage.Clear();
    // The result is inflated straight into storage of its announced size. Deflate expands at most 1032
    // to 1, so a peer's made-up length can't reserve more than its payload could inflate to anyway.
    storage.Reserve(std::min<std::uint64_t>(header.inputLength, 1032 * std::uint64_t{payload.size}) + 1);
    // A stream cut short inflates to fewer bytes than the sender had, and must not pass as the message.
    if (!compressor.Process(payload.data, payload.size, storage, (header.method & ~kDirectionBits) | kStageReverse,
                            header.inputLength) ||
        storage.GetSize() != header.inputLength)
        return false;
    input = {storage.GetData(), storage.GetSize()};
    return true;
}

} // namespace net
