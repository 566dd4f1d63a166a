/*
 * Builds log lines from cleaned pieces and passes them to WriteLog. The limit applies to each
 * piece, so LogEvent's text can reach 402 bytes with the separator.
 */
#include "net/EventLog.h"

#include "net/Log.h"

#include <algorithm>
#include <string>

namespace net {
namespace {

// Whole UTF-8 characters are kept; a cut never leaves half of one.
std::string Sanitised(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (out.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Looks at the first byte to be dropped: if a three-byte character starts at 199, the cut
        // moves from 200 back to 199.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

} // namespace

void LogEvent(std::string_view what, std::string_view detail) {
    std::string line = Sanitised(what, kLogDetailBytes);
    if (!detail.empty())
        line += ": " + Sanitised(detail, kLogDetailBytes);
    WriteLog("%s", line.c_str());
}

void LogPushDropped(std::uint32_t code, std::size_t length, std::string_view why) {
    WriteLog("push %u dropped (%zu bytes): %s", code, length, Sanitised(why, kLogDetailBytes).c_str());
}

} // namespace net
