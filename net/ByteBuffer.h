#pragma once
// The growable byte buffer through which every network stage passes its bytes.

#include <cstdint>
#include <memory>

namespace net {

class CByteBuffer {
public:
    static constexpr std::uint32_t kGranule = 1024;

    CByteBuffer() = default;
    virtual ~CByteBuffer() = default;
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;
    CByteBuffer(CByteBuffer&& other) noexcept;
    CByteBuffer& operator=(CByteBuffer&& other) noexcept;

    // Size 0; then at least one granule of storage (larger storage stays).
    void Clear();
    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    // No bounds check: the caller stays within the size.
    std::uint8_t* GetData(std::uint32_t offset = 0) { return m_block.get() + offset; }
    const std::uint8_t* GetData(std::uint32_t offset = 0) const { return m_block.get() + offset; }

    // Both return n, or 0 when the grown size would not fit in 32 bits (nothing changes then).
    std::uint32_t Append(const void* source, std::uint32_t n);
    std::uint32_t Prepend(const void* source, std::uint32_t n);
    // A count above the capacity is refused (0, nothing changes); otherwise it is cut to the size.
    std::uint32_t Discard(std::uint32_t n);
    std::uint32_t Read(void* destination, std::uint32_t n);
    // Grows the size by n bytes whose content is left to the caller to write, at least doubling the
    // storage when it must grow (so that a result written window by window costs linear time); null, with
    // nothing changed, when the size would not fit in 32 bits.
    std::uint8_t* Extend(std::uint32_t n);
    // Cuts the size back to n (a larger n is ignored); the storage stays.
    void Truncate(std::uint32_t n);
    // Hands the storage over and leaves the buffer empty, with none.
    std::unique_ptr<std::uint8_t[]> ReleaseBlock();
    // New capacity, or 0 when n fits already or its rounding would wrap.
    std::uint32_t Reserve(std::uint64_t n);
    std::uint32_t ReserveForSize(std::uint64_t n);

private:
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace net
