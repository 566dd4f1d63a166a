#pragma once
// Where a connection hands the server's pushes and its own notices: the owner's thread, in the program
// the communication thread. The worker thread calls Post; the receiver owns both blocks from then on.

#include "net/MessageRecord.h"

#include <cstdint>
#include <memory>

namespace net {

// The codes of the two notices a connection posts, with no data.
inline constexpr std::uint32_t NET_NOTICE_CLOSED = 1; // the server closed the connection
inline constexpr std::uint32_t NET_NOTICE_ERROR = 2; // a socket error or a bad frame

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // False when the receiver is gone; the blocks have then been freed with the call.
    virtual bool Post(std::unique_ptr<RequestDescriptor> descriptor, std::unique_ptr<MessageRecord> record) = 0;
};

} // namespace net
