/*
 * Converts link frames to bytes and back, as a fixed head followed by the copy-data bytes. On
 * receipt CheckLinkHead has to come first: it yields the number of payload bytes to read, and
 * DecodeLinkFrame takes the head as it stands, without checks of its own.
 */
#include "platform/core/LobbyLinkFrame.h"

#include <bit>
#include <cstring>

namespace platform {

static_assert(std::endian::native == std::endian::little, "link heads are copied as little-endian words");

std::optional<std::vector<std::uint8_t>> EncodeLinkFrame(const LinkFrame& frame) {
    const LinkMessage& m = frame.message;
    const std::size_t length = m.copyData ? m.copyData->bytes.size() : 0;
    // Exactly 1,048,576 bytes still pass. The limit also keeps the later cast of the length to 32
    // bits lossless.
    if (length > kLinkMaxPayload)
        return std::nullopt;
    LinkFrameHead head{};
    head.magic = kLinkMagic;
    head.kind = static_cast<std::uint32_t>(frame.kind);
    head.sequence = frame.sequence;
    head.hwnd = m.hwnd;
    head.message = m.message;
    // Tells empty copy-data from none, as copyLength is 0 for both.
    head.hasCopyData = m.copyData ? 1 : 0;
    head.wParam = m.wParam;
    head.lParam = m.lParam;
    head.copyKind = m.copyData ? m.copyData->kind : 0;
    head.copyLength = static_cast<std::uint32_t>(length);
    head.timeoutMs = frame.timeoutMs;

    std::vector<std::uint8_t> bytes(sizeof head + length);
    std::memcpy(bytes.data(), &head, sizeof head);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (length)
        std::memcpy(bytes.data() + sizeof head, m.copyData->bytes.data(), length);
    return bytes;
}

LinkHeadCheck CheckLinkHead(const LinkFrameHead& head, std::uint32_t& payloadLength) {
    payloadLength = 0;
    if (head.magic != kLinkMagic)
        return LinkHeadCheck::BadMagic;
    if (head.kind != static_cast<std::uint32_t>(LinkFrameKind::Message) &&
        head.kind != static_cast<std::uint32_t>(LinkFrameKind::Answer))
        return LinkHeadCheck::BadKind;
    // The length is checked even when hasCopyData is 0, though payloadLength then stays 0.
    if (head.copyLength > kLinkMaxPayload)
        return LinkHeadCheck::TooLong;
    payloadLength = head.hasCopyData ? head.copyLength : 0;
    return LinkHeadCheck::Ok;
}

LinkFrame DecodeLinkFrame(const LinkFrameHead& head, std::vector<std::uint8_t> payload) {
    LinkFrame frame;
    frame.kind = static_cast<LinkFrameKind>(head.kind);
    frame.sequence = head.sequence;
    frame.timeoutMs = head.timeoutMs;
    frame.message.hwnd = head.hwnd;
    frame.message.message = head.message;
    frame.message.wParam = head.wParam;
    frame.message.lParam = head.lParam;
    if (head.hasCopyData)
        frame.message.copyData = LinkCopyData{head.copyKind, std::move(payload)};
    return frame;
}

} // namespace platform
