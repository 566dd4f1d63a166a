// Whole messages through the codec: pieces, joining with its logged failures, decoding into records,
// the records themselves and the packet key setting.
#include "support_codec.h"

#include "net/PacketCodec.h"
#include "net/PacketKey.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace codec_test;
using net::CByteBuffer;

namespace {

// Walks the length-prefixed pieces: a four-byte little-endian length, then that many bytes. It
// takes the lengths on trust, so it suits the output of SplitIntoPieces and not malformed input.
std::vector<std::uint32_t> PieceSizes(const CByteBuffer& pieces) {
    std::vector<std::uint32_t> sizes;
    const Bytes bytes = ToBytes(pieces);
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::uint32_t n = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
        sizes.push_back(n);
        at += 4 + n;
    }
    return sizes;
}

// Puts the six-word descriptor, 24 bytes, in front of the pieces, as DecodeMessage expects it. The
// first four words are the socket, message id, reply flag and connection id that the decoding test
// reads back.
Bytes Assembled(const Bytes& pieces) {
    return Concat({Le32({9, 77, 1, 3, 0, 0}), pieces});
}

Bytes PiecesOf(const Bytes& encoded, std::uint32_t largest = 4000) {
    CByteBuffer pieces;
    net::SplitIntoPieces(ToBuffer(encoded), pieces, largest);
    return ToBytes(pieces);
}

// Turns on both stages, AES with a 128-bit key and zlib, so a message encoded with these settings
// goes through the whole codec.
const net::CodecSettings kSettings{kTestKey, 128, 0x100, 0x400};

} // namespace

TEST(CodecMessages, SplitsIntoFullPiecesAndARest) {
    struct Case {
        std::size_t size;
        std::vector<std::uint32_t> pieces;
    };
    // 8000 is an exact multiple and must not leave an empty third piece, while 4001 leaves a piece
    // of one byte. An empty source gives no pieces, and joining nothing returns 0, the same value
    // as a refusal.
    for (const Case& c :
         {Case{9000, {4000, 4000, 1000}}, Case{8000, {4000, 4000}}, Case{4001, {4000, 1}}, Case{1, {1}}, Case{0, {}}}) {
        SCOPED_TRACE(c.size);
        const Bytes source = Random(c.size);
        CByteBuffer pieces;
        EXPECT_EQ(net::SplitIntoPieces(ToBuffer(source), pieces, 4000), c.pieces.size());
        EXPECT_EQ(PieceSizes(pieces), c.pieces);
        CByteBuffer joined;
        EXPECT_EQ(net::JoinPieces(pieces.GetData(), pieces.GetSize(), joined, 4000), c.pieces.size());
        EXPECT_EQ(ToBytes(joined), source);
    }
}

TEST(CodecMessages, JoiningRefusesPieceLengthsOutsideTheLimitsAndLogsThem) {
    struct Case {
        const char* name;
        Bytes source;
        const char* logged;
    };
    // Each source breaks one rule. The 4001 bytes are all present, so the limit alone refuses
    // them. 0xFFFFFFFF is read as signed, hence -1 in the log. In the last case a good piece of 3
    // comes first, then a length of 10 with 9 bytes behind it, and the result is still 0 rather
    // than 1.
    const Case cases[] = {
        {"above the largest piece", Concat({Le32({4001}), Random(4001)}), "packet length error! len = 4001\r\n"},
        {"negative", Concat({Le32({0xFFFFFFFF}), Random(8)}), "packet length error! len = -1\r\n"},
        {"past the end", Concat({Le32({3}), Random(3), Le32({10}), Random(9)}), "packet length error! len = 10\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CByteBuffer joined;
        EXPECT_EQ(net::JoinPieces(c.source.data(), static_cast<std::uint32_t>(c.source.size()), joined, 4000), 0u);
        const std::string text = log.Text();
        // The stamp takes 10 + 2 + 8 + 2 = 22 characters. Stopping here on a shorter text keeps
        // substr from throwing when nothing was logged.
        ASSERT_GE(text.size(), 22u);
        // "YYYY/MM/DD  hh:mm:ss  " then the text.
        EXPECT_EQ(text.substr(22), c.logged);
    }
    // A smaller largest size is the limit the receiver holds the pieces to.
    const Bytes piece = Concat({Le32({100}), Random(100)});
    CByteBuffer joined;
    EXPECT_EQ(net::JoinPieces(piece.data(), static_cast<std::uint32_t>(piece.size()), joined, 99), 0u);
}

TEST(CodecMessages, JoiningIgnoresUpToFourTrailingBytes) {
    LogCapture log;
    // Read as a length, the last four bytes would be 0x04030201, far past the end. They are passed
    // over without a log line because a length with no byte after it isn't taken as a piece.
    const Bytes source = Concat({Le32({2}), Bytes{7, 8}, Bytes{1, 2, 3, 4}});
    CByteBuffer joined;
    EXPECT_EQ(net::JoinPieces(source.data(), static_cast<std::uint32_t>(source.size()), joined, 4000), 1u);
    EXPECT_EQ(ToBytes(joined), (Bytes{7, 8}));
    // The same rule with the first four bytes alone: a length of 2 and no data gives 0 pieces,
    // again without a log line.
    EXPECT_EQ(net::JoinPieces(source.data(), 4, joined, 4000), 0u);
    EXPECT_EQ(log.Text(), "");
}

TEST(CodecMessages, DecodesAnAssembledBufferIntoDescriptorAndRecord) {
    // Cipher blocks are cut by piece boundaries wherever the pieces fall.
    struct Case {
        std::size_t size;
        std::uint32_t largest;
    };
    // Random data hardly compresses, so 20000 bytes need several pieces even at 4000. Small pieces
    // cut inside cipher blocks: with 16, the 20-byte stage header shifts each block 4 bytes into a
    // piece.
    for (const Case c : {Case{0, 4000}, Case{5, 4000}, Case{20000, 4000}, Case{300, 7}, Case{300, 16}, Case{300, 33}}) {
        const std::size_t size = c.size;
        SCOPED_TRACE(testing::Message() << size << " in pieces of " << c.largest);
        const Bytes data = Random(size);
        net::MessageRecord message(211025, data.data(), static_cast<std::uint32_t>(size));
        message.header.words[3] = 0xAABBCCDD; // carried, not interpreted
        CByteBuffer encoded;
        ASSERT_TRUE(net::EncodeMessage(message, kSettings, encoded));
        const Bytes assembled = Assembled(PiecesOf(ToBytes(encoded), c.largest));
        std::unique_ptr<net::RequestDescriptor> descriptor;
        std::unique_ptr<net::MessageRecord> record;
        ASSERT_TRUE(net::DecodeMessage(assembled.data(), static_cast<std::uint32_t>(assembled.size()), descriptor,
                                       record, kSettings, c.largest));
        EXPECT_EQ(descriptor->socket, 9);
        EXPECT_EQ(descriptor->messageId, 77);
        EXPECT_EQ(descriptor->needsReply, 1);
        EXPECT_EQ(descriptor->connectionId, 3);
        EXPECT_EQ(record->header.GetCode(), 211025u);
        EXPECT_EQ(record->header.words[3], 0xAABBCCDDu);
        ASSERT_EQ(record->GetLength(), static_cast<std::int32_t>(size));
        // An empty message must come back with a null data pointer, not with an empty allocation.
        EXPECT_EQ(record->GetData() == nullptr, size == 0);
        if (size != 0) {
            EXPECT_EQ(Bytes(record->GetData(), record->GetData() + size), data);
        }
    }
}

TEST(CodecMessages, DecodingFailsWithoutLeavingHalfARecord) {
    // Without cipher or compression flags no key is needed, so the null key does no harm to the
    // case that decodes.
    const net::CodecSettings stored{nullptr, 0, 0, 0};
    // The declared length and the number of data bytes are set apart from each other, so a case
    // can make them disagree.
    const auto plainWith = [](std::uint32_t length, std::size_t dataBytes) {
        return Concat({Le32({0, 1, 0, 0, 0, 0, length}), Random(dataBytes)});
    };
    // Wraps a plain message in two stored stages. The outer header belongs to the cipher stage,
    // which the receiver undoes first, and counts the 20 bytes of the inner header, hence L + 20.
    const auto storedTwice = [](const Bytes& plain) {
        const auto L = static_cast<std::uint32_t>(plain.size());
        return Concat({Le32({0, L + 20, 0, 0, L + 20}), Le32({0, L, 0, 0, L}), plain});
    };
    struct Case {
        const char* name;
        Bytes assembled;
        bool decodes;
    };
    // The codec case fails because 0x400 stands where the cipher method belongs. Six words are 24
    // bytes, short of the 28-byte message header. 0x80000000 is negative as a signed length. A
    // declared length of 3 with 4 bytes present does decode, so surplus bytes at the end are
    // tolerated.
    const Case cases[] = {
        {"shorter than a descriptor", Le32({1, 2, 3}), false},
        {"no pieces", Assembled({}), false},
        {"bad piece length", Assembled(Le32({5000, 0})), false},
        {"codec fails", Assembled(PiecesOf(Le32({0x400, 40, 0, 0, 4, 1}))), false},
        {"plain message short of its header", Assembled(PiecesOf(storedTwice(Le32({0, 1, 0, 0, 0, 0})))), false},
        {"negative data length", Assembled(PiecesOf(storedTwice(plainWith(0x80000000, 4)))), false},
        {"data length past the end", Assembled(PiecesOf(storedTwice(plainWith(5, 4)))), false},
        {"data length short of the end", Assembled(PiecesOf(storedTwice(plainWith(3, 4)))), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Both pointers start out filled, so a failed decode has to reset them. Starting from null
        // would hide a failure that leaves the old objects in place.
        std::unique_ptr<net::RequestDescriptor> descriptor = std::make_unique<net::RequestDescriptor>();
        std::unique_ptr<net::MessageRecord> record = std::make_unique<net::MessageRecord>();
        EXPECT_EQ(net::DecodeMessage(c.assembled.data(), static_cast<std::uint32_t>(c.assembled.size()), descriptor,
                                     record, stored, 4000),
                  c.decodes);
        EXPECT_EQ(descriptor != nullptr, c.decodes);
        EXPECT_EQ(record != nullptr, c.decodes);
    }
}

TEST(CodecMessages, RecordsOwnTheirDataAndCopiesAreIndependent) {
    net::MessageRecord source(10, "abc", 3);
    net::MessageRecord copy;
    EXPECT_EQ(net::CopyMessageRecord(copy, source), 3);
    // Changing the source after the copy shows that the two don't share one block of data.
    source.GetData()[0] = 'x';
    EXPECT_EQ(copy.header.GetCode(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetData()), 3), "abc");
    // Freeing empties the record but doesn't delete the object, which lives on the stack here and
    // is read again below. A null pointer is accepted.
    net::FreeMessageRecord(&copy);
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_EQ(copy.GetData(), nullptr);
    net::FreeMessageRecord(nullptr);
    net::MessageRecord empty;
    // Copying an empty record over one that holds "abc" must drop the old data, not just return 0.
    EXPECT_EQ(net::CopyMessageRecord(source, empty), 0);
    EXPECT_EQ(source.GetData(), nullptr);

    // A moved record takes its data along and leaves an empty one behind.
    net::MessageRecord first(11, "defg", 4);
    net::MessageRecord second(std::move(first));
    EXPECT_EQ(first.GetLength(), 0);
    EXPECT_EQ(first.GetData(), nullptr);
    ASSERT_EQ(second.GetLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.GetData()), 4), "defg");
}

TEST(CodecMessages, PacketKeyComesFromTheIniOrTheDefault) {
    const std::string dir = testing::TempDir() + "packet-key";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/kmqt.ini";
    const auto keyFor = [&](const char* contents) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadPacketKey opens it.
        std::ofstream(path, std::ios::trunc) << contents;
        return net::LoadPacketKey(path);
    };
    EXPECT_EQ(keyFor("[NET]\nPacketKey=000102030405060708090A0B0C0D0E0f\n"),
              (net::PacketKey{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Each unusable key says so in one line of the log, which never holds the key.
    for (const char* unusable :
         {"[NET]\nPacketKey=000102030405060708090a0b0c0d0e\n", "[NET]\nPacketKey=000102030405060708090a0b0c0d0e0f00\n",
          "[NET]\nPacketKey=g00102030405060708090a0b0c0d0e0\n"}) {
        // The first two keys have 30 and 34 digits instead of 32, and the third starts with a
        // letter that isn't hex. All three contain 0102030405, so the search below would find a
        // key that leaked into the log.
        SCOPED_TRACE(unusable);
        testsupport::LogCapture log;
        EXPECT_EQ(keyFor(unusable), net::DefaultPacketKey());
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("[NET] PacketKey"), std::string::npos) << lines[0];
        EXPECT_EQ(log.Text().find("0102030405"), std::string::npos) << "the key is never logged";
    }
    testsupport::LogCapture quiet;
    EXPECT_EQ(keyFor("[OTHER]\nPacketKey=00\n"), net::DefaultPacketKey());
    EXPECT_EQ(keyFor("[NET]\nPacketKey=000102030405060708090A0B0C0D0E0f\n")[1], 1);
    EXPECT_TRUE(quiet.Lines().empty()) << "no key set, or a good one, is nothing to log";
    // With the directory gone the path can't be opened, and that too must give the default key.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(net::LoadPacketKey(path), net::DefaultPacketKey());
}
