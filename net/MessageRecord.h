#pragma once
// The records that travel between the connection and the layers above it: a message (header, code and
// data) and the descriptor that accompanies every request, push and notice.

#include <cstdint>
#include <memory>

namespace net {

inline constexpr std::uint32_t kMessageHeaderSize = 24;
inline constexpr std::uint32_t kRequestDescriptorSize = 24;

// On the wire: six little-endian words, the second one the code; the runtime never reads the others.
struct MessageHeader {
    std::uint32_t words[6] = {};

    std::uint32_t GetCode() const { return words[1]; }
    void SetCode(std::uint32_t code) { words[1] = code; }
};
static_assert(sizeof(MessageHeader) == kMessageHeaderSize);

// A message and its data. The data block is owned by the record, so its length can never disagree with it.
class MessageRecord {
public:
    MessageHeader header;

    MessageRecord() = default;
    MessageRecord(std::uint32_t code, const void* data, std::uint32_t length);
    MessageRecord(const MessageRecord&) = delete;
    MessageRecord& operator=(const MessageRecord&) = delete;
    MessageRecord(MessageRecord&& other) noexcept;
    MessageRecord& operator=(MessageRecord&& other) noexcept;

    std::int32_t GetLength() const { return m_length; }
    // Null when the length is 0.
    const std::uint8_t* GetData() const { return m_data; }
    std::uint8_t* GetData() { return m_data; }
    // Replaces the data with its own copy of `length` bytes. False (nothing changes) above INT32_MAX.
    bool SetData(const void* data, std::uint32_t length);
    // Takes over a block whose bytes from `offset` on are the data, so that a decoder need not copy them.
    bool AdoptData(std::unique_ptr<std::uint8_t[]> block, std::uint32_t offset, std::uint32_t length);
    void FreeData();

private:
    std::int32_t m_length = 0;
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint8_t* m_data = nullptr; // into m_block; null when the length is 0
};

// Frees the record's data; a null record is ignored. The record itself stays with its holder.
void FreeMessageRecord(MessageRecord* record);
// Gives the destination the source's header and its own copy of the data; returns the data length.
std::int32_t CopyMessageRecord(MessageRecord& destination, const MessageRecord& source);

struct RequestDescriptor {
    std::int32_t socket = -1;
    std::int32_t messageId = 0;
    std::int32_t needsReply = 0;
    std::int32_t connectionId = 0;
    std::int32_t reserved[2] = {};
};
static_assert(sizeof(RequestDescriptor) == kRequestDescriptorSize);

// The little-endian 24-byte form that heads an assembled receive buffer.
void WriteRequestDescriptor(const RequestDescriptor& descriptor, std::uint8_t* out);
RequestDescriptor ReadRequestDescriptor(const std::uint8_t* in);

} // namespace net
