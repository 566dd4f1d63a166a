// The packet codec's whole send path (encode and cut into pieces) and receive path (pieces to message
// record) against the bare primitives doing the same work by hand: the plain message built once, zlib
// with the codec's settings (default level, a sync flush per 32 KiB input chunk, 4 KiB output blocks on
// the way out, 32 KiB blocks from 4 KiB input chunks on the way in), AES-128-ECB with its key set up
// afresh for every message, and the cut into pieces. Before timing, each row checks that both sides
// produce the same bytes.
//
// Both sides run in the same benchmark, batch against batch and taking turns at going first, so that a
// machine busy with other work slows both alike; the `ratio` counter is raw time / our time (1 means as
// fast as the bare primitives).
#include "bench/PairedTiming.h"
#include "net/PacketCodec.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kKey[16] = {0x5b, 0x1e, 0x93, 0xc4, 0x07, 0xa8, 0x6d, 0xf2,
                                   0x31, 0xbe, 0x49, 0x80, 0xd7, 0x2c, 0x65, 0x1a};
constexpr std::uint32_t kCode = 1001;
constexpr std::uint32_t kPiece = net::kLargestPiece;
constexpr std::uint32_t kStage = 20; // a stage header with its payload length
constexpr std::uint32_t kPlainHead = 28; // message header and length word

// Game records: mostly small integers and names, which is what the server's messages carry.
Bytes MessageData(std::size_t size) {
    Bytes data(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = (i % 4 == 0) ? static_cast<std::uint8_t>(state >> 24 & 0x3F) : 0;
    }
    return data;
}

net::CodecSettings Settings(bool compress) {
    return {kKey, 128, net::kCipherAes, compress ? net::kCompressZlib : 0u};
}

void Store(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Load(const std::uint8_t* in) {
    return in[0] | in[1] << 8 | in[2] << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

void StageHeader(std::uint8_t* out, std::uint32_t method, std::uint32_t input, std::uint32_t payload) {
    Store(out, method);
    Store(out + 4, input);
    Store(out + 8, 0);
    Store(out + 12, 0);
    Store(out + 16, payload);
}

// A growable block that leaves new room unwritten, as the codec's buffers do.
struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;

    explicit Block(std::size_t reserve)
        : bytes(reserve != 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(reserve) : nullptr), capacity(reserve) {}
    std::uint8_t* Room(std::size_t n) {
        if (size + n > capacity) {
            const std::size_t grown = std::max(size + n, 2 * capacity);
            auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
            if (size != 0)
                std::memcpy(bigger.get(), bytes.get(), size);
            bytes = std::move(bigger);
            capacity = grown;
        }
        return bytes.get() + size;
    }
};

// The cipher is looked up once, as the codec does; the key is set up for every message.
const EVP_CIPHER* Aes128() {
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return cipher;
}

// Deflates `in` onto the end of `out`, in the codec's chunks and blocks.
void RawDeflate(const std::uint8_t* in, std::size_t length, Block& out) {
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    for (std::size_t at = 0; at < length; at += 32768) {
        s.next_in = const_cast<Bytef*>(in + at);
        s.avail_in = static_cast<uInt>(std::min<std::size_t>(32768, length - at));
        do {
            s.next_out = out.Room(4096);
            s.avail_out = 4096;
            deflate(&s, Z_SYNC_FLUSH);
            out.size += 4096 - s.avail_out;
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
}

// The send: [cipher stage [compression stage [plain message]]], cut into pieces.
Block RawSend(const Bytes& data, bool compress) {
    const std::size_t plainSize = kPlainHead + data.size();
    // Without compression the plain message is written where the cipher works on it; with it, zlib
    // reads it from its own block.
    Block plain(compress ? plainSize : 2 * kStage + plainSize + 16);
    std::uint8_t* head = plain.bytes.get() + (compress ? 0 : 2 * kStage);
    std::memset(head, 0, kPlainHead);
    Store(head + 4, kCode);
    Store(head + 24, static_cast<std::uint32_t>(data.size()));
    std::memcpy(head + kPlainHead, data.data(), data.size());
    plain.size = (compress ? 0 : 2 * kStage) + plainSize;

    Block packedBlock(0);
    Block* sealed = &plain;
    std::uint32_t inner = 0;
    if (compress) {
        packedBlock = Block(2 * kStage + deflateBound(nullptr, plainSize) + 4096 + 64);
        packedBlock.size = 2 * kStage;
        RawDeflate(plain.bytes.get(), plainSize, packedBlock);
        inner = static_cast<std::uint32_t>(packedBlock.size - 2 * kStage);
        StageHeader(packedBlock.bytes.get() + kStage, net::kCompressZlib, static_cast<std::uint32_t>(plainSize), inner);
        sealed = &packedBlock;
    } else {
        inner = static_cast<std::uint32_t>(plainSize);
        StageHeader(plain.bytes.get() + kStage, 0, inner, inner);
    }
    const std::uint32_t length = kStage + inner;
    const std::uint32_t payload = length - length % 16 + 16;
    std::uint8_t* body = sealed->Room(payload - length) - length;
    std::memset(body + length, 0, payload - length);
    sealed->size += payload - length;
    StageHeader(body - kStage, net::kCipherAes, length, payload);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, Aes128(), nullptr, kKey, nullptr, 1);
    EVP_Cipher(ctx, body, body, payload);
    EVP_CIPHER_CTX_free(ctx);

    const std::size_t encoded = kStage + payload;
    const std::size_t count = (encoded + kPiece - 1) / kPiece;
    Block pieces(encoded + 4 * count);
    const std::uint8_t* from = body - kStage;
    for (std::size_t at = 0; at < encoded; at += kPiece) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(kPiece, encoded - at));
        Store(pieces.bytes.get() + pieces.size, piece);
        std::memcpy(pieces.bytes.get() + pieces.size + 4, from + at, piece);
        pieces.size += 4 + piece;
    }
    return pieces;
}

struct RawMessage {
    Block block{0};
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

// The receive: the pieces deciphered straight into one block, then (compressed) inflated into another
// of the announced size; the message's data stays where it lies.
RawMessage RawReceive(const std::uint8_t* pieces, std::size_t size) {
    const std::uint8_t* first = pieces + 4;
    const std::uint32_t payload = Load(first + 16);
    RawMessage message;
    Block body(payload);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, Aes128(), nullptr, kKey, nullptr, 0);
    // Whole blocks go straight from each piece into the body; a block that two pieces share is gathered
    // first.
    std::uint8_t split[16];
    std::uint32_t gathered = 0;
    for (std::size_t at = 0; at < size;) {
        const std::uint32_t n = Load(pieces + at);
        const std::uint8_t* piece = pieces + at + 4 + (at == 0 ? kStage : 0);
        std::uint32_t left = n - (at == 0 ? kStage : 0);
        if (gathered != 0) {
            const std::uint32_t take = std::min(16 - gathered, left);
            std::memcpy(split + gathered, piece, take);
            gathered += take;
            piece += take;
            left -= take;
            if (gathered == 16) {
                EVP_Cipher(ctx, body.bytes.get() + body.size, split, 16);
                body.size += 16;
                gathered = 0;
            }
        }
        const std::uint32_t whole = left - left % 16;
        if (whole != 0) {
            EVP_Cipher(ctx, body.bytes.get() + body.size, piece, whole);
        }
        body.size += whole;
        std::memcpy(split + gathered, piece + whole, left - whole);
        gathered += left - whole;
        at += 4 + n;
    }
    EVP_CIPHER_CTX_free(ctx);
    const std::uint8_t* stage = body.bytes.get();
    if (Load(stage) == 0) {
        message.data = stage + kStage + kPlainHead;
        message.length = Load(stage + kStage + 24);
        message.block = std::move(body);
        return message;
    }
    const std::uint32_t plainSize = Load(stage + 4);
    const std::uint32_t packed = Load(stage + 16);
    Block plain(plainSize + 1);
    z_stream s{};
    inflateInit(&s);
    for (std::uint32_t at = 0; at < packed; at += 4096) {
        s.next_in = const_cast<Bytef*>(stage + kStage + at);
        s.avail_in = std::min<std::uint32_t>(4096, packed - at);
        int rc = Z_OK;
        do {
            const auto window = static_cast<uInt>(std::min<std::size_t>(32768, plain.capacity - plain.size));
            s.next_out = plain.bytes.get() + plain.size;
            s.avail_out = window;
            rc = inflate(&s, Z_SYNC_FLUSH);
            plain.size += window - s.avail_out;
        } while (rc == Z_OK && s.avail_out == 0);
    }
    inflateEnd(&s);
    message.data = plain.bytes.get() + kPlainHead;
    message.length = Load(plain.bytes.get() + 24);
    message.block = std::move(plain);
    return message;
}

Bytes OurPieces(const Bytes& data, bool compress) {
    const net::MessageRecord message(kCode, data.data(), static_cast<std::uint32_t>(data.size()));
    net::CByteBuffer pieces;
    net::EncodeMessagePieces(message, Settings(compress), kPiece, pieces);
    return Bytes(pieces.GetData(), pieces.GetData() + pieces.GetSize());
}

void Send(benchmark::State& state, bool compress) {
    const Bytes data = MessageData(static_cast<std::size_t>(state.range(0)));
    const net::MessageRecord message(kCode, data.data(), static_cast<std::uint32_t>(data.size()));
    const net::CodecSettings settings = Settings(compress);
    const Block raw = RawSend(data, compress);
    if (OurPieces(data, compress) != Bytes(raw.bytes.get(), raw.bytes.get() + raw.size)) {
        state.SkipWithError("the two sides send different bytes");
        return;
    }
    bench::RunPaired(
        state,
        [&] {
            net::CByteBuffer pieces;
            benchmark::DoNotOptimize(net::EncodeMessagePieces(message, settings, kPiece, pieces));
            benchmark::DoNotOptimize(pieces.GetData());
        },
        [&] {
            Block pieces = RawSend(data, compress);
            benchmark::DoNotOptimize(pieces.bytes.get());
        },
        compress ? 2 : 16);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// From the assembled receive buffer (descriptor and pieces) to the message record: the codec's own work.
// The heap descriptor and record in which the connection then hands a message on are two small blocks
// more, outside the codec.
void Receive(benchmark::State& state, bool compress) {
    const Bytes data = MessageData(static_cast<std::size_t>(state.range(0)));
    const Bytes pieces = OurPieces(data, compress);
    Bytes assembled(net::kRequestDescriptorSize, 0);
    assembled.insert(assembled.end(), pieces.begin(), pieces.end());
    const net::CodecSettings settings = Settings(compress);
    {
        std::unique_ptr<net::RequestDescriptor> d;
        std::unique_ptr<net::MessageRecord> record;
        const RawMessage raw = RawReceive(pieces.data(), pieces.size());
        if (!net::DecodeMessage(assembled.data(), static_cast<std::uint32_t>(assembled.size()), d, record, settings,
                                kPiece) ||
            Bytes(record->GetData(), record->GetData() + record->GetLength()) != data ||
            Bytes(raw.data, raw.data + raw.length) != data) {
            state.SkipWithError("the two sides receive different bytes");
            return;
        }
    }
    bench::RunPaired(
        state,
        [&] {
            net::RequestDescriptor d;
            net::MessageRecord record;
            benchmark::DoNotOptimize(net::DecodeMessage(assembled.data(), static_cast<std::uint32_t>(assembled.size()),
                                                        d, record, settings, kPiece));
            benchmark::DoNotOptimize(record.GetData());
        },
        [&] {
            RawMessage message = RawReceive(pieces.data(), pieces.size());
            benchmark::DoNotOptimize(message.data);
        },
        compress ? 2 : 16);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : {64, 256, 1024, 4096, 16384, 50000})
        b->Arg(size);
    b->UseManualTime();
}

} // namespace

BENCHMARK_CAPTURE(Send, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Receive, cipher, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Send, zlib_cipher, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Receive, zlib_cipher, true)->Apply(Sizes);

int main(int argc, char** argv) {
    // zlib's streams take a few hundred KiB per message. Left to itself the C library sometimes hands such
    // blocks back to the system and maps them afresh (tens of microseconds a message) and sometimes not,
    // depending on which rows ran before; pinned, every row measures the codec.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
