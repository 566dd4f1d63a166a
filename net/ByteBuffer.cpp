/*
 * Keeps the live bytes packed at the front of one owned block, so taking from or adding to the
 * front shifts the rest. Growth goes through Reserve, which swaps in a larger block; pointers
 * obtained from GetData or Extend before that are then dangling. The size never exceeds the
 * capacity.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace net {
namespace {

// ceil(n / 1024) * 1024, or 0 when that does not fit the 32-bit capacity.
std::uint32_t RoundToGranule(std::uint64_t n) {
    // 1 gives 1024, 1024 stays 1024 and 1025 gives 2048; above 4294966272 the result no longer
    // fits and becomes 0.
    const std::uint64_t rounded = (n + CByteBuffer::kGranule - 1) / CByteBuffer::kGranule * CByteBuffer::kGranule;
    return rounded > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(rounded);
}

} // namespace

CByteBuffer::CByteBuffer(CByteBuffer&& other) noexcept
    : m_block(std::move(other.m_block)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CByteBuffer& CByteBuffer::operator=(CByteBuffer&& other) noexcept {
    m_block = std::move(other.m_block);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
}

void CByteBuffer::Clear() {
    m_size = 0;
    if (m_capacity < kGranule)
        Reserve(kGranule);
}

std::uint32_t CByteBuffer::Reserve(std::uint64_t n) {
    if (n <= m_capacity)
        return 0;
    const std::uint32_t capacity = RoundToGranule(n);
    if (capacity == 0)
        return 0;
    // Allocated before any member changes, so a throwing allocation leaves the buffer as it was.
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (m_size != 0)
        std::memcpy(block.get(), m_block.get(), m_size);
    m_block = std::move(block);
    m_capacity = capacity;
    return capacity;
}

std::uint32_t CByteBuffer::ReserveForSize(std::uint64_t n) {
    if (n <= m_size)
        return 0;
    const std::uint32_t capacity = RoundToGranule(n);
    if (capacity == 0 || capacity <= m_capacity)
        return 0;
    return Reserve(n);
}

std::uint32_t CByteBuffer::Append(const void* source, std::uint32_t n) {
    const std::uint64_t needed = std::uint64_t{m_size} + n;
    // Reserve's 0 can only mean overflow here, because the request is known to exceed the
    // capacity. The source must not point into this buffer, whose old block is freed before the
    // copy.
    if (needed > m_capacity && Reserve(needed) == 0)
        return 0;
    if (n != 0)
        std::memcpy(m_block.get() + m_size, source, n);
    m_size += n;
    return n;
}

std::uint8_t* CByteBuffer::Extend(std::uint32_t n) {
    const std::uint64_t needed = std::uint64_t{m_size} + n;
    if (needed > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // With capacity 1024, size 1000 and n 100, 2048 is requested rather than 1100. Where doubling
    // would overflow, the second call tries the exact need.
    if (needed > m_capacity && Reserve(std::max<std::uint64_t>(needed, std::uint64_t{m_capacity} * 2)) == 0 &&
        Reserve(needed) == 0)
        return nullptr;
    std::uint8_t* space = m_block.get() + m_size;
    m_size += n;
    return space;
}

void CByteBuffer::Truncate(std::uint32_t n) {
    if (n < m_size)
        m_size = n;
}

std::unique_ptr<std::uint8_t[]> CByteBuffer::ReleaseBlock() {
    m_size = 0;
    m_capacity = 0;
    return std::move(m_block);
}

std::uint32_t CByteBuffer::Prepend(const void* source, std::uint32_t n) {
    const std::uint64_t needed = std::uint64_t{m_size} + n;
    if (needed > m_capacity && Reserve(needed) == 0)
        return 0;
    if (n != 0) {
        // Must come before the copy, which overwrites the front; the ranges may overlap, hence
        // memmove.
        std::memmove(m_block.get() + n, m_block.get(), m_size);
        std::memcpy(m_block.get(), source, n);
    }
    m_size += n;
    return n;
}

std::uint32_t CByteBuffer::Discard(std::uint32_t n) {
    // With size 100 and capacity 1024, asking for 1000 removes 100, while asking for 1025 removes
    // nothing.
    if (n > m_capacity)
        return 0;
    if (n > m_size)
        n = m_size;
    if (n != 0) {
        std::memmove(m_block.get(), m_block.get() + n, m_size - n);
        m_size -= n;
    }
    return n;
}

std::uint32_t CByteBuffer::Read(void* destination, std::uint32_t n) {
    if (n > m_capacity)
        return 0;
    if (n > m_size)
        n = m_size;
    if (n != 0)
        std::memcpy(destination, m_block.get(), n);
    return Discard(n);
}

} // namespace net
