/*
 * Builds the byte strings that the codec and frame tests use as input and as expected output. A
 * WireSpec becomes a 28-byte header plus data in ReferencePlain; ReferenceEncoded wraps that in a
 * compression stage and then a cipher stage, each behind a 20-byte header; ReferenceFrames cuts
 * the result into pieces of up to 4000 bytes and frames them. The functions share no state, so
 * tests may call them in any order and reuse a spec.
 */
#include "support_codec.h"

#include "net/Log.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace codec_test {

// Shifting puts the low byte first whatever the host's byte order, so 0x400 becomes 00 04 00 00.
Bytes Le32(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes ToBytes(const net::CByteBuffer& buffer) {
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

net::CByteBuffer ToBuffer(const Bytes& bytes) {
    net::CByteBuffer buffer;
    buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return buffer;
}

// Characters that aren't hex digits are skipped, so the text may hold spaces. A digit left without
// a partner is dropped: "0a 1" gives the single byte 0x0a.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const Bytes& bytes) {
    std::string out;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

Bytes Compressible(std::size_t size) {
    static const std::string text = "player 3 plays a pair of sevens; the banker passes. ";
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(text[i % text.size()]);
    return out;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on each run and
// platform.
Bytes Random(std::size_t size, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

Bytes ReferencePlain(const WireSpec& spec) {
    return Concat({Le32({0, spec.code, 0, 0, 0, 0, static_cast<std::uint32_t>(spec.data.size())}), spec.data});
}

// Flushes after each 32768 bytes of input, and those flush points show in the output. A codec
// compared byte for byte with this must cut its input at the same places. Empty input skips the
// loop and gives no bytes at all, not even a zlib header.
Bytes ReferenceDeflate(const Bytes& input) {
    z_stream s{};
    EXPECT_EQ(deflateInit(&s, Z_DEFAULT_COMPRESSION), Z_OK);
    Bytes out;
    for (std::size_t at = 0; at < input.size(); at += 32768) {
        s.next_in = const_cast<Bytef*>(input.data() + at);
        s.avail_in = static_cast<uInt>(std::min<std::size_t>(32768, input.size() - at));
        // A full block may mean that zlib holds more output, so the call is repeated until it
        // leaves room in the block.
        do {
            std::uint8_t block[4096];
            s.next_out = block;
            s.avail_out = sizeof block;
            deflate(&s, Z_SYNC_FLUSH);
            out.insert(out.end(), block, block + (sizeof block - s.avail_out));
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return out;
}

Bytes ReferenceEcb(const std::uint8_t* key, const Bytes& input, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    // With padding on, OpenSSL would add a block when enciphering and hold back the last one when
    // deciphering. Without it one update yields everything, provided that the input is a multiple
    // of 16 bytes.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(input.size());
    int n = 0;
    if (!input.empty())
        EVP_CipherUpdate(ctx, out.data(), &n, input.data(), static_cast<int>(input.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Bytes ReferenceEncoded(const WireSpec& spec) {
    const Bytes plain = ReferencePlain(spec);
    const auto L = static_cast<std::uint32_t>(plain.size());
    Bytes inner;
    if (spec.compressionFlags != 0) {
        const Bytes z = ReferenceDeflate(plain);
        inner = Concat({Le32({spec.compressionFlags, L, 0, 0, static_cast<std::uint32_t>(z.size())}), z});
    } else {
        inner = Concat({Le32({0, L, 0, 0, L}), plain});
    }
    const auto L2 = static_cast<std::uint32_t>(inner.size());
    if (spec.cipherFlags == 0)
        return Concat({Le32({0, L2, 0, 0, L2}), inner});
    Bytes padded = inner;
    // Adds 1 to 16 zero bytes, a full block when the size already fits: 48 becomes 64, and 50
    // becomes 64 too. L2 in the header keeps the unpadded size, so the receiver can cut the zeros
    // off.
    padded.resize(L2 - L2 % 16 + 16, 0);
    return Concat({Le32({spec.cipherFlags, L2, 0, 0, static_cast<std::uint32_t>(padded.size())}),
                   ReferenceEcb(spec.key, padded, true)});
}

// The header is 15 words, 60 bytes. Its first word leaves itself out of the count, hence 56 + L
// for a frame of 60 + L bytes.
Bytes ReferenceFrame(std::int32_t kind, std::uint32_t serial, std::int32_t messageId, std::int32_t index, bool last,
                     bool needsReply, const Bytes& piece, bool crc) {
    const auto L = static_cast<std::uint32_t>(piece.size());
    Bytes frame = Concat(
        {Le32({56 + L, static_cast<std::uint32_t>(kind), serial, 0, 0, 0, 0, static_cast<std::uint32_t>(messageId),
               static_cast<std::uint32_t>(index), last ? 1u : 0u, 0, needsReply ? 1u : 0u, 0, 0, L}),
         piece});
    // The checksum covers the whole frame while words 3 and 4 are still zero. Then 1 and the value
    // go in at byte 12, so whoever checks it must zero those two words first.
    if (crc) {
        const auto value = static_cast<std::uint32_t>(::crc32(0, frame.data(), static_cast<uInt>(frame.size())));
        const Bytes words = Le32({1, value});
        std::copy(words.begin(), words.end(), frame.begin() + 12);
    }
    return frame;
}

std::vector<Bytes> ReferenceFrames(const WireSpec& spec) {
    const Bytes encoded = ReferenceEncoded(spec);
    std::vector<Bytes> frames;
    std::int32_t index = 0;
    for (std::size_t at = 0; at < encoded.size(); at += 4000) {
        const std::size_t n = std::min<std::size_t>(4000, encoded.size() - at);
        const Bytes piece(encoded.begin() + static_cast<long>(at), encoded.begin() + static_cast<long>(at + n));
        // The index counts from 1 while the first frame takes firstSerial itself, hence the minus
        // 1 below. With 9000 encoded bytes the pieces are 4000, 4000 and 1000, and the third is
        // marked last.
        ++index;
        frames.push_back(ReferenceFrame(spec.kind, spec.firstSerial + static_cast<std::uint32_t>(index) - 1,
                                        spec.messageId, index, at + n == encoded.size(), spec.needsReply, piece,
                                        spec.crc));
    }
    return frames;
}

} // namespace codec_test
