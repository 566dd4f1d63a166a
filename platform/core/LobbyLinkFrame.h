#pragma once
// The frames of the lobby link: a window message (target window, message, wParam, lParam and, for
// WM_COPYDATA, the kind word and bytes) that the other side answers, and the answer carrying the result.
// Little-endian words at fixed offsets; the copy-data bytes follow the head.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kLinkMagic = 0x4B4C4D4B; // "KMLK"
inline constexpr std::uint32_t kLinkMaxPayload = 1u << 20;

enum class LinkFrameKind : std::uint32_t { Message = 1, Answer = 2 };

struct LinkFrameHead {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint32_t sequence;
    std::uint32_t hwnd;
    std::uint32_t message;
    std::uint32_t hasCopyData;
    std::uint64_t wParam;
    std::int64_t lParam; // the result, in an answer
    std::uint64_t copyKind;
    std::uint32_t copyLength;
    std::uint32_t timeoutMs; // how long the sender waits for the answer
};
static_assert(sizeof(LinkFrameHead) == 56);
static_assert(offsetof(LinkFrameHead, wParam) == 24 && offsetof(LinkFrameHead, copyLength) == 48);

struct LinkCopyData {
    std::uint64_t kind = 0;
    std::vector<std::uint8_t> bytes;
};

// One window message as the link carries it.
struct LinkMessage {
    std::uint32_t hwnd = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::optional<LinkCopyData> copyData;
};

struct LinkFrame {
    LinkFrameKind kind = LinkFrameKind::Message;
    std::uint32_t sequence = 0;
    std::uint32_t timeoutMs = 0;
    LinkMessage message; // an answer uses only lParam, as the result
};

// Nothing when the copy-data is larger than the link carries.
std::optional<std::vector<std::uint8_t>> EncodeLinkFrame(const LinkFrame& frame);

enum class LinkHeadCheck { Ok, BadMagic, BadKind, TooLong };
// Checks a received head before its payload is read; `payloadLength` gets the bytes that follow.
LinkHeadCheck CheckLinkHead(const LinkFrameHead& head, std::uint32_t& payloadLength);
LinkFrame DecodeLinkFrame(const LinkFrameHead& head, std::vector<std::uint8_t> payload);

} // namespace platform
