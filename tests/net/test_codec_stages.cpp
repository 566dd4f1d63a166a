// The two codec stages on their own and together: layouts, the cipher's padding, round trips of every
// stage combination, and every way a received stage is refused.
#include "support_codec.h"

#include "net/Crc32.h"
#include "net/PacketCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace codec_test;
using net::CByteBuffer;
using net::CPacketCodec;

namespace {

CPacketCodec Codec(std::uint32_t cipher, std::uint32_t compression) {
    return CPacketCodec(kTestKey, 128, cipher, compression);
}

// Composes a stage as it travels: method, size before the stage (L), two zero words, payload size
// (P), then the payload. P is taken from the payload, so a case that needs a wrong P has to write
// its header by hand.
Bytes Stage(std::uint32_t method, std::uint32_t L, const Bytes& payload) {
    return Concat({Le32({method, L, 0, 0, static_cast<std::uint32_t>(payload.size())}), payload});
}

// Runs one stage in the receiving direction, 2. The result is filled in whether or not the stage
// succeeds, so callers check the return value before they look at it.
bool Unwrap(CPacketCodec& codec, bool cipher, const Bytes& stage, Bytes* result = nullptr) {
    CByteBuffer buffer = ToBuffer(stage);
    const bool ok = cipher ? codec.EncryptStage(buffer, 2) : codec.CompressStage(buffer, 2);
    if (result != nullptr)
        *result = ToBytes(buffer);
    return ok;
}

} // namespace

TEST(CodecStages, CipherStagePadsToTheNextBlockAboveItsInput) {
    struct Case {
        std::size_t L;
        std::uint32_t P;
    };
    // P is L - L % 16 + 16, so there is at least one byte of padding: 28 gives 32, but 32 gives 48
    // and even 0 gives a block of 16.
    for (const Case c : {Case{28, 32}, Case{32, 48}, Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{17, 32}}) {
        SCOPED_TRACE(c.L);
        const Bytes input = Random(c.L, 7);
        CPacketCodec codec = Codec(0x100, 0);
        CByteBuffer buffer = ToBuffer(input);
        ASSERT_TRUE(codec.EncryptStage(buffer, 1));
        Bytes padded = input;
        // The padding must be zeros. Other filler would change the last cipher block and fail the
        // comparison.
        padded.resize(c.P, 0);
        EXPECT_EQ(ToBytes(buffer), Stage(0x100, static_cast<std::uint32_t>(c.L), ReferenceEcb(kTestKey, padded, true)));
        EXPECT_EQ(buffer.GetSize(), 20 + c.P);
        // The way back starts from the same buffer. Deciphering alone would leave P bytes, so
        // getting the input back shows that the result is cut to L.
        ASSERT_TRUE(codec.EncryptStage(buffer, 2));
        EXPECT_EQ(ToBytes(buffer), input);
    }
}

TEST(CodecStages, EmptyMessageEntersTheCipherStageAs48Bytes) {
    CPacketCodec codec = Codec(0x100, 0);
    // The message is its 28-byte header and nothing else. A stored stage adds 20 bytes for 48,
    // which is already whole blocks, so the cipher pads to 64 and puts its own 20 bytes in front.
    CByteBuffer buffer = ToBuffer(Le32({0, 5, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(codec.CompressStage(buffer, 1));
    EXPECT_EQ(buffer.GetSize(), 48u);
    ASSERT_TRUE(codec.EncryptStage(buffer, 1));
    EXPECT_EQ(ToBytes(buffer).size(), 20u + 64u);
}

TEST(CodecStages, AesMatchesTheStandardsKnownAnswers) {
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    // One 32-byte key serves all three sizes: SetKey reads its first 16, 24 or 32 bytes, as the
    // bit count says.
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    struct Case {
        int bits;
        const char* cipher;
    };
    for (const Case c : {Case{128, "69c4e0d86a7b0430d8cdb78070b4c55a"}, Case{192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                         Case{256, "8ea2b7ca516745bfeafc49904b496089"}}) {
        SCOPED_TRACE(c.bits);
        net::CAesCipher aes;
        ASSERT_TRUE(aes.SetKey(key.data(), c.bits));
        std::uint8_t out[16];
        ASSERT_TRUE(aes.EncryptBlock(plain.data(), out));
        EXPECT_EQ(ToHex(Bytes(out, out + 16)), c.cipher);
        // Input and output are the same block here, so DecryptBlock has to work in place.
        ASSERT_TRUE(aes.DecryptBlock(out, out));
        EXPECT_EQ(Bytes(out, out + 16), plain);
    }
    net::CAesCipher aes;
    EXPECT_FALSE(aes.SetKey(key.data(), 64));
    EXPECT_FALSE(aes.SetKey(nullptr, 128));
}

TEST(CodecStages, EncryptorSizesAndNeverWritesPastTheInputsWholeBlocks) {
    net::CPacketEncryptor encryptor;
    std::uint32_t length = 0;
    // A null output asks for the size alone. The answer is the next whole block above the input,
    // in both directions, so 32 gives 48. When deciphering that is more than the 32 bytes a real
    // run reports below.
    EXPECT_TRUE(encryptor.Process(kTestKey, 128, nullptr, 40, nullptr, &length, 0x101));
    EXPECT_EQ(length, 48u);
    EXPECT_TRUE(encryptor.Process(kTestKey, 128, nullptr, 32, nullptr, &length, 0x102));
    EXPECT_EQ(length, 48u);

    // Deciphering 40 bytes into a 40-byte buffer: the two whole blocks, and not a byte more.
    const Bytes plain = Random(48, 3);
    const Bytes input = ReferenceEcb(kTestKey, plain, true);
    // The 0xEE filler shows stray writes: bytes 32 to 47 must still hold it after the call.
    Bytes output(48, 0xEE);
    ASSERT_TRUE(encryptor.Process(kTestKey, 128, input.data(), 40, output.data(), &length, 0x102));
    EXPECT_EQ(length, 32u);
    EXPECT_EQ(Bytes(output.begin(), output.begin() + 32), Bytes(plain.begin(), plain.begin() + 32));
    EXPECT_EQ(Bytes(output.begin() + 32, output.end()), Bytes(16, 0xEE));

    EXPECT_FALSE(encryptor.Process(kTestKey, 128, input.data(), 32, output.data(), &length, 0x002)); // no AES
    EXPECT_FALSE(encryptor.Process(kTestKey, 128, input.data(), 32, output.data(), &length, 0x100)); // no way
    EXPECT_FALSE(encryptor.Process(kTestKey, 100, input.data(), 32, output.data(), &length, 0x101)); // key size
}

TEST(CodecStages, EveryStageCombinationRoundTrips) {
    for (std::uint32_t cipher : {0u, 0x100u}) {
        for (std::uint32_t compression : {0u, 0x400u}) {
            // The sizes lie on and around the 16-byte block and run from an empty buffer to 50000
            // bytes. Random data matters because it hardly compresses, so the compressed form can
            // be larger than its input.
            for (std::size_t size : {0u, 1u, 15u, 16u, 4000u, 50000u}) {
                for (bool random : {false, true}) {
                    SCOPED_TRACE(testing::Message() << cipher << " " << compression << " " << size << " " << random);
                    const Bytes data = random ? Random(size) : Compressible(size);
                    CPacketCodec codec = Codec(cipher, compression);
                    CByteBuffer buffer = ToBuffer(data);
                    ASSERT_TRUE(codec.Process(buffer, 1));
                    ASSERT_TRUE(codec.Process(buffer, 2));
                    EXPECT_EQ(ToBytes(buffer), data);
                }
            }
        }
    }
}

TEST(CodecStages, CompressedStageCarriesTheSyncFlushedStream) {
    // 70000 bytes go in as 32768, 32768 and 4464, with a flush after each. The streams match only
    // if the codec flushes at the same places.
    const Bytes input = Compressible(70000);
    CPacketCodec codec = Codec(0, 0x400);
    CByteBuffer buffer = ToBuffer(input);
    ASSERT_TRUE(codec.CompressStage(buffer, 1));
    const Bytes stream = ReferenceDeflate(input);
    EXPECT_EQ(ToBytes(buffer), Stage(0x400, 70000, stream));
    // Never finished: it ends at a sync flush point, with no final block and no trailer.
    ASSERT_GE(stream.size(), 4u);
    // A sync flush ends in an empty stored block, whose length 0 and its complement are these four
    // bytes.
    EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), FromHex("0000ffff"));
}

TEST(CodecStages, DecompressionAcceptsUnfinishedAndFinishedStreams) {
    const Bytes input = Random(20000);
    // compressBound gives the largest size the result can have. compress then sets size to what it
    // used, and the resize below drops the rest. This stream does have its final block and
    // trailer.
    Bytes finished(compressBound(static_cast<uLong>(input.size())));
    uLongf size = static_cast<uLongf>(finished.size());
    ASSERT_EQ(compress(finished.data(), &size, input.data(), static_cast<uLong>(input.size())), Z_OK);
    finished.resize(size);
    for (const Bytes& stream : {ReferenceDeflate(input), finished}) {
        // The codec has compression off and still inflates: when receiving, the method in the
        // stage header decides, not the codec's own flags.
        CPacketCodec codec = Codec(0, 0);
        Bytes out;
        ASSERT_TRUE(Unwrap(codec, false, Stage(0x400, 20000, stream), &out));
        EXPECT_EQ(out, input);
    }
}

TEST(CodecStages, StageFlagsOutsideTheKnownMethods) {
    // Compression flags without zlib make the compressor fail, so the stage goes stored.
    CPacketCodec storing = Codec(0, 0x200);
    CByteBuffer buffer = ToBuffer(Compressible(100));
    ASSERT_TRUE(storing.CompressStage(buffer, 1));
    EXPECT_EQ(ToBytes(buffer), Stage(0, 100, Compressible(100)));
    // Cipher flags without AES can't encipher, and a message must not leave in the clear instead.
    CPacketCodec refusing = Codec(0x200, 0);
    // The buffer still holds the stored stage from above. A compressor that fails falls back to
    // storing, but a cipher that fails must report it.
    EXPECT_FALSE(refusing.EncryptStage(buffer, 1));
    // Directions other than 1 and 2 are refused, by Process and by a single stage alike.
    EXPECT_FALSE(refusing.Process(buffer, 3));
    EXPECT_FALSE(refusing.CompressStage(buffer, 0));
}

TEST(CodecStages, ReceivedCipherStagesThatDontAddUpAreRefused) {
    const Bytes plain = Random(32);
    // 32 bytes of cipher text behind a header with L = 28 make a valid stage, as the end of this
    // test shows. The cases depart from it: 33 is above the 32 bytes present, and 24 bytes are one
    // and a half blocks.
    const Bytes blocks = ReferenceEcb(kTestKey, plain, true);
    struct Case {
        const char* name;
        Bytes stage;
    };
    const Case cases[] = {
        {"shorter than its header", Le32({0x100, 32, 0, 0})},
        {"more bytes than P", Concat({Stage(0x100, 28, blocks), Bytes{0}})},
        {"fewer bytes than P", Concat({Le32({0x100, 28, 0, 0, 48}), blocks})},
        {"P not whole blocks", Stage(0x100, 20, Bytes(blocks.begin(), blocks.begin() + 24))},
        {"L above P", Stage(0x100, 33, blocks)},
        {"method without AES", Stage(0x400, 28, blocks)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacketCodec codec = Codec(0x100, 0);
        EXPECT_FALSE(Unwrap(codec, true, c.stage));
    }
    // The valid stage decodes even though this codec has its own cipher off, and the last 4 of the
    // 32 bytes are cut because L is 28.
    CPacketCodec codec = Codec(0, 0);
    Bytes out;
    ASSERT_TRUE(Unwrap(codec, true, Stage(0x100, 28, blocks), &out));
    EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + 28));
}

TEST(CodecStages, ReceivedCompressionStagesThatDontInflateToTheirLengthAreRefused) {
    const Bytes input = Random(5000);
    const Bytes stream = ReferenceDeflate(input);
    Bytes corrupt = stream;
    // Bytes 0 and 1 are the zlib header and stay valid, so the refusal has to come from inflating
    // the block itself.
    corrupt[2] ^= 0xFF; // the first block's type and data
    // One byte over the cap. Zeros deflate to a tiny stream whose real length agrees with L, so
    // the cap is the only thing left to refuse it.
    Bytes zeros(net::kMaxMessageBytes + 1, 0);
    struct Case {
        const char* name;
        Bytes stage;
    };
    // The stream inflates to exactly 5000 bytes, so L = 4999 is one too few. The empty result has
    // no payload, because ReferenceDeflate gives nothing for no input; a compressed stage of
    // length 0 is refused, while a stored one is accepted in the next test.
    const Case cases[] = {
        {"shorter than its header", Le32({0x400, 5000, 0})},
        {"fewer bytes than P",
         Concat({Le32({0x400, 5000, 0, 0, static_cast<std::uint32_t>(stream.size() + 1)}), stream})},
        {"method without zlib", Stage(0x100, 5000, stream)},
        {"corrupt stream", Stage(0x400, 5000, corrupt)},
        {"cut short", Stage(0x400, 5000, Bytes(stream.begin(), stream.begin() + 2000))},
        {"longer than L", Stage(0x400, 4999, stream)},
        {"empty result", Stage(0x400, 0, ReferenceDeflate({}))},
        {"not zlib at all", Stage(0x400, 5000, Random(300))},
        {"inflates past the message cap", Stage(0x400, net::kMaxMessageBytes + 1, ReferenceDeflate(zeros))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacketCodec codec = Codec(0, 0x400);
        EXPECT_FALSE(Unwrap(codec, false, c.stage));
    }
}

TEST(CodecStages, StoredStagesAreTakenAsTheyStand) {
    // A stored stage's L and P are not what the receiver goes by: the rest of the buffer is the input.
    CPacketCodec codec = Codec(0x100, 0x400);
    Bytes out;
    // The header claims 99 bytes but 3 follow, and those 3 are the result. The codec has both
    // methods on, yet the method 0 in the header means that nothing is deciphered or inflated.
    ASSERT_TRUE(Unwrap(codec, true, Concat({Le32({0, 99, 0, 0, 99}), Bytes{1, 2, 3}}), &out));
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    ASSERT_TRUE(Unwrap(codec, false, Le32({0, 0, 0, 0, 0}), &out));
    EXPECT_TRUE(out.empty());
}

TEST(CodecStages, Crc32IsTheIeeeChecksum) {
    EXPECT_EQ(net::ComputeCrc32("123456789", 9), 0xCBF43926u);
    // Null data gives 0 even with a length of 9, the same result as no bytes at all.
    EXPECT_EQ(net::ComputeCrc32(nullptr, 9), 0u);
    EXPECT_EQ(net::ComputeCrc32("x", 0), 0u);
    // UpdateCrc32 takes a finished checksum and carries on from it, so 4 + 5 bytes give the value
    // of all 9 at once.
    EXPECT_EQ(net::UpdateCrc32(net::ComputeCrc32("1234", 4), "56789", 5), 0xCBF43926u);
}

// The CRC works eight bytes at a time: every length and start around those steps, and running CRCs
// split anywhere, give what zlib gives.
TEST(CodecStages, Crc32AgreesWithZlibAtEveryLengthAndStart) {
    // The factor is odd, so any 256 bytes in a row are all different, and a byte read from the
    // wrong place is likely to change the checksum.
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 167 + 13);
    // Eight starts cover each offset within an eight-byte step. The lengths run to the end of the
    // data, so each start meets the whole range of leftovers after the last full step.
    for (std::uint32_t start = 0; start < 8; ++start) {
        for (std::uint32_t length = 1; start + length <= data.size(); ++length) {
            const auto expected = static_cast<std::uint32_t>(::crc32(0, data.data() + start, length));
            ASSERT_EQ(net::ComputeCrc32(data.data() + start, length), expected) << start << "+" << length;
            // Lengths 1 and 2 give a cut of 0, so the running checksum must also start properly
            // from an empty first part. A length of 100 is split into 33 and 67, neither a
            // multiple of eight.
            const std::uint32_t cut = length / 3;
            ASSERT_EQ(
                net::UpdateCrc32(net::ComputeCrc32(data.data() + start, cut), data.data() + start + cut, length - cut),
                expected)
                << start << "+" << length;
        }
    }
}
