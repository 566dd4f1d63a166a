/*
 * Turns the test lobby's command line into LobbyOptions and those options into the record for the
 * client. The parser looks names up in two tables, one for numbers and one for texts, whose
 * entries point at the variables to fill. The first argument it can't use ends the parse with a
 * reason in error. BuildLobbyRecord does no escaping and relies on the parser having kept the
 * separator out of host and title.
 */
#include "LobbyOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace tools {

namespace {

bool ToInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be used up: "12x" stops at the x and fails. Empty text and numbers too
    // large for an int fail through ec.
    return ec == std::errc() && p == end;
}

} // namespace

std::string LobbyUsage() {
    return "usage: testlobby --client PROGRAM [--user ID] [--table N] [--chair N] [--lookon 0|1] [--game ID]\n"
           "                 [--room ID] [--host HOST] [--port N] [--title TEXT] [--options-a N] [--options-b N]\n"
           "                 [--data-chair N] [--key-ini FILE] [--log FILE] [--timeout MS] [--vanish-after-table]\n"
           "                 [--close-after-table MS] [--stop-during-attach]\n";
}

std::optional<LobbyOptions> ParseLobbyOptions(const std::vector<std::string>& args, std::string& error) {
    LobbyOptions o;
    // These three go through plain ints because their fields are optional or unsigned, which the
    // int pointers of the table can't address.
    int dataChair = 0;
    int timeout = 0;
    int closeAfter = 0;
    const std::map<std::string, int*> numbers = {
        {"--user", &o.userId},        {"--table", &o.tableNo},      {"--chair", &o.chair},
        {"--lookon", &o.lookOn},      {"--game", &o.gameId},        {"--room", &o.roomId},
        {"--port", &o.port},          {"--options-a", &o.optionsA}, {"--options-b", &o.optionsB},
        {"--data-chair", &dataChair}, {"--timeout", &timeout},      {"--close-after-table", &closeAfter},
    };
    const std::map<std::string, std::string*> texts = {
        {"--client", &o.client},      {"--host", &o.host},   {"--title", &o.title},
        {"--key-ini", &o.keyIniPath}, {"--log", &o.logPath},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Options without a value have to be handled before the check for a following argument, or
        // they would fail at the end of the line.
        if (name == "--vanish-after-table") {
            o.vanishAfterTable = true;
            continue;
        }
        if (name == "--stop-during-attach") {
            o.stopDuringAttach = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + name;
            return std::nullopt;
        }
        // Taken as the value whatever it looks like: in "--user --table 3" the text "--table" is
        // read as the user's number and refused.
        const std::string& value = args[++i];
        if (const auto n = numbers.find(name); n != numbers.end()) {
            if (!ToInt(value, *n->second)) {
                error = "not a number: " + name + " " + value;
                return std::nullopt;
            }
            if (name == "--data-chair")
                o.dataChair = dataChair;
            // Negative times become 0, and the field is still set, which differs from leaving the
            // option out.
            if (name == "--close-after-table")
                o.closeAfterTableMs = static_cast<std::uint32_t>(closeAfter > 0 ? closeAfter : 0);
            // 0 and below become 1, so the timeout is at least a millisecond.
            if (name == "--timeout")
                o.timeoutMs = static_cast<std::uint32_t>(timeout > 0 ? timeout : 1);
        } else if (const auto t = texts.find(name); t != texts.end()) {
            *t->second = value;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // Checked after the loop because options may come in any order.
    if (o.client.empty()) {
        error = "no --client given";
        return std::nullopt;
    }
    // The record is '|'-separated: a field holding one would shift every field after it.
    if (o.host.find('|') != std::string::npos || o.title.find('|') != std::string::npos) {
        error = "host and title may not hold '|'";
        return std::nullopt;
    }
    return o;
}

std::string BuildLobbyRecord(const LobbyOptions& o, std::uint32_t lobbyWnd) {
    // Wide enough for every std::uint32_t, so a large window number doesn't turn negative.
    const auto n = [](long long v) { return std::to_string(v); };
    // Fifteen fields, told apart only by position. The defaults with host h and window 7 give
    // 1|h|1|7|0|1001|3|0|0|0|testlobby|0|0|0|0.
    return n(o.gameId) + "|" + o.host + "|" + n(o.roomId) + "|" + n(lobbyWnd) + "|0|" + n(o.userId) + "|" +
           n(o.tableNo) + "|" + n(o.chair) + "|" + n(o.lookOn) + "|0|" + o.title + "|" + n(o.port) + "|" +
           n(o.optionsA) + "|" + n(o.optionsB) + "|0";
}

} // namespace tools
