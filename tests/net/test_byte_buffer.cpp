/*
 * Checks how CByteBuffer sizes its storage in 1024-byte granules and moves its content when bytes
 * are added or taken at either end. Requests it can't meet return 0 and leave the content as it
 * was. Each test makes its own buffers, so their order doesn't matter.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using net::CByteBuffer;

TEST(ByteBuffer, ClearGivesOneGranuleAndKeepsLargerStorage) {
    CByteBuffer fresh;
    fresh.Clear();
    EXPECT_EQ(fresh.GetSize(), 0u);
    EXPECT_EQ(fresh.GetCapacity(), 1024u);

    CByteBuffer big;
    big.Reserve(3000);
    EXPECT_EQ(big.GetCapacity(), 3072u);
    big.Clear();
    EXPECT_EQ(big.GetCapacity(), 3072u);
}

TEST(ByteBuffer, GrowsByGranulesNotDoubling) {
    CByteBuffer buffer;
    std::vector<std::uint8_t> bytes(1024, 0xAB);
    EXPECT_EQ(buffer.Append(bytes.data(), 1024), 1024u);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);
    // Byte 1025 needs a second granule, so the capacity becomes 2048. The old last byte and the
    // new one must then be neighbours.
    const std::uint8_t one = 7;
    EXPECT_EQ(buffer.Append(&one, 1), 1u);
    EXPECT_EQ(buffer.GetCapacity(), 2048u);
    EXPECT_EQ(buffer.GetSize(), 1025u);
    EXPECT_EQ(*buffer.GetData(1024), 7);
    EXPECT_EQ(*buffer.GetData(1023), 0xAB);
}

TEST(ByteBuffer, PrependMovesContentUp) {
    CByteBuffer buffer;
    buffer.Append("world", 5);
    buffer.Prepend("hello ", 6);
    ASSERT_EQ(buffer.GetSize(), 11u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "hello world", 11), 0);
}

TEST(ByteBuffer, DiscardAndReadAreBoundedByCapacityThenSize) {
    CByteBuffer buffer;
    buffer.Append("abc", 3);
    EXPECT_EQ(buffer.Discard(2000), 0u); // above the capacity: refused
    EXPECT_EQ(buffer.GetSize(), 3u);
    EXPECT_EQ(buffer.Discard(5), 3u); // above the size: empties
    EXPECT_EQ(buffer.GetSize(), 0u);

    buffer.Append("abcdef", 6);
    char out[4] = {};
    EXPECT_EQ(buffer.Read(out, 2), 2u);
    EXPECT_STREQ(out, "ab");
    ASSERT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "cdef", 4), 0);
    // 5000 is above the 1024-byte capacity, so nothing is read, although a request between size
    // and capacity would be cut down to the size.
    EXPECT_EQ(buffer.Read(out, 5000), 0u);
    EXPECT_EQ(buffer.GetSize(), 4u);
}

TEST(ByteBuffer, SizesThatWouldWrapFailWithoutAShortBlock) {
    CByteBuffer buffer;
    buffer.Append("abc", 3);
    // Rounding this up to a granule would wrap to 0 in 32 bits, and max + 5 cut to 32 bits is 4.
    // Either could pass for a small request.
    const auto max = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(buffer.Reserve(max), 0u);
    EXPECT_EQ(buffer.ReserveForSize(std::uint64_t{max} + 5), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);
    EXPECT_EQ(buffer.GetSize(), 3u);
}

TEST(ByteBuffer, ReserveForSizeOnlyGrowsPastSizeAndCapacity) {
    CByteBuffer buffer;
    buffer.Append("abc", 3);
    // Here 0 means that no growth was needed, not a failure: the 1024 bytes already held cover
    // both sizes.
    EXPECT_EQ(buffer.ReserveForSize(2), 0u);
    EXPECT_EQ(buffer.ReserveForSize(1000), 0u);
    EXPECT_EQ(buffer.ReserveForSize(1025), 2048u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abc", 3), 0);
}
