#include "framework/ThreadMessageSink.h"

#include "framework/CommMessages.h"
#include "platform/ui/Messages.h"

namespace framework {

bool CThreadMessageSink::Post(std::unique_ptr<net::RequestDescriptor> descriptor,
                              std::unique_ptr<net::MessageRecord> record) {
    platform::MessageBlockPtr block = std::make_unique<NetMessage>(std::move(descriptor), std::move(record));
    const platform::ThreadId thread = m_thread.load();
    // A failed post leaves the block here, to be freed on return.
    if (thread == platform::ThreadId{} ||
        !platform::PostThreadMessage(thread, WM_NET_MESSAGE, 0, 0, std::move(block))) {
        LogDroppedPush(block, "no communication thread");
        return false;
    }
    return true;
}

} // namespace framework
