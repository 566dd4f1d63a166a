/*
 * Keeps a message's data in a block the record owns, with a separate pointer to where the data
 * starts in it. Copied data and taken-over blocks both end in AdoptData, which sets block, pointer
 * and length together. The descriptor functions below are a matching pair that fix the byte
 * layout.
 */
#include "net/MessageRecord.h"

#include "net/Endian.h"

#include <cstring>
#include <limits>
#include <utility>

namespace net {

MessageRecord::MessageRecord(std::uint32_t code, const void* data, std::uint32_t length) {
    header.SetCode(code);
    SetData(data, length);
}

// The heap block stays where it is when its ownership moves, so the copied data pointer remains
// valid; the source is left with no data.
MessageRecord::MessageRecord(MessageRecord&& other) noexcept
    : header(other.header), m_length(std::exchange(other.m_length, 0)), m_block(std::move(other.m_block)),
      m_data(std::exchange(other.m_data, nullptr)) {}

MessageRecord& MessageRecord::operator=(MessageRecord&& other) noexcept {
    header = other.header;
    m_length = std::exchange(other.m_length, 0);
    m_block = std::move(other.m_block);
    m_data = std::exchange(other.m_data, nullptr);
    return *this;
}

// The copy is made before the old block is released, so `data` may point into this record's own
// data.
bool MessageRecord::SetData(const void* data, std::uint32_t length) {
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    std::unique_ptr<std::uint8_t[]> block;
    if (length != 0) {
        block = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        std::memcpy(block.get(), data, length);
    }
    return AdoptData(std::move(block), 0, length);
}

// The caller must ensure that `offset` + `length` lies within the block, whose size isn't known
// here. A refused block is freed on return, as it was passed by value.
bool MessageRecord::AdoptData(std::unique_ptr<std::uint8_t[]> block, std::uint32_t offset, std::uint32_t length) {
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        (length != 0 && block == nullptr))
        return false;
    if (length == 0)
        block.reset();
    m_block = std::move(block);
    // With offset 28 the data starts at byte 28, while m_block still frees the block from its
    // beginning.
    m_data = m_block ? m_block.get() + offset : nullptr;
    m_length = static_cast<std::int32_t>(length);
    return true;
}

void MessageRecord::FreeData() {
    m_block.reset();
    m_data = nullptr;
    m_length = 0;
}

void FreeMessageRecord(MessageRecord* record) {
    if (record != nullptr)
        record->FreeData();
}

std::int32_t CopyMessageRecord(MessageRecord& destination, const MessageRecord& source) {
    if (&destination == &source)
        return source.GetLength();
    destination.header = source.header;
    destination.SetData(source.GetData(), static_cast<std::uint32_t>(source.GetLength()));
    return destination.GetLength();
}

// `out` needs room for 24 bytes. A socket of -1 is stored as four FF bytes and reads back as -1.
void WriteRequestDescriptor(const RequestDescriptor& descriptor, std::uint8_t* out) {
    const std::int32_t words[6] = {descriptor.socket,       descriptor.messageId,   descriptor.needsReply,
                                   descriptor.connectionId, descriptor.reserved[0], descriptor.reserved[1]};
    for (int i = 0; i < 6; ++i)
        StoreLe32(out + 4 * i, static_cast<std::uint32_t>(words[i]));
}

RequestDescriptor ReadRequestDescriptor(const std::uint8_t* in) {
    RequestDescriptor d;
    d.socket = LoadLe32Signed(in);
    d.messageId = LoadLe32Signed(in + 4);
    d.needsReply = LoadLe32Signed(in + 8);
    d.connectionId = LoadLe32Signed(in + 12);
    d.reserved[0] = LoadLe32Signed(in + 16);
    d.reserved[1] = LoadLe32Signed(in + 20);
    return d;
}

} // namespace net
