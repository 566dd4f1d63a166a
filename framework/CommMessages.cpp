/*
 * Reads a queued message block back: Data() gives a view of the record's bytes, and
 * LogDroppedPush() uses it to log the size of a push.
 */
#include "framework/CommMessages.h"

#include "net/EventLog.h"
#include "net/MessageSink.h"

#include <algorithm>

namespace framework {

std::span<const std::uint8_t> NetMessage::Data() const {
    if (!record || record->GetData() == nullptr)
        return {};
    // A negative length counts as 0; converted directly, -1 would become a huge size.
    return {record->GetData(), static_cast<std::size_t>(std::max(record->GetLength(), 0))};
}

void LogDroppedPush(const platform::MessageBlockPtr& block, std::string_view why) {
    const auto* message = platform::BlockAs<NetMessage>(block);
    if (message == nullptr || !message->record)
        return;
    const std::uint32_t code = message->record->header.GetCode();
    if (code == net::NET_NOTICE_CLOSED || code == net::NET_NOTICE_ERROR)
        return;
    net::LogPushDropped(code, message->Data().size(), why);
}

} // namespace framework
