#pragma once
// The client's side for the connection tests: a queue in place of the owner's thread, and a connection
// set up as the framework sets it up (AES packet key, CRC on every frame, greeting of 21 bytes).

#include "net/MessageSink.h"
#include "net/PacketKey.h"
#include "net/SocketConnection.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace conntest {

struct Posted {
    net::RequestDescriptor descriptor;
    std::uint32_t code = 0;
    std::vector<std::uint8_t> data;
};

class QueueSink final : public net::IMessageSink {
public:
    bool Post(std::unique_ptr<net::RequestDescriptor> descriptor, std::unique_ptr<net::MessageRecord> record) override;
    // Waits until at least `count` messages have come; false on time-out.
    bool WaitFor(std::size_t count, std::uint32_t timeoutMs);
    std::vector<Posted> Taken() const;
    // A receiver that is gone refuses every post.
    void SetGone(bool gone);
    int Refused() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Posted> m_posted;
    bool m_gone = false;
    int m_refused = 0;
};

inline constexpr char kHello[] = "Hello! Quorvandelix.";
inline constexpr std::uint32_t kHelloLength = sizeof kHello; // with its zero byte

net::CodecSettings PacketCodec();

// The framework's settings: checksums always, pieces of 4000 bytes, AES with the packet key.
std::unique_ptr<net::CSocketConnection> MakeConnection();
bool OpenTo(net::CSocketConnection& connection, std::uint16_t port, net::IMessageSink* sink);

struct Answer {
    bool ok = false;
    bool timedOut = false;
    std::uint32_t code = 0;
    std::vector<std::uint8_t> data;
};
Answer Request(net::CSocketConnection& connection, std::uint32_t code, const std::vector<std::uint8_t>& data,
               bool needsReply, std::uint32_t timeoutMs = 5000);

std::vector<std::uint8_t> Text(const std::string& text);

} // namespace conntest
