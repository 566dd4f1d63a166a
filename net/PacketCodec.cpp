#include "net/PacketCodec.h"

#include "net/Endian.h"

#include <utility>

namespace net {
namespace {

// Enough for both stage headers and the first piece's length word.
const std::uint8_t kHeadroom[4 + 2 * kStageHeaderSize] = {};

// The buffer becomes the view's bytes; a view into the buffer itself is moved to the front.
bool Replace(CByteBuffer& buffer, ByteView view) {
    CByteBuffer result;
    if (view.size != 0 && result.Append(view.data, view.size) == 0)
        return false;
    buffer = std::move(result);
    return true;
}

// The plain message [header][u32 length][data] of a decoded stage input, into `record`. When the plain
// message lies in `block`, the record takes the block over instead of copying its data.
bool ReadPlainMessage(ByteView plain, MessageRecord& record, std::unique_ptr<std::uint8_t[]> block = nullptr) {
    if (plain.size < kPlainHeaderSize)
        return false;
    const std::int32_t length = LoadLe32Signed(plain.data + kMessageHeaderSize);
    if (length < 0 || static_cast<std::uint32_t>(length) > plain.size - kPlainHeaderSize)
        return false;
    for (int i = 0; i < 6; ++i)
        record.header.words[i] = LoadLe32(plain.data + 4 * i);
    const std::uint8_t* data = plain.data + kPlainHeaderSize;
    if (block != nullptr && length != 0) {
        const auto offset = static_cast<std::uint32_t>(data - block.get());
        return record.AdoptData(std::move(block), offset, static_cast<std::uint32_t>(length));
    }
    return record.SetData(data, static_cast<std::uint32_t>(length));
}

} // namespace

CPacketCodec::CPacketCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                           std::uint32_t compressionFlags)
    : m_settings{key, keyBits, cipherFlags, compressionFlags} {}

CPacketCodec::CPacketCodec(const CodecSettings& settings) : m_settings(settings) {}

bool CPacketCodec::SetParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                             std::uint32_t compressionFlags) {
    m_settings = {key, keyBits, cipherFlags, compressionFlags};
    return true;
}

bool CPacketCodec::Process(CByteBuffer& buffer, int mode) {
    if (mode == kCodecEncode) {
        // Both headers' room at once: the message moves up once and is then wrapped in place.
        return buffer.Prepend(kHeadroom, 2 * kStageHeaderSize) != 0 &&
               WrapCompressedAt(buffer, 2 * kStageHeaderSize, m_settings.compressionFlags, m_compressor) &&
               WrapEncryptedAt(buffer, kStageHeaderSize, m_settings, m_encryptor);
    }
    if (mode != kCodecDecode)
        return false;
    CCipherStageReader reader(m_settings, buffer.GetSize());
    ByteView inner;
    ByteView plain;
    CByteBuffer inflated;
    return reader.Feed(buffer.GetData(), buffer.GetSize()) && reader.Finish(inner) &&
           UnwrapCompressed(inner, plain, inflated, m_compressor) && Replace(buffer, plain);
}

bool CPacketCodec::CompressStage(CByteBuffer& buffer, int direction) {
    if (direction == static_cast<int>(kStageForward))
        return buffer.Prepend(kHeadroom, kStageHeaderSize) != 0 &&
               WrapCompressedAt(buffer, kStageHeaderSize, m_settings.compressionFlags, m_compressor);
    if (direction != static_cast<int>(kStageReverse))
        return false;
    ByteView input;
    CByteBuffer inflated;
    if (!UnwrapCompressed({buffer.GetData(), buffer.GetSize()}, input, inflated, m_compressor))
        return false;
    if (input.data == inflated.GetData()) {
        buffer = std::move(inflated);
        return true;
    }
    return Replace(buffer, input);
}

bool CPacketCodec::EncryptStage(CByteBuffer& buffer, int direction) {
    if (direction == static_cast<int>(kStageForward))
        return buffer.Prepend(kHeadroom, kStageHeaderSize) != 0 &&
               WrapEncryptedAt(buffer, kStageHeaderSize, m_settings, m_encryptor);
    if (direction != static_cast<int>(kStageReverse))
        return false;
    CCipherStageReader reader(m_settings, buffer.GetSize());
    ByteView input;
    return reader.Feed(buffer.GetData(), buffer.GetSize()) && reader.Finish(input) && Replace(buffer, input);
}

namespace {

// The plain message behind `front` bytes of headroom, both stages then wrapped in place: the encoded
// message ends the buffer and starts 2 stage headers before `front`. `extra` more bytes of room are
// reserved behind it.
bool EncodeBehind(const MessageRecord& message, const CodecSettings& settings, std::uint32_t front, std::uint64_t extra,
                  CByteBuffer& buffer, CAesCipher* cipher = nullptr) {
    const std::uint32_t length = static_cast<std::uint32_t>(message.GetLength());
    // The cipher's padding block behind: the message is copied here once and then wrapped in place.
    buffer.Reserve(std::uint64_t{front} + kPlainHeaderSize + length + 16 + extra);
    std::uint8_t head[kPlainHeaderSize];
    for (int i = 0; i < 6; ++i)
        StoreLe32(head + 4 * i, message.header.words[i]);
    StoreLe32(head + kMessageHeaderSize, length);
    if (buffer.Append(kHeadroom, front) == 0 || buffer.Append(head, kPlainHeaderSize) == 0 ||
        (length != 0 && buffer.Append(message.GetData(), length) == 0))
        return false;
    CPacketCompressor compressor;
    CPacketEncryptor encryptor(cipher);
    return WrapCompressedAt(buffer, front, settings.compressionFlags, compressor) &&
           WrapEncryptedAt(buffer, front - kStageHeaderSize, settings, encryptor);
}

} // namespace

bool EncodeMessage(const MessageRecord& message, const CodecSettings& settings, CByteBuffer& encoded) {
    CByteBuffer plain;
    if (!EncodeBehind(message, settings, 2 * kStageHeaderSize, 0, plain))
        return false;
    encoded = std::move(plain);
    return true;
}

bool EncodeMessagePieces(const MessageRecord& message, const CodecSettings& settings, std::uint32_t largest,
                         CByteBuffer& pieces, CAesCipher* cipher) {
    // The encoded size is at most both headers, the plain message and a padding block; its pieces' length
    // words are reserved with it, so that the cut needs no second buffer.
    const std::uint64_t encoded =
        2 * std::uint64_t{kStageHeaderSize} + kPlainHeaderSize + static_cast<std::uint32_t>(message.GetLength()) + 16;
    if (encoded > 0xFFFFFFFFu)
        return false;
    const std::uint64_t words = 4 * std::uint64_t{PieceCount(static_cast<std::uint32_t>(encoded), largest)};
    pieces.Discard(pieces.GetSize());
    return EncodeBehind(message, settings, 4 + 2 * kStageHeaderSize, words, pieces, cipher) &&
           SplitIntoPiecesInPlace(pieces, largest);
}

bool DecodeMessage(const std::uint8_t* assembled, std::uint32_t length, RequestDescriptor& descriptor,
                   MessageRecord& record, const CodecSettings& settings, std::uint32_t largest, CAesCipher* cipher) {
    if (assembled == nullptr || length < kRequestDescriptorSize)
        return false;
    const std::uint8_t* pieces = assembled + kRequestDescriptorSize;
    const std::uint32_t piecesSize = length - kRequestDescriptorSize;
    // The pieces are checked (and a bad one logged) before anything is deciphered; they are then
    // deciphered where they lie instead of being joined first.
    std::uint64_t stageSize = 0;
    if (ForEachPiece(pieces, piecesSize, largest, [&](const std::uint8_t*, std::uint32_t n) {
            stageSize += n;
            return true;
        }) == 0)
        return false;
    CCipherStageReader reader(settings, static_cast<std::uint32_t>(stageSize), cipher);
    ByteView inner;
    ByteView plain;
    CByteBuffer inflated;
    CPacketCompressor compressor;
    if (ForEachPiece(pieces, piecesSize, largest,
                     [&](const std::uint8_t* piece, std::uint32_t n) { return reader.Feed(piece, n); }) == 0 ||
        !reader.Finish(inner) || !UnwrapCompressed(inner, plain, inflated, compressor))
        return false;
    // The record takes over the block the message lies in: the deciphered one for a stored inner stage,
    // else the inflated one. A message that doesn't read leaves the record as it was.
    const bool inBlock = plain.data != inflated.GetData();
    if (!ReadPlainMessage(plain, record, inBlock ? reader.ReleaseBody() : inflated.ReleaseBlock()))
        return false;
    descriptor = ReadRequestDescriptor(assembled);
    return true;
}

bool DecodeMessage(const std::uint8_t* assembled, std::uint32_t length, std::unique_ptr<RequestDescriptor>& descriptor,
                   std::unique_ptr<MessageRecord>& record, const CodecSettings& settings, std::uint32_t largest,
                   CAesCipher* cipher) {
    descriptor.reset();
    record.reset();
    RequestDescriptor readDescriptor;
    MessageRecord readRecord;
    if (!DecodeMessage(assembled, length, readDescriptor, readRecord, settings, largest, cipher))
        return false;
    descriptor = std::make_unique<RequestDescriptor>(readDescriptor);
    record = std::make_unique<MessageRecord>(std::move(readRecord));
    return true;
}

} // namespace net
