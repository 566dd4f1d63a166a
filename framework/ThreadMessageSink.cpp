#include "framework/ThreadMessageSink.h"

#include "framework/CommMessages.h"
#include "platform/ui/Messages.h"

namespace framework {

bool CThreadMessageSink::Post(std::unique_ptr<net::RequestDescriptor> descriptor,
                              std::unique_ptr<net::MessageRecord> record) {
    const platform::ThreadId thread = m_thread.load();
    if (thread == platform::ThreadId{})
        return false;
    return platform::PostThreadMessage(thread, WM_NET_MESSAGE, 0, 0,
                                       std::make_unique<NetMessage>(std::move(descriptor), std::move(record)));
}

} // namespace framework
