#pragma once
// Heap blocks that travel with posted messages. The block belongs to whoever holds the pointer: the
// sender until the post succeeds, then the queue, then the receiving handler, which may keep it by moving
// it out; otherwise it is freed when the handler returns or when the message is dropped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class MessageBlock {
public:
    virtual ~MessageBlock() = default;
};

using MessageBlockPtr = std::unique_ptr<MessageBlock>;

// Wraps any value type as a block, so that a text or a record can travel without a class of its own.
template <class T>
class Block final : public MessageBlock {
public:
    template <class... Args>
    explicit Block(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
};

template <class T, class... Args>
MessageBlockPtr MakeBlock(Args&&... args) {
    if constexpr (std::is_base_of_v<MessageBlock, T>)
        return std::make_unique<T>(std::forward<Args>(args)...);
    else
        return std::make_unique<Block<T>>(std::forward<Args>(args)...);
}

// The block's content as T, or null when the block is absent or of another kind. T may be a class
// derived from MessageBlock or any type wrapped by MakeBlock.
template <class T>
T* BlockAs(const MessageBlockPtr& block) {
    if constexpr (std::is_base_of_v<MessageBlock, T>) {
        return dynamic_cast<T*>(block.get());
    } else {
        auto* wrapped = dynamic_cast<Block<T>*>(block.get());
        return wrapped ? &wrapped->value : nullptr;
    }
}

// The payload of WM_COPYDATA: a kind word and the bytes, owned by the message.
struct CopyData {
    std::uintptr_t dwData = 0;
    std::vector<std::uint8_t> bytes;
};

} // namespace platform
