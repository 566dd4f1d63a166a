/*
 * Queues what a connection posts in place of an owner's thread, and sends requests with their
 * answers gathered into plain values. Posts arrive through QueueSink::Post, which copies them
 * under the lock and wakes WaitFor; Taken hands out a copy of the list, so a test can read it
 * while more arrive. PacketCodec and MakeConnection use the same key and cipher settings, so a
 * server built from the one understands the other.
 */
#include "support_connection.h"

#include <chrono>

namespace conntest {

bool QueueSink::Post(std::unique_ptr<net::RequestDescriptor> descriptor, std::unique_ptr<net::MessageRecord> record) {
    std::lock_guard lock(m_lock);
    if (m_gone) {
        ++m_refused;
        return false;
    }
    Posted posted;
    posted.descriptor = *descriptor;
    posted.code = record->header.GetCode();
    posted.data.assign(record->GetData(), record->GetData() + record->GetLength());
    m_posted.push_back(std::move(posted));
    m_changed.notify_all();
    return true;
}

// The count covers everything posted since the sink was made, since reading through Taken removes
// nothing. After two messages, waiting for a third means passing 3, not 1.
bool QueueSink::WaitFor(std::size_t count, std::uint32_t timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_posted.size() >= count; });
}

std::vector<Posted> QueueSink::Taken() const {
    std::lock_guard lock(m_lock);
    return m_posted;
}

void QueueSink::SetGone(bool gone) {
    std::lock_guard lock(m_lock);
    m_gone = gone;
}

int QueueSink::Refused() const {
    std::lock_guard lock(m_lock);
    return m_refused;
}

net::CodecSettings PacketCodec() {
    return {net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0};
}

std::unique_ptr<net::CSocketConnection> MakeConnection() {
    auto connection = std::make_unique<net::CSocketConnection>(nullptr, 0, 0, 0, true, 4000);
    connection->SetCodecParams(net::DefaultPacketKey().data(), net::kPacketKeyBits, net::kCipherAes, 0);
    return connection;
}

bool OpenTo(net::CSocketConnection& connection, std::uint16_t port, net::IMessageSink* sink) {
    return connection.Open("127.0.0.1", port, 10, sink, false, kHello, kHelloLength, 10000);
}

Answer Request(net::CSocketConnection& connection, std::uint32_t code, const std::vector<std::uint8_t>& data,
               bool needsReply, std::uint32_t timeoutMs) {
    net::RequestDescriptor descriptor;
    descriptor.socket = connection.GetSocket();
    descriptor.needsReply = needsReply ? 1 : 0;
    const net::MessageRecord message(code, data.data(), static_cast<std::uint32_t>(data.size()));
    net::MessageRecord reply;
    Answer answer;
    answer.ok = connection.SendRequest(descriptor, message, &reply, &answer.timedOut, timeoutMs);
    // Read even when the request failed or wanted no reply; the reply record is then as it was
    // constructed.
    answer.code = reply.header.GetCode();
    answer.data.assign(reply.GetData(), reply.GetData() + reply.GetLength());
    return answer;
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace conntest
