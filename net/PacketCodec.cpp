#include "net/PacketCodec.h"

#include "net/Endian.h"

#include <utility>

namespace net {
namespace {

// The primitives read their direction from the low bits, so a method word must not bring its own.
constexpr std::uint32_t kDirectionBits = kStageForward | kStageReverse;

struct StageHeader {
    std::uint32_t method = 0;
    std::uint32_t inputLength = 0; // L
    std::uint32_t payloadLength = 0; // P
};

void WriteStageHeader(std::uint8_t* out, const StageHeader& header)
{
    StoreLe32(out, header.method);
    StoreLe32(out + 4, header.inputLength);
    StoreLe32(out + 8, 0);
    StoreLe32(out + 12, 0);
    StoreLe32(out + 16, header.payloadLength);
}

bool ReadStageHeader(const CByteBuffer& buffer, StageHeader& header)
{
    if (buffer.GetSize() < kStageHeaderSize)
        return false;
    const std::uint8_t* p = buffer.GetData();
    header.method = LoadLe32(p);
    header.inputLength = LoadLe32(p + 4);
    header.payloadLength = LoadLe32(p + 16);
    return true;
}

enum class Opened { Failed, Unwrapped, Payload };

// A stored stage is unwrapped on the spot; any other stage must hold exactly its payload.
Opened OpenStage(CByteBuffer& buffer, StageHeader& header)
{
    if (!ReadStageHeader(buffer, header))
        return Opened::Failed;
    if (header.method == 0)
        return buffer.Discard(kStageHeaderSize) == kStageHeaderSize ? Opened::Unwrapped : Opened::Failed;
    return buffer.GetSize() - kStageHeaderSize == header.payloadLength ? Opened::Payload : Opened::Failed;
}

bool WrapStored(CByteBuffer& buffer)
{
    std::uint8_t header[kStageHeaderSize];
    WriteStageHeader(header, {0, buffer.GetSize(), buffer.GetSize()});
    return buffer.Prepend(header, kStageHeaderSize) != 0;
}

} // namespace

CPacketCodec::CPacketCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                           std::uint32_t compressionFlags)
    : m_settings{key, keyBits, cipherFlags, compressionFlags}
{
}

CPacketCodec::CPacketCodec(const CodecSettings& settings) : m_settings(settings) {}

bool CPacketCodec::SetParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                             std::uint32_t compressionFlags)
{
    m_settings = {key, keyBits, cipherFlags, compressionFlags};
    return true;
}

bool CPacketCodec::Process(CByteBuffer& buffer, int mode)
{
    if (mode == kCodecEncode)
        return CompressStage(buffer, kStageForward) && EncryptStage(buffer, kStageForward);
    if (mode == kCodecDecode)
        return EncryptStage(buffer, kStageReverse) && CompressStage(buffer, kStageReverse);
    return false;
}

bool CPacketCodec::CompressStage(CByteBuffer& buffer, int direction)
{
    if (direction == static_cast<int>(kStageForward))
        return WrapCompressed(buffer);
    if (direction == static_cast<int>(kStageReverse))
        return UnwrapCompressed(buffer);
    return false;
}

bool CPacketCodec::EncryptStage(CByteBuffer& buffer, int direction)
{
    if (direction == static_cast<int>(kStageForward))
        return WrapEncrypted(buffer);
    if (direction == static_cast<int>(kStageReverse))
        return UnwrapEncrypted(buffer);
    return false;
}

bool CPacketCodec::WrapCompressed(CByteBuffer& buffer)
{
    const std::uint32_t flags = m_settings.compressionFlags;
    if (flags == 0)
        return WrapStored(buffer);
    CByteBuffer packed;
    if (!m_compressor.Process(buffer.GetData(), buffer.GetSize(), packed, (flags & ~kDirectionBits) | kStageForward) ||
        packed.GetSize() == 0)
        return WrapStored(buffer);
    std::uint8_t header[kStageHeaderSize];
    WriteStageHeader(header, {flags, buffer.GetSize(), packed.GetSize()});
    if (packed.Prepend(header, kStageHeaderSize) == 0)
        return false;
    buffer = std::move(packed);
    return true;
}

bool CPacketCodec::UnwrapCompressed(CByteBuffer& buffer)
{
    StageHeader header;
    const Opened opened = OpenStage(buffer, header);
    if (opened != Opened::Payload)
        return opened == Opened::Unwrapped;
    CByteBuffer unpacked;
    // A stream cut short inflates to fewer bytes than the sender had, and must not pass as the message.
    if (!m_compressor.Process(buffer.GetData(kStageHeaderSize), header.payloadLength, unpacked,
                              (header.method & ~kDirectionBits) | kStageReverse) ||
        unpacked.GetSize() != header.inputLength)
        return false;
    buffer = std::move(unpacked);
    return true;
}

bool CPacketCodec::WrapEncrypted(CByteBuffer& buffer)
{
    const std::uint32_t flags = m_settings.cipherFlags;
    if (flags == 0)
        return WrapStored(buffer);
    const std::uint32_t length = buffer.GetSize();
    const std::uint32_t payload = CPacketEncryptor::OutputLength(length);
    CByteBuffer sealed;
    if (sealed.Reserve(std::uint64_t{kStageHeaderSize} + payload) == 0)
        return false;
    std::uint8_t header[kStageHeaderSize];
    WriteStageHeader(header, {flags, length, payload});
    const std::uint8_t zeros[16] = {};
    if (sealed.Append(header, kStageHeaderSize) == 0 || (length != 0 && sealed.Append(buffer.GetData(), length) == 0) ||
        sealed.Append(zeros, payload - length) == 0)
        return false;
    std::uint32_t written = 0;
    std::uint8_t* body = sealed.GetData(kStageHeaderSize);
    if (!m_encryptor.Process(m_settings.key, m_settings.keyBits, body, length, body, &written,
                             (flags & ~kDirectionBits) | kStageForward) ||
        written != payload)
        return false;
    buffer = std::move(sealed);
    return true;
}

bool CPacketCodec::UnwrapEncrypted(CByteBuffer& buffer)
{
    StageHeader header;
    const Opened opened = OpenStage(buffer, header);
    if (opened != Opened::Payload)
        return opened == Opened::Unwrapped;
    const std::uint32_t payload = header.payloadLength;
    if (payload % 16 != 0 || header.inputLength > payload)
        return false;
    std::uint32_t written = 0;
    std::uint8_t* body = buffer.GetData(kStageHeaderSize);
    if (!m_encryptor.Process(m_settings.key, m_settings.keyBits, body, payload, body, &written,
                             (header.method & ~kDirectionBits) | kStageReverse) ||
        written != payload)
        return false;
    CByteBuffer plain;
    if (header.inputLength != 0 && plain.Append(body, header.inputLength) == 0)
        return false;
    buffer = std::move(plain);
    return true;
}

bool EncodeMessage(const MessageRecord& message, const CodecSettings& settings, CByteBuffer& encoded)
{
    const std::uint32_t length = static_cast<std::uint32_t>(message.GetLength());
    CByteBuffer plain;
    // Room for both stage headers and the cipher's padding block, so that no stage has to grow it.
    plain.Reserve(std::uint64_t{kPlainHeaderSize} + length + 2 * kStageHeaderSize + 16);
    std::uint8_t head[kPlainHeaderSize];
    for (int i = 0; i < 6; ++i)
        StoreLe32(head + 4 * i, message.header.words[i]);
    StoreLe32(head + kMessageHeaderSize, length);
    if (plain.Append(head, kPlainHeaderSize) == 0 || (length != 0 && plain.Append(message.GetData(), length) == 0))
        return false;
    CPacketCodec codec(settings);
    if (!codec.Process(plain, kCodecEncode))
        return false;
    encoded = std::move(plain);
    return true;
}

bool DecodeMessage(const std::uint8_t* assembled, std::uint32_t length, std::unique_ptr<RequestDescriptor>& descriptor,
                   std::unique_ptr<MessageRecord>& record, const CodecSettings& settings, std::uint32_t largest)
{
    descriptor.reset();
    record.reset();
    if (assembled == nullptr || length < kRequestDescriptorSize)
        return false;
    auto decodedDescriptor = std::make_unique<RequestDescriptor>(ReadRequestDescriptor(assembled));
    CByteBuffer joined;
    if (JoinPieces(assembled + kRequestDescriptorSize, length - kRequestDescriptorSize, joined, largest) == 0)
        return false;
    CPacketCodec codec(settings);
    if (!codec.Process(joined, kCodecDecode) || joined.GetSize() < kPlainHeaderSize)
        return false;
    const std::uint8_t* plain = joined.GetData();
    const std::int32_t dataLength = LoadLe32Signed(plain + kMessageHeaderSize);
    if (dataLength < 0 || static_cast<std::uint32_t>(dataLength) > joined.GetSize() - kPlainHeaderSize)
        return false;
    auto decoded = std::make_unique<MessageRecord>();
    for (int i = 0; i < 6; ++i)
        decoded->header.words[i] = LoadLe32(plain + 4 * i);
    decoded->SetData(plain + kPlainHeaderSize, static_cast<std::uint32_t>(dataLength));
    descriptor = std::move(decodedDescriptor);
    record = std::move(decoded);
    return true;
}

} // namespace net
