// The packet codec against the bare primitives it is built on, per message size: the codec should add
// little over zlib and AES themselves. Raw AES sets its key up per message, as the codec does; raw zlib
// uses the codec's settings (default level, sync flush per 32 KiB input chunk, 4 KiB output blocks).
#include "net/PacketCodec.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kKey[16] = {0x5b, 0x1e, 0x93, 0xc4, 0x07, 0xa8, 0x6d, 0xf2,
                                   0x31, 0xbe, 0x49, 0x80, 0xd7, 0x2c, 0x65, 0x1a};

// Game records: mostly small integers and names, which is what the server's messages carry.
Bytes MessageData(std::size_t size)
{
    Bytes data(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = (i % 4 == 0) ? static_cast<std::uint8_t>(state >> 24 & 0x3F) : 0;
    }
    return data;
}

net::CodecSettings Settings(bool compress)
{
    return {kKey, 128, net::kCipherAes, compress ? net::kCompressZlib : 0u};
}

// The cipher is looked up once, as the codec does; the key is set up per message.
Bytes RawAes(const Bytes& in, bool encrypt)
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    Bytes out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, kKey, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    const int whole = static_cast<int>(in.size() - in.size() % 16);
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), whole);
    out.resize(static_cast<std::size_t>(n));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Bytes RawDeflate(const Bytes& in)
{
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    Bytes out;
    std::uint8_t block[4096];
    for (std::size_t at = 0; at < in.size(); at += 32768) {
        s.next_in = const_cast<Bytef*>(in.data() + at);
        s.avail_in = static_cast<uInt>(std::min<std::size_t>(32768, in.size() - at));
        do {
            s.next_out = block;
            s.avail_out = sizeof block;
            deflate(&s, Z_SYNC_FLUSH);
            out.insert(out.end(), block, block + (sizeof block - s.avail_out));
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return out;
}

Bytes RawInflate(const Bytes& in)
{
    z_stream s{};
    inflateInit(&s);
    Bytes out;
    std::vector<std::uint8_t> block(32768);
    for (std::size_t at = 0; at < in.size(); at += 4096) {
        s.next_in = const_cast<Bytef*>(in.data() + at);
        s.avail_in = static_cast<uInt>(std::min<std::size_t>(4096, in.size() - at));
        do {
            s.next_out = block.data();
            s.avail_out = static_cast<uInt>(block.size());
            inflate(&s, Z_SYNC_FLUSH);
            out.insert(out.end(), block.data(), block.data() + (block.size() - s.avail_out));
        } while (s.avail_out == 0);
    }
    inflateEnd(&s);
    return out;
}

Bytes Encoded(const Bytes& data, bool compress)
{
    net::MessageRecord message(1001, data.data(), static_cast<std::uint32_t>(data.size()));
    net::CByteBuffer encoded;
    net::EncodeMessage(message, Settings(compress), encoded);
    return Bytes(encoded.GetData(), encoded.GetData() + encoded.GetSize());
}

// From the message record to the encoded bytes, as the sender does.
void CodecEncode(benchmark::State& state, bool compress)
{
    const Bytes data = MessageData(static_cast<std::size_t>(state.range(0)));
    net::MessageRecord message(1001, data.data(), static_cast<std::uint32_t>(data.size()));
    const net::CodecSettings settings = Settings(compress);
    for (auto _ : state) {
        net::CByteBuffer encoded;
        benchmark::DoNotOptimize(net::EncodeMessage(message, settings, encoded));
        benchmark::DoNotOptimize(encoded.GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// From the assembled receive buffer (descriptor and pieces) to the message record, as the receiver does.
void CodecDecode(benchmark::State& state, bool compress)
{
    const Bytes encoded = Encoded(MessageData(static_cast<std::size_t>(state.range(0))), compress);
    net::CByteBuffer source;
    source.Append(encoded.data(), static_cast<std::uint32_t>(encoded.size()));
    net::CByteBuffer pieces;
    net::SplitIntoPieces(source, pieces, net::kLargestPiece);
    net::CByteBuffer assembled;
    const std::uint8_t descriptor[net::kRequestDescriptorSize] = {};
    assembled.Append(descriptor, sizeof descriptor);
    assembled.Append(pieces.GetData(), pieces.GetSize());
    const net::CodecSettings settings = Settings(compress);
    for (auto _ : state) {
        std::unique_ptr<net::RequestDescriptor> d;
        std::unique_ptr<net::MessageRecord> record;
        benchmark::DoNotOptimize(
            net::DecodeMessage(assembled.GetData(), assembled.GetSize(), d, record, settings, net::kLargestPiece));
        benchmark::DoNotOptimize(record->GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void RawEncode(benchmark::State& state, bool compress)
{
    const Bytes data = MessageData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Bytes out = compress ? RawAes(RawDeflate(data), true) : RawAes(data, true);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void RawDecode(benchmark::State& state, bool compress)
{
    const Bytes data = MessageData(static_cast<std::size_t>(state.range(0)));
    const Bytes packed = compress ? RawDeflate(data) : data;
    Bytes sealed = packed;
    sealed.resize(packed.size() - packed.size() % 16 + 16, 0);
    sealed = RawAes(sealed, true);
    for (auto _ : state) {
        Bytes out = RawAes(sealed, false);
        if (compress)
            out = RawInflate(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int size : {64, 256, 1024, 4096, 16384, 50000})
        b->Arg(size);
}

} // namespace

BENCHMARK_CAPTURE(CodecEncode, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(RawEncode, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(CodecDecode, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(RawDecode, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(CodecEncode, zlib_cipher, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RawEncode, zlib_cipher, true)->Apply(Sizes);
BENCHMARK_CAPTURE(CodecDecode, zlib_cipher, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RawDecode, zlib_cipher, true)->Apply(Sizes);

BENCHMARK_MAIN();
