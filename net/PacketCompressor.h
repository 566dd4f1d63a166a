#pragma once
// The zlib side of the compression stage. Compression sync-flushes each input chunk and never finishes the
// stream; the peer accepts such streams, and the exact chunking below decides the bytes it sees.

#include "net/ByteBuffer.h"
#include "net/CodecFlags.h"

#include <cstdint>

namespace net {

// Appends the zlib stream of the input to `out`; false when zlib fails. Input in chunks of 32768 bytes,
// each deflated with a sync flush into 4096-byte output blocks while a block comes back full.
bool ZlibCompressBuffer(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out);
// Appends the inflated stream to `out`. False on a data, memory or dictionary error, an empty result, or a
// result above `limit` bytes. An unfinished (sync-flushed) stream is complete at its last flush point.
bool ZlibDecompressBuffer(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out,
                          std::uint32_t limit = kMaxMessageBytes);

class CPacketCompressor {
public:
    virtual ~CPacketCompressor() = default;
    // Fails unless flags hold kCompressZlib; then flag 1 compresses, flag 2 decompresses (to at most
    // `limit` bytes), appending to `out`.
    bool Process(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out, std::uint32_t flags,
                 std::uint32_t limit = kMaxMessageBytes);
};

} // namespace net
