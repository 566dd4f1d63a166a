// The receiving side of a frame stream: cutting, checking, reassembling and decoding pushes and replies.
#include "support_codec.h"

#include "net/FrameAssembler.h"

#include <gtest/gtest.h>

#include <thread>

using namespace codec_test;
using net::CFrameAssembler;
using net::FrameError;
using net::ReceivedMessage;

namespace {

constexpr std::uint32_t kCode = 0x1234;

net::StreamContext Context()
{
    net::StreamContext context;
    context.socket = 9;
    context.connectionId = 3;
    context.codec = {kTestKey, 128, 0x100, 0x400};
    return context;
}

WireSpec Message(std::int32_t kind, std::int32_t id, const Bytes& data)
{
    WireSpec spec;
    spec.kind = kind;
    spec.messageId = id;
    spec.code = kCode;
    spec.data = data;
    spec.cipherFlags = 0x100;
    spec.compressionFlags = 0x400;
    return spec;
}

// A message's frames; a random body of this size needs three of them.
std::vector<Bytes> ThreeFrames(std::int32_t kind, std::int32_t id)
{
    auto frames = ReferenceFrames(Message(kind, id, Random(9000, static_cast<std::uint32_t>(id))));
    EXPECT_EQ(frames.size(), 3u);
    return frames;
}

struct Fed {
    FrameError error;
    std::vector<ReceivedMessage> messages;
};

Fed Feed(CFrameAssembler& assembler, const Bytes& bytes)
{
    Fed fed;
    fed.error = assembler.Feed(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Context(), fed.messages);
    return fed;
}

Bytes DataOf(const ReceivedMessage& m)
{
    return Bytes(m.record->GetData(), m.record->GetData() + m.record->GetLength());
}

} // namespace

TEST(FrameAssembler, PushOfThreeFragmentsIsDeliveredOnceWithItsDescriptor)
{
    CFrameAssembler assembler;
    const auto frames = ThreeFrames(1, 77);
    EXPECT_EQ(Feed(assembler, frames[0]).messages.size(), 0u);
    EXPECT_EQ(Feed(assembler, frames[1]).messages.size(), 0u);
    Fed fed = Feed(assembler, frames[2]);
    ASSERT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    const ReceivedMessage& m = fed.messages[0];
    EXPECT_FALSE(m.isReply);
    EXPECT_EQ(m.record->header.GetCode(), kCode);
    EXPECT_EQ(DataOf(m), Random(9000, 77));
    EXPECT_EQ(m.descriptor->socket, 9);
    EXPECT_EQ(m.descriptor->messageId, 77);
    EXPECT_EQ(m.descriptor->needsReply, 0);
    EXPECT_EQ(m.descriptor->connectionId, 3);
}

TEST(FrameAssembler, ReplyIsDeliveredForTheExpectedIdAndClearsIt)
{
    CFrameAssembler assembler;
    assembler.SetExpectedReply(5);
    const auto frames = ThreeFrames(2, 5);
    Fed fed = Feed(assembler, Concat({frames[0], frames[1], frames[2]}));
    ASSERT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    EXPECT_TRUE(fed.messages[0].isReply);
    EXPECT_EQ(fed.messages[0].descriptor->messageId, 5);
    EXPECT_EQ(DataOf(fed.messages[0]), Random(9000, 5));
    EXPECT_EQ(assembler.GetExpectedReply(), 0);
    // A second copy of the last fragment finds nobody waiting.
    EXPECT_EQ(Feed(assembler, frames[2]).error, FrameError::UnexpectedReply);
}
