#include "net/FrameAssembler.h"

#include "net/Endian.h"
#include "net/EventLog.h"
#include "net/GrowingAppend.h"

#include <string>

namespace net {
namespace {

// On fragment 1 the assembly restarts with the descriptor; every fragment then adds its [L][piece].
// False when the message would pass the cap.
bool AppendFragment(CByteBuffer& assembly, const std::uint8_t* frame, const FragmentHeader& header,
                    const StreamContext& context) {
    const std::uint8_t* lengthWord = frame + 4 + kFragmentHeaderSize;
    const std::uint32_t length = LoadLe32(lengthWord);
    if (header.index == 1) {
        assembly.Clear();
        RequestDescriptor descriptor;
        descriptor.socket = context.socket;
        descriptor.messageId = header.messageId;
        descriptor.needsReply = static_cast<std::int32_t>(header.needsReply);
        descriptor.connectionId = context.connectionId;
        std::uint8_t bytes[kRequestDescriptorSize];
        WriteRequestDescriptor(descriptor, bytes);
        assembly.Append(bytes, kRequestDescriptorSize);
    }
    // The cap counts the message's own bytes, not the length words around its pieces.
    const std::uint64_t pieceBytes =
        std::uint64_t{assembly.GetSize()} - kRequestDescriptorSize - 4 * std::uint64_t(header.index - 1) + length;
    if (pieceBytes > kMaxMessageBytes)
        return false;
    return AppendGrowing(assembly, lengthWord, 4 + length) != 0;
}

bool Decode(const CByteBuffer& assembly, const StreamContext& context, std::uint32_t largest, bool isReply,
            CAesCipher& cipher, std::vector<ReceivedMessage>& out) {
    ReceivedMessage& message = out.emplace_back();
    message.isReply = isReply;
    if (!DecodeMessage(assembly.GetData(), assembly.GetSize(), message.descriptor, message.record, context.codec,
                       largest, &cipher)) {
        out.pop_back();
        return false;
    }
    return true;
}

} // namespace

CFrameAssembler::CFrameAssembler(std::uint32_t largestPiece)
    : m_largestPiece(largestPiece == 0 || largestPiece > kLargestPiece ? kLargestPiece : largestPiece) {}

bool CFrameAssembler::Append(const void* data, std::uint32_t n) {
    if (m_framingLost)
        return false;
    return n == 0 || AppendGrowing(m_raw, data, n) != 0;
}

FrameError CFrameAssembler::Feed(const void* data, std::uint32_t n, const StreamContext& context,
                                 std::vector<ReceivedMessage>& out) {
    Append(data, n);
    return Process(context, out);
}

void CFrameAssembler::DiscardBuffered() {
    m_raw.Discard(m_raw.GetSize());
}

FrameError CFrameAssembler::Process(const StreamContext& context, std::vector<ReceivedMessage>& out) {
    if (m_framingLost)
        return FrameError::BadLength;
    while (m_raw.GetSize() > 4) {
        const std::uint8_t* frame = m_raw.GetData();
        const std::int32_t n = LoadLe32Signed(frame);
        // Refused as soon as it is read: buffering a length a peer made up would let it choose our memory.
        if (n < static_cast<std::int32_t>(kMinFrameLength) ||
            static_cast<std::uint32_t>(n) > MaxFrameLength(m_largestPiece)) {
            m_framingLost = true;
            return FrameError::BadLength;
        }
        const std::uint32_t total = static_cast<std::uint32_t>(n) + 4;
        if (m_raw.GetSize() < total)
            break;
        FrameError error = ValidateFrame(frame, static_cast<std::uint32_t>(n), m_largestPiece);
        if (error == FrameError::None)
            error = AcceptFragment(frame, context, out);
        m_raw.Discard(total);
        if (error != FrameError::None)
            return error;
    }
    return FrameError::None;
}

FrameError CFrameAssembler::AcceptFragment(const std::uint8_t* frame, const StreamContext& context,
                                           std::vector<ReceivedMessage>& out) {
    const FragmentHeader header = FragmentHeader::Read(frame + 4);
    if (header.kind != kFragmentRequest && header.kind != kFragmentReply)
        return FrameError::BadKind;
    if (header.messageId <= 0 || header.index <= 0)
        return FrameError::BadId;
    if (header.kind == kFragmentRequest)
        return AcceptPush(header, frame, context, out);
    return AcceptReply(header, frame, context, out);
}

void CFrameAssembler::DropPush() {
    m_push.Discard(m_push.GetSize());
    m_pushId = 0;
    m_pushLast = 0;
}

FrameError CFrameAssembler::AcceptPush(const FragmentHeader& header, const std::uint8_t* frame,
                                       const StreamContext& context, std::vector<ReceivedMessage>& out) {
    if (header.index == 1) {
        // A first fragment always starts a push, also one that interrupts another: the server has given
        // up on the old one, and this one would otherwise be lost with it.
        m_pushId = header.messageId;
        m_pushLast = 1;
    } else if (m_pushId == 0) {
        return FrameError::None;
    } else if (header.messageId != m_pushId || header.index != m_pushLast + 1) {
        DropPush();
        return FrameError::None;
    } else {
        m_pushLast = header.index;
    }
    if (!AppendFragment(m_push, frame, header, context)) {
        DropPush();
        return FrameError::TooLarge;
    }
    if (header.last != 0) {
        // A push that doesn't decode is dropped without a notice; its code is inside what failed.
        if (!Decode(m_push, context, m_largestPiece, false, m_decipher, out))
            LogEvent("push dropped", "a message of " + std::to_string(m_push.GetSize() - kRequestDescriptorSize) +
                                         " bytes does not decode (cipher, compression or length)");
        DropPush();
    }
    return FrameError::None;
}

FrameError CFrameAssembler::AcceptReply(const FragmentHeader& header, const std::uint8_t* frame,
                                        const StreamContext& context, std::vector<ReceivedMessage>& out) {
    std::lock_guard guard(m_replyLock);
    if (m_expectedReply == 0)
        return FrameError::UnexpectedReply;
    const auto clear = [this] {
        m_reply.Discard(m_reply.GetSize());
        m_expectedReply = 0;
        m_replyLast = 0;
    };
    if (header.messageId < m_expectedReply)
        return FrameError::None; // the late reply to a request that timed out
    if (header.messageId > m_expectedReply) {
        clear();
        return FrameError::ReplyAhead;
    }
    if (header.index <= m_replyLast)
        return FrameError::None; // a repeat
    if (header.index > m_replyLast + 1) {
        clear();
        return FrameError::ReplyGap;
    }
    m_replyLast += 1;
    if (!AppendFragment(m_reply, frame, header, context)) {
        clear();
        return FrameError::TooLarge;
    }
    // A reply that doesn't decode leaves everything as it is: its request times out.
    if (header.last != 0 && Decode(m_reply, context, m_largestPiece, true, m_decipher, out))
        clear();
    return FrameError::None;
}

void CFrameAssembler::SetExpectedReply(std::int32_t id) {
    std::lock_guard guard(m_replyLock);
    m_reply.Discard(m_reply.GetSize());
    m_expectedReply = id;
    m_replyLast = 0;
}

std::int32_t CFrameAssembler::GetExpectedReply(std::int32_t* lastFragment) const {
    std::lock_guard guard(m_replyLock);
    if (lastFragment != nullptr)
        *lastFragment = m_replyLast;
    return m_expectedReply;
}

} // namespace net
