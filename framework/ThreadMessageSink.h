#pragma once
// Hands the connection's pushes and notices to a thread's queue as WM_NET_MESSAGE (the communication
// thread in the program). The thread may be named or changed while the worker runs.

#include "net/MessageSink.h"
#include "platform/ui/WindowTypes.h"

#include <atomic>

namespace framework {

class CThreadMessageSink final : public net::IMessageSink {
public:
    void SetThread(platform::ThreadId thread) { m_thread.store(thread); }
    platform::ThreadId GetThread() const { return m_thread.load(); }
    // False (the blocks freed, a push logged as dropped) when no thread is named or its queue is gone.
    bool Post(std::unique_ptr<net::RequestDescriptor> descriptor, std::unique_ptr<net::MessageRecord> record) override;

private:
    std::atomic<platform::ThreadId> m_thread{};
};

} // namespace framework
