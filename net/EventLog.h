#pragma once
// The lines of the dated log that say what went wrong: one line for each error a user or a maintainer
// would ask about (a connection lost or closed, a push dropped, a request that failed, an entry refused,
// a failed start, a resynchronisation, a relaunch). Every such line goes through here rather than through
// WriteLog, so that the shape of the lines and what may be in them is decided in one place.
//
// `what` is the program's own words. A `detail` may come from outside (a reason a server or the system
// gave, a host name): it is written with its control characters and line breaks replaced by '?' and cut,
// so that it can neither forge lines nor fill one. Never pass a key, a password or a chat text.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace net {

inline constexpr std::size_t kLogDetailBytes = 200;

// "<what>" or "<what>: <detail>".
void LogEvent(std::string_view what, std::string_view detail = {});
// "push <code> dropped (<length> bytes): <why>".
void LogPushDropped(std::uint32_t code, std::size_t length, std::string_view why);

} // namespace net
