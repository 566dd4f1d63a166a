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

// The socket number 9 and connection id 3 have no socket behind them; they are there to be found
// again in each delivered descriptor. The codec line carries the same cipher and compression
// flags, 0x100 and 0x400, that Message writes, so both ends agree.
net::StreamContext Context() {
    net::StreamContext context;
    context.socket = 9;
    context.connectionId = 3;
    context.codec = {kTestKey, 128, 0x100, 0x400};
    return context;
}

WireSpec Message(std::int32_t kind, std::int32_t id, const Bytes& data) {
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
std::vector<Bytes> ThreeFrames(std::int32_t kind, std::int32_t id) {
    auto frames = ReferenceFrames(Message(kind, id, Random(9000, static_cast<std::uint32_t>(id))));
    EXPECT_EQ(frames.size(), 3u);
    return frames;
}

// One call's outcome: the error it returned and only the messages it completed, since Feed starts
// from an empty list each time. Tests that must collect messages over several calls pass their own
// vector to the assembler instead.
struct Fed {
    FrameError error;
    std::vector<ReceivedMessage> messages;
};

Fed Feed(CFrameAssembler& assembler, const Bytes& bytes) {
    Fed fed;
    fed.error = assembler.Feed(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Context(), fed.messages);
    return fed;
}

Bytes DataOf(const ReceivedMessage& m) {
    return Bytes(m.record.GetData(), m.record.GetData() + m.record.GetLength());
}

} // namespace

// Nothing is delivered until the fragment marked last arrives, so the first two calls return no
// messages. The descriptor combines values from the context (socket, connection) with values from
// the frame (message id, needs reply).
TEST(FrameAssembler, PushOfThreeFragmentsIsDeliveredOnceWithItsDescriptor) {
    CFrameAssembler assembler;
    const auto frames = ThreeFrames(1, 77);
    EXPECT_EQ(Feed(assembler, frames[0]).messages.size(), 0u);
    EXPECT_EQ(Feed(assembler, frames[1]).messages.size(), 0u);
    Fed fed = Feed(assembler, frames[2]);
    ASSERT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    const ReceivedMessage& m = fed.messages[0];
    EXPECT_FALSE(m.isReply);
    EXPECT_EQ(m.record.header.GetCode(), kCode);
    EXPECT_EQ(DataOf(m), Random(9000, 77));
    EXPECT_EQ(m.descriptor.socket, 9);
    EXPECT_EQ(m.descriptor.messageId, 77);
    EXPECT_EQ(m.descriptor.needsReply, 0);
    EXPECT_EQ(m.descriptor.connectionId, 3);
}

// Replies are accepted only while an id is expected, so SetExpectedReply comes before any frame.
// All three frames go in as one read, which shows that a single Feed works through every whole
// frame it holds. Delivery sets the expected id back to 0.
TEST(FrameAssembler, ReplyIsDeliveredForTheExpectedIdAndClearsIt) {
    CFrameAssembler assembler;
    assembler.SetExpectedReply(5);
    const auto frames = ThreeFrames(2, 5);
    Fed fed = Feed(assembler, Concat({frames[0], frames[1], frames[2]}));
    ASSERT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    EXPECT_TRUE(fed.messages[0].isReply);
    EXPECT_EQ(fed.messages[0].descriptor.messageId, 5);
    EXPECT_EQ(DataOf(fed.messages[0]), Random(9000, 5));
    EXPECT_EQ(assembler.GetExpectedReply(), 0);
    // A second copy of the last fragment finds nobody waiting.
    EXPECT_EQ(Feed(assembler, frames[2]).error, FrameError::UnexpectedReply);
}

// The length word N counts the bytes after itself: 56 of header plus the piece. With pieces of 1
// to 4,000 bytes N runs from 57 to 4,056, so 56 (an empty piece) and 4,057 sit just outside, and
// the largest values show that N is not taken as negative or added to without care.
TEST(FrameAssembler, LengthWordsOutsideTheFrameLimitsAreRefusedAsSoonAsRead) {
    // Only the length word and one more byte: nothing is buffered in the hope of the rest.
    for (std::uint32_t n : {0u, 24u, 56u, 4057u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        CFrameAssembler assembler;
        EXPECT_EQ(Feed(assembler, Concat({Le32({n}), Bytes{0}})).error, FrameError::BadLength);
        // The framing is lost for good: what follows is neither kept nor read as frames.
        const auto push = ReferenceFrames(Message(1, 1, Random(10)));
        Fed after = Feed(assembler, push[0]);
        EXPECT_EQ(after.error, FrameError::BadLength);
        EXPECT_TRUE(after.messages.empty());
        // Four bytes of length word and the one byte behind it. The count stays at 5 after the
        // second Feed, so the push was not even appended.
        EXPECT_EQ(assembler.GetBufferedSize(), 5u);
    }
    // The limits themselves pass (a fragment 2 with no push open is ignored).
    for (std::size_t piece : {1u, 4000u}) {
        SCOPED_TRACE(piece);
        CFrameAssembler assembler;
        // The arguments are kind, serial, message id, fragment index, last, needs reply, piece and
        // CRC. The empty buffer afterwards shows that the ignored fragment was still consumed
        // whole, which keeps the stream in step.
        const Bytes frame = ReferenceFrame(1, 1, 1, 2, true, false, Random(piece), true);
        EXPECT_EQ(Feed(assembler, frame).error, FrameError::None);
        EXPECT_EQ(assembler.GetBufferedSize(), 0u);
    }
    // A smaller largest piece lowers the limit.
    CFrameAssembler small(100);
    EXPECT_EQ(Feed(small, ReferenceFrame(1, 1, 1, 2, true, false, Random(101), true)).error, FrameError::BadLength);
}

// Unlike a bad length word, these faults leave the frame's end known, so the stream can go on.
// Feed stops at the first bad frame, removes just that one and returns its error; a whole frame
// behind it stays buffered until Process or another Feed is called.
TEST(FrameAssembler, BadFramesAreDroppedAndTheFramesBehindThemWait) {
    const Bytes good = ReferenceFrames(Message(1, 8, Random(30)))[0];
    Bytes flippedCrc = ReferenceFrame(1, 1, 3, 1, true, false, Random(30), true);
    // The CRC word lies at offset 16, after N, the kind, the serial and the CRC flag. The next
    // case leaves that word alone and changes the last byte of the piece, so both sides of the
    // comparison are covered.
    flippedCrc[16] ^= 0x01;
    Bytes flippedPiece = ReferenceFrame(1, 1, 3, 1, true, false, Random(30), true);
    flippedPiece.back() ^= 0x80;
    // Built without a CRC, so a checksum mismatch cannot be what refuses it. The L word at offset
    // 56 says 29 while N still stands for a piece of 30 bytes.
    Bytes wrongL = ReferenceFrame(1, 1, 3, 1, true, false, Random(30), false);
    wrongL[56] = 29;
    struct Case {
        const char* name;
        Bytes frame;
        FrameError error;
    };
    const Case cases[] = {
        {"CRC word off by one bit", flippedCrc, FrameError::BadCrc},
        {"piece off by one bit", flippedPiece, FrameError::BadCrc},
        {"L word not N - 56", wrongL, FrameError::BadLength},
        {"kind 0", ReferenceFrame(0, 1, 3, 1, true, false, Random(30), true), FrameError::BadKind},
        {"kind 3", ReferenceFrame(3, 1, 3, 1, true, false, Random(30), true), FrameError::BadKind},
        {"message id 0", ReferenceFrame(1, 1, 0, 1, true, false, Random(30), true), FrameError::BadId},
        {"negative message id", ReferenceFrame(2, 1, -4, 1, true, false, Random(30), true), FrameError::BadId},
        {"fragment index 0", ReferenceFrame(1, 1, 3, 0, true, false, Random(30), true), FrameError::BadId},
        {"reply with no request waiting", ReferenceFrame(2, 1, 3, 1, true, false, Random(30), true),
         FrameError::UnexpectedReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameAssembler assembler;
        Fed fed = Feed(assembler, Concat({c.frame, good}));
        EXPECT_EQ(fed.error, c.error);
        EXPECT_TRUE(fed.messages.empty());
        // Exactly the good frame is left: the dropped one took none of its bytes along and left
        // none of its own behind.
        EXPECT_EQ(assembler.GetBufferedSize(), good.size());
        // The next notification goes on behind the dropped frame.
        std::vector<ReceivedMessage> out;
        EXPECT_EQ(assembler.Process(Context(), out), FrameError::None);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(DataOf(out[0]), Random(30));
    }
}

TEST(FrameAssembler, CrcIsCheckedOnlyWhenFlagged) {
    Bytes unflagged = ReferenceFrames(Message(1, 4, Random(20)))[0];
    unflagged[12] = 0; // CRC flag off
    unflagged[16] ^= 0xFF; // and a CRC word that would not match
    CFrameAssembler assembler;
    Fed fed = Feed(assembler, unflagged);
    EXPECT_EQ(fed.error, FrameError::None);
    EXPECT_EQ(fed.messages.size(), 1u);
}

TEST(FrameAssembler, PartialFramesWaitForTheRestOfTheStream) {
    const auto one = ThreeFrames(1, 11);
    const auto two = ReferenceFrames(Message(1, 12, Random(40)));
    // The short push goes first because it is complete in one frame; the long push follows and
    // gets cut in the middle of its second fragment.
    const Bytes stream = Concat({two[0], one[0], one[1], one[2]});

    // Two whole frames and half of a third in one read: the two are handled, the half waits.
    CFrameAssembler assembler;
    const std::size_t cut = two[0].size() + one[0].size() + one[1].size() / 2;
    Fed first = Feed(assembler, Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
    EXPECT_EQ(first.error, FrameError::None);
    // Only the one-frame push is complete here. The first fragment of the other has already moved
    // from the buffer into the assembly, so the buffer holds just half of the second frame, 2,030
    // of its 4,060 bytes.
    EXPECT_EQ(first.messages.size(), 1u);
    EXPECT_EQ(assembler.GetBufferedSize(), one[1].size() / 2);
    Fed rest = Feed(assembler, Bytes(stream.begin() + static_cast<long>(cut), stream.end()));
    ASSERT_EQ(rest.messages.size(), 1u);
    EXPECT_EQ(DataOf(rest.messages[0]), Random(9000, 11));

    // A byte at a time gives the same two messages.
    CFrameAssembler trickle;
    std::vector<ReceivedMessage> all;
    for (std::uint8_t b : stream)
        ASSERT_EQ(trickle.Feed(&b, 1, Context(), all), FrameError::None);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(DataOf(all[0]), Random(40));
    EXPECT_EQ(DataOf(all[1]), Random(9000, 11));
}

// Pushes are assembled strictly in order, 1, 2, 3, under one id. Any other fragment abandons the
// open push, and the rest of it is then ignored because no push is open. None of this is reported
// as an error: each Feed must return None, and the loss shows only in the delivered ids.
TEST(FrameAssembler, PushFragmentsOutOfOrderDropThePush) {
    const auto a = ThreeFrames(1, 21);
    const auto b = ThreeFrames(1, 22);
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        std::vector<std::int32_t> delivered; // message ids
    };
    const Case cases[] = {
        {"in order", {a[0], a[1], a[2]}, {21}},
        {"first arriving fragment is 2", {a[1], a[2]}, {}},
        {"fragments 1 and 3", {a[0], a[2], a[1]}, {}},
        {"another id in the middle", {a[0], b[1], a[1], a[2]}, {}},
        {"a repeated fragment", {a[0], a[1], a[1], a[2]}, {}},
        // A new first fragment opens its own push instead of being lost with the old one.
        {"fragment 1 interrupts a push", {a[0], a[1], b[0], b[1], b[2]}, {22}},
        {"fragment 1 restarts its own push", {a[0], a[1], a[0], a[1], a[2]}, {21}},
        {"after a dropped push the next one arrives", {a[0], a[2], b[0], b[1], b[2]}, {22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameAssembler assembler;
        std::vector<ReceivedMessage> out;
        for (const Bytes& f : c.frames)
            ASSERT_EQ(assembler.Feed(f.data(), static_cast<std::uint32_t>(f.size()), Context(), out), FrameError::None);
        std::vector<std::int32_t> ids;
        for (const auto& m : out)
            ids.push_back(m.descriptor.messageId);
        EXPECT_EQ(ids, c.delivered);
    }
}

// The frames themselves are well formed, so the error stays None; the wrong key shows only when
// the assembled message is decoded. The message behind it in the same read must still come out.
TEST(FrameAssembler, MessagesThatDontDecodeAreDroppedQuietly) {
    WireSpec wrongKey = Message(1, 30, Random(100));
    const std::uint8_t otherKey[16] = {1};
    wrongKey.key = otherKey;
    CFrameAssembler assembler;
    Fed fed = Feed(assembler, Concat({ReferenceFrames(wrongKey)[0], ReferenceFrames(Message(1, 31, Random(5)))[0]}));
    EXPECT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    EXPECT_EQ(fed.messages[0].descriptor.messageId, 31);

    // A reply that doesn't decode leaves the request waiting; it will time out.
    assembler.SetExpectedReply(32);
    // The same badly keyed message is sent again as a reply, under the id now expected.
    wrongKey.kind = 2;
    wrongKey.messageId = 32;
    fed = Feed(assembler, ReferenceFrames(wrongKey)[0]);
    EXPECT_EQ(fed.error, FrameError::None);
    EXPECT_TRUE(fed.messages.empty());
    EXPECT_EQ(assembler.GetExpectedReply(), 32);
}

// With 41 expected, the id decides first: a lower one is a stale reply and is ignored, a higher
// one means the wait can no longer be met. Within 41, a repeated fragment is skipped but a missing
// one ends the wait. Pushes are stricter about repeats, which drop the whole message there.
TEST(FrameAssembler, RepliesAreMatchedToTheWaitingRequest) {
    const auto late = ThreeFrames(2, 40);
    const auto current = ThreeFrames(2, 41);
    const auto later = ThreeFrames(2, 42);
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        FrameError error; // of the last frame
        // 0 can stand for none because a message id of 0 is refused as BadId.
        std::int32_t delivered; // message id, 0 for none
        std::int32_t expectedAfter;
    };
    const Case cases[] = {
        {"the reply", {current[0], current[1], current[2]}, FrameError::None, 41, 0},
        {"a late reply to a timed-out request is ignored",
         {late[0], late[1], late[2], current[0]},
         FrameError::None,
         0,
         41},
        {"a reply to a later request clears the wait", {later[0]}, FrameError::ReplyAhead, 0, 0},
        {"a gap clears the wait", {current[0], current[2]}, FrameError::ReplyGap, 0, 0},
        {"a repeated fragment is ignored", {current[0], current[1], current[1], current[2]}, FrameError::None, 41, 0},
        {"a repeat of the last fragment after delivery",
         {current[0], current[1], current[2], current[2]},
         FrameError::UnexpectedReply,
         41,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameAssembler assembler;
        assembler.SetExpectedReply(41);
        std::vector<ReceivedMessage> out;
        FrameError error = FrameError::None;
        // Each pass overwrites the error, so the table's value is that of the last frame. In the
        // late reply case that is a fragment of the current reply, accepted after three ignored
        // ones, with 41 still expected.
        for (const Bytes& f : c.frames)
            error = assembler.Feed(f.data(), static_cast<std::uint32_t>(f.size()), Context(), out);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(out.size(), c.delivered != 0 ? 1u : 0u);
        if (c.delivered != 0) {
            EXPECT_TRUE(out[0].isReply);
            EXPECT_EQ(out[0].descriptor.messageId, c.delivered);
            EXPECT_EQ(DataOf(out[0]), Random(9000, 41));
        }
        EXPECT_EQ(assembler.GetExpectedReply(), c.expectedAfter);
    }
}

TEST(FrameAssembler, ANewExpectedReplyRestartsTheAssembly) {
    const auto first = ThreeFrames(2, 50);
    const auto second = ThreeFrames(2, 51);
    CFrameAssembler assembler;
    assembler.SetExpectedReply(50);
    // Two of three fragments leave the reply unfinished, with 2 as the last fragment index taken.
    Feed(assembler, Concat({first[0], first[1]}));
    std::int32_t last = 0;
    EXPECT_EQ(assembler.GetExpectedReply(&last), 50);
    EXPECT_EQ(last, 2);
    // Setting a new id must also reset the fragment index to 0. If 2 were kept, the new reply's
    // fragments 1 and 2 would look like repeats and be skipped.
    assembler.SetExpectedReply(51);
    EXPECT_EQ(assembler.GetExpectedReply(&last), 51);
    EXPECT_EQ(last, 0);
    // The last fragment of reply 50 arrives late and is below the expected 51, so it is passed
    // over without joining the new assembly.
    Fed fed = Feed(assembler, Concat({first[2], second[0], second[1], second[2]}));
    EXPECT_EQ(fed.error, FrameError::None);
    ASSERT_EQ(fed.messages.size(), 1u);
    EXPECT_EQ(fed.messages[0].descriptor.messageId, 51);
}

// 4,194 pieces make 16,776,000 bytes, still within 16,777,216; piece 4,195 would make 16,780,000
// and is refused. No frame is marked last, so the message never completes on its own, and the
// 5,000 limit ends the loop if the cap doesn't.
TEST(FrameAssembler, AMessageCannotGrowPastTheCap) {
    // 4,195 pieces of 4,000 bytes pass 16 MiB; the assembly stops there instead of growing on.
    const Bytes piece = Random(4000);
    for (std::int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        CFrameAssembler assembler;
        assembler.SetExpectedReply(60);
        FrameError error = FrameError::None;
        std::vector<ReceivedMessage> out;
        std::int32_t index = 0;
        while (error == FrameError::None && index < 5000) {
            ++index;
            const Bytes frame = ReferenceFrame(kind, 1, 60, index, false, false, piece, false);
            error = assembler.Feed(frame.data(), static_cast<std::uint32_t>(frame.size()), Context(), out);
        }
        EXPECT_EQ(error, FrameError::TooLarge);
        EXPECT_EQ(index, 4195);
        // Going over the cap ends the wait only when the oversized message is the reply itself; an
        // oversized push leaves the expected 60 alone.
        EXPECT_EQ(assembler.GetExpectedReply(), kind == 2 ? 0 : 60);
    }
}

TEST(FrameAssembler, DiscardingTheGreetingKeepsTheStreamInStep) {
    CFrameAssembler assembler;
    const Bytes greeting = Concat({Le32({21}), Bytes(21, 'h')});
    // Append only buffers. Through Feed the greeting's length word of 21, below the smallest valid
    // N of 57, would count as BadLength and lose the framing for good.
    ASSERT_TRUE(assembler.Append(greeting.data(), static_cast<std::uint32_t>(greeting.size())));
    assembler.DiscardBuffered();
    EXPECT_EQ(assembler.GetBufferedSize(), 0u);
    Fed fed = Feed(assembler, ReferenceFrames(Message(1, 70, Random(3)))[0]);
    EXPECT_EQ(fed.error, FrameError::None);
    EXPECT_EQ(fed.messages.size(), 1u);
}

// The two atomics hand the turn back and forth. The expected id is set before asked is stored, so
// the worker, which waits for asked, never feeds a reply the assembler isn't yet waiting for. The
// next id is set only after delivered confirms the last one, and the final reply leaves 0 behind.
TEST(FrameAssembler, TheRequestingThreadSetsTheExpectedReplyWhileTheWorkerReceives) {
    // Each request waits for its reply before the next one starts, as the connection does.
    CFrameAssembler assembler;
    std::atomic<std::int32_t> delivered{0};
    std::atomic<std::int32_t> asked{0};
    std::thread worker([&] {
        for (std::int32_t id = 1; id <= 50; ++id) {
            while (asked.load() != id)
                std::this_thread::yield();
            const Bytes frame = ReferenceFrames(Message(2, id, Random(10)))[0];
            std::vector<ReceivedMessage> out;
            assembler.Feed(frame.data(), static_cast<std::uint32_t>(frame.size()), Context(), out);
            if (out.size() == 1 && out[0].descriptor.messageId == id)
                delivered.store(id);
        }
    });
    for (std::int32_t id = 1; id <= 50; ++id) {
        assembler.SetExpectedReply(id);
        asked.store(id);
        while (delivered.load() != id)
            std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(assembler.GetExpectedReply(), 0);
}
