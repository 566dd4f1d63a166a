#pragma once
// The two codec stages that turn a plain message [header][u32 length][data] into the bytes that travel as
// pieces, and back. Each stage wraps its input as [method, L, 0, 0][P][payload]: compression inside,
// cipher outside.

#include "net/ByteBuffer.h"
#include "net/MessageRecord.h"
#include "net/PacketCompressor.h"
#include "net/PacketEncryptor.h"
#include "net/PacketPieces.h"
#include "net/PacketStages.h"

#include <cstdint>
#include <memory>

namespace net {

inline constexpr std::uint32_t kPlainHeaderSize = kMessageHeaderSize + 4;

inline constexpr int kCodecEncode = 1;
inline constexpr int kCodecDecode = 2;

// What both ends of a connection must agree on. The key is not owned and must outlive every use.
struct CodecSettings {
    const std::uint8_t* key = nullptr;
    int keyBits = 0;
    std::uint32_t cipherFlags = 0; // 0 or kCipherAes
    std::uint32_t compressionFlags = 0; // 0 or kCompressZlib
};

// Made per message and used by one thread.
class CPacketCodec {
public:
    CPacketCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags, std::uint32_t compressionFlags);
    explicit CPacketCodec(const CodecSettings& settings);
    virtual ~CPacketCodec() = default;

    // In place. kCodecEncode wraps compression then cipher; kCodecDecode unwraps in the reverse order.
    // On failure the buffer's content is unspecified.
    virtual bool Process(CByteBuffer& buffer, int mode);
    virtual bool SetParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                           std::uint32_t compressionFlags);
    // direction kStageForward wraps, kStageReverse unwraps.
    virtual bool CompressStage(CByteBuffer& buffer, int direction);
    virtual bool EncryptStage(CByteBuffer& buffer, int direction);

private:
    CodecSettings m_settings;
    CPacketCompressor m_compressor;
    CPacketEncryptor m_encryptor;
};

// The sending side: the plain message of the record, encoded. False when the codec fails.
bool EncodeMessage(const MessageRecord& message, const CodecSettings& settings, CByteBuffer& encoded);

// The sending side as it sends: the encoded message already cut into pieces of at most `largest` bytes,
// as SplitIntoPieces cuts it. A caller that sends many messages from one thread (or under one lock) may
// give a cipher of its own to be keyed afresh for each of them (saving its set-up), and `pieces` keeps its
// room for the next message; on failure `pieces` holds nothing usable.
bool EncodeMessagePieces(const MessageRecord& message, const CodecSettings& settings, std::uint32_t largest,
                         CByteBuffer& pieces, CAesCipher* cipher = nullptr);

// The receiving side: `assembled` is a 24-byte descriptor followed by the pieces of one message. On success
// the caller owns the new descriptor and record.
// `cipher` as for EncodeMessagePieces.
bool DecodeMessage(const std::uint8_t* assembled, std::uint32_t length, std::unique_ptr<RequestDescriptor>& descriptor,
                   std::unique_ptr<MessageRecord>& record, const CodecSettings& settings, std::uint32_t largest,
                   CAesCipher* cipher = nullptr);
// The same into the caller's descriptor and record, for a receiver that keeps them where they are (a
// reply); both stay untouched on failure.
bool DecodeMessage(const std::uint8_t* assembled, std::uint32_t length, RequestDescriptor& descriptor,
                   MessageRecord& record, const CodecSettings& settings, std::uint32_t largest,
                   CAesCipher* cipher = nullptr);

} // namespace net
