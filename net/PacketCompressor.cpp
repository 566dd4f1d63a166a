#include "net/PacketCompressor.h"

#include <zlib.h>

#include <algorithm>

namespace net {
namespace {

// These sizes are part of the wire format: each input chunk ends in a sync flush point, and an output block
// that comes back exactly full makes one more deflate call, which emits one more empty stored block.
constexpr std::uint32_t kDeflateInputChunk = 32768;
constexpr std::uint32_t kDeflateOutputBlock = 4096;
constexpr std::uint32_t kInflateInputChunk = 4096;
constexpr std::uint32_t kInflateOutputBlock = 32768;

class DeflateStream {
public:
    DeflateStream() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~DeflateStream() {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Straight into `out`, one output block at a time, so that nothing is copied after zlib wrote it.
    bool Run(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out) {
        if (!m_ok)
            return false;
        for (std::uint32_t offset = 0; offset < length;) {
            const std::uint32_t chunk = std::min(kDeflateInputChunk, length - offset);
            m_stream.next_in = const_cast<Bytef*>(data + offset);
            m_stream.avail_in = chunk;
            offset += chunk;
            do {
                const std::uint32_t before = out.GetSize();
                std::uint8_t* block = out.Extend(kDeflateOutputBlock);
                if (block == nullptr)
                    return false;
                m_stream.next_out = block;
                m_stream.avail_out = kDeflateOutputBlock;
                const int rc = deflate(&m_stream, Z_SYNC_FLUSH);
                out.Truncate(before + (kDeflateOutputBlock - m_stream.avail_out));
                if (rc != Z_OK && rc != Z_BUF_ERROR)
                    return false;
            } while (m_stream.avail_out == 0);
        }
        return true;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

class InflateStream {
public:
    InflateStream() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~InflateStream() {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Straight into `out`. An output block is never given more room than the limit leaves plus one byte:
    // that byte is enough to see a stream run past the limit, and a small message is not handed a
    // 32 KiB block.
    bool Run(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out, std::uint32_t limit) {
        if (!m_ok)
            return false;
        const std::uint32_t start = out.GetSize();
        for (std::uint32_t offset = 0; offset < length;) {
            const std::uint32_t chunk = std::min(kInflateInputChunk, length - offset);
            m_stream.next_in = const_cast<Bytef*>(data + offset);
            m_stream.avail_in = chunk;
            offset += chunk;
            int rc = Z_OK;
            do {
                const std::uint32_t before = out.GetSize();
                const std::uint64_t room = std::uint64_t{limit} - (before - start) + 1;
                const auto window = static_cast<std::uint32_t>(std::min<std::uint64_t>(kInflateOutputBlock, room));
                std::uint8_t* block = out.Extend(window);
                if (block == nullptr)
                    return false;
                m_stream.next_out = block;
                m_stream.avail_out = window;
                rc = inflate(&m_stream, Z_SYNC_FLUSH);
                out.Truncate(before + (window - m_stream.avail_out));
                // A buffer error only says that no progress was possible: nothing more in this chunk.
                if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END)
                    return false;
                if (out.GetSize() - start > limit)
                    return false;
            } while (rc != Z_STREAM_END && m_stream.avail_out == 0);
            if (rc == Z_STREAM_END)
                break;
        }
        return out.GetSize() != start;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

bool ZlibCompressBuffer(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out) {
    DeflateStream stream;
    return stream.Run(data, length, out);
}

bool ZlibDecompressBuffer(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out, std::uint32_t limit) {
    InflateStream stream;
    return stream.Run(data, length, out, limit);
}

bool CPacketCompressor::Process(const std::uint8_t* data, std::uint32_t length, CByteBuffer& out, std::uint32_t flags,
                                std::uint32_t limit) {
    if ((flags & kCompressZlib) == 0)
        return false;
    if ((flags & kStageForward) != 0)
        return ZlibCompressBuffer(data, length, out);
    if ((flags & kStageReverse) != 0)
        return ZlibDecompressBuffer(data, length, out, limit);
    return false;
}

} // namespace net
