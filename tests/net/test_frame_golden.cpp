// The bytes a message leaves as: encoded, cut into pieces and framed, compared with the bytes composed
// straight from the format's rules.
#include "support_codec.h"

#include "net/PacketCodec.h"
#include "net/WireFrame.h"

#include <gtest/gtest.h>

using namespace codec_test;

namespace {

// Runs the real sending path in its order: encode the record, split the result into pieces, frame
// each piece. The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
// function that returns one does not allow.
std::vector<Bytes> SentFrames(const WireSpec& spec) {
    net::MessageRecord message(spec.code, spec.data.data(), static_cast<std::uint32_t>(spec.data.size()));
    const net::CodecSettings settings{spec.key, 128, spec.cipherFlags, spec.compressionFlags};
    net::CByteBuffer encoded;
    EXPECT_TRUE(net::EncodeMessage(message, settings, encoded));
    net::CByteBuffer pieces;
    net::SplitIntoPieces(encoded, pieces, net::kLargestPiece);
    // The counter holds the last serial used and is raised before each frame, so it starts one
    // below: for firstSerial 7 it starts at 6 and the first frame carries 7.
    std::atomic<std::uint32_t> serial{spec.firstSerial - 1};
    std::vector<net::CByteBuffer> frames;
    EXPECT_TRUE(net::BuildFragmentFrames(pieces, spec.messageId, spec.needsReply, spec.crc, serial, frames));
    std::vector<Bytes> out;
    for (const auto& f : frames)
        out.push_back(ToBytes(f));
    return out;
}

} // namespace

// L = 68 is two 20-byte stage headers and the 28-byte plain message. The outer header counts what
// it wraps, 20 + 28 = 48 (0x30), and the inner one counts 28 (0x1c). The message code 1001 appears
// as e9030000 because words are little-endian.
TEST(FrameGolden, EmptyMessageWithoutStagesIsSpelledOut) {
    // Two stored stage headers around the 28-byte plain message, in one frame without a CRC.
    const Bytes expected = FromHex("7c000000" // N = 56 + 68
                                   "01000000 07000000 00000000 00000000" // kind, serial 7, no CRC
                                   "00000000 00000000 05000000 01000000" // message id 5, fragment 1
                                   "01000000 00000000 01000000 00000000 00000000" // last, needs reply
                                   "44000000" // L = 68
                                   "00000000 30000000 00000000 00000000 30000000" // cipher stage stored
                                   "00000000 1c000000 00000000 00000000 1c000000" // compression stored
                                   "00000000 e9030000 00000000 00000000 00000000 00000000 00000000");
    WireSpec spec;
    spec.code = 1001;
    spec.messageId = 5;
    spec.firstSerial = 7;
    spec.needsReply = true;
    spec.crc = false;
    const auto frames = SentFrames(spec);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ToHex(frames[0]), ToHex(expected));
    // Holds the reference composer to the same hand-written bytes, since the other tests compare
    // against what it builds.
    EXPECT_EQ(frames, ReferenceFrames(spec));
}

TEST(FrameGolden, FramesMatchTheFormatForEveryStageAndSize) {
    struct Case {
        const char* name;
        Bytes data;
        std::uint32_t cipher;
        std::uint32_t compression;
        // Given apart from the reference frames, so a wrong split that both sides shared would
        // still be noticed. The 50,000 random bytes don't shrink and need 13 pieces, as 12 hold
        // only 48,000; the compressible ones fit into one.
        std::size_t frames;
    };
    const Case cases[] = {
        {"no stages", Compressible(100), 0, 0, 1},
        {"cipher alone", Compressible(100), 0x100, 0, 1},
        {"compression alone", Compressible(100), 0, 0x400, 1},
        {"both stages", Compressible(100), 0x100, 0x400, 1},
        {"0 bytes, framework settings", {}, 0x100, 0, 1},
        // 3,919 data bytes make a 3,988-byte cipher stage; one more byte adds a padding block and 4,004.
        {"3919 bytes, framework settings", Random(3919), 0x100, 0, 1},
        {"3920 bytes, framework settings", Random(3920), 0x100, 0, 2},
        {"50000 compressible, both stages", Compressible(50000), 0x100, 0x400, 1},
        {"50000 random, both stages", Random(50000), 0x100, 0x400, 13},
        {"50000 random, framework settings", Random(50000), 0x100, 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireSpec spec;
        spec.code = 0x00030d41;
        spec.data = c.data;
        spec.cipherFlags = c.cipher;
        spec.compressionFlags = c.compression;
        spec.messageId = 42;
        spec.firstSerial = 100;
        const auto sent = SentFrames(spec);
        EXPECT_EQ(sent.size(), c.frames);
        EXPECT_EQ(sent, ReferenceFrames(spec));
    }
}

// 28 bytes of plain header and 3,920 of data make 3,948, and the compression header brings that to
// 3,968, an exact multiple of 16. The cipher then adds a whole padding block, 3,984, and its own
// header gives 4,004: one full piece and 4 bytes. With 3,919 bytes a single byte of padding is
// enough.
TEST(FrameGolden, TheLastPieceOfThe3920ByteMessageIsItsFinalFourBytes) {
    WireSpec spec;
    spec.data = Random(3920);
    spec.cipherFlags = 0x100;
    const auto sent = SentFrames(spec);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 60u + 4000u);
    EXPECT_EQ(sent[1].size(), 60u + 4u);
}

TEST(FrameGolden, AMessageLeavesAsNumberedFragmentsWithConsecutiveSerials) {
    const Bytes encoded = Random(9000);
    net::CByteBuffer pieces;
    ASSERT_EQ(net::SplitIntoPieces(ToBuffer(encoded), pieces, 4000), 3u);
    // Serials 41, 42 and 43 follow from 40, and the counter ends on the last one used.
    std::atomic<std::uint32_t> serial{40};
    std::vector<net::CByteBuffer> frames;
    ASSERT_TRUE(net::BuildFragmentFrames(pieces, 9, false, true, serial, frames));
    ASSERT_EQ(frames.size(), 3u);
    const std::size_t sizes[] = {4000, 4000, 1000};
    std::size_t at = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        const Bytes piece(encoded.begin() + static_cast<long>(at), encoded.begin() + static_cast<long>(at + sizes[i]));
        at += sizes[i];
        EXPECT_EQ(ToBytes(frames[static_cast<std::size_t>(i)]),
                  ReferenceFrame(1, 41 + static_cast<std::uint32_t>(i), 9, i + 1, i == 2, false, piece, true));
        // The size passed is N, which leaves out the 4-byte length word, while the pointer still
        // starts at that word.
        EXPECT_EQ(net::ValidateFrame(frames[static_cast<std::size_t>(i)].GetData(),
                                     frames[static_cast<std::size_t>(i)].GetSize() - 4),
                  net::FrameError::None);
    }
    EXPECT_EQ(serial.load(), 43u);
}

TEST(FrameGolden, MalformedPiecesBuildNoFramesAndTakeNoSerials) {
    std::atomic<std::uint32_t> serial{5};
    std::vector<net::CByteBuffer> frames;
    // Each piece is a length word followed by that many bytes. The cases are no piece at all, an
    // empty piece, a piece one byte short, and a good piece followed by a short one. The last
    // shows that a good start leaves neither a frame nor a used serial behind.
    for (const Bytes& pieces : {Bytes{}, Le32({0}), Concat({Le32({10}), Random(9)}),
                                Concat({Le32({2}), Bytes{1, 2}, Le32({7}), Random(3)})}) {
        EXPECT_FALSE(net::BuildFragmentFrames(ToBuffer(pieces), 1, true, true, serial, frames));
        EXPECT_TRUE(frames.empty());
    }
    EXPECT_EQ(serial.load(), 5u);
}
