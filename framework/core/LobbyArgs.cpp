/*
 * Reads the lobby's start record into LobbyArgs and writes one again for a restart. Parsing strips
 * the outer quotes, splits a copy of the text, then reads numbers with AtoiField and texts through
 * a byte limit. Fields are known by position alone, so parser and formatter must keep the same
 * order. The formatter takes the three optional words from RelaunchFields, not from LobbyArgs.
 */
#include "framework/core/LobbyArgs.h"

#include "net/TextUtil.h"
#include "platform/core/Cp936.h"

#include <array>
#include <cctype>
#include <vector>

namespace framework {

namespace {

// Keeps a text within the bytes of its file form, cut at a whole character.
std::string Bounded(std::string_view utf8, std::size_t maxBytes) {
    // The limit counts code page bytes, where a Chinese character takes two against three in
    // UTF-8, so the text is converted, cut and converted back.
    return platform::Cp936ToUtf8(platform::Utf8ToCp936Bounded(utf8, maxBytes));
}

} // namespace

std::int32_t AtoiField(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Unsigned, so that overflow wraps instead of being undefined: "4294967295" comes out as -1.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string_view StripRecordQuotes(std::string_view record) {
    if (record.empty() || record.front() != '"')
        return record;
    record.remove_prefix(1);
    // The emptiness test covers a record that is a single quote, which has nothing left after the
    // first removal.
    if (!record.empty() && record.back() == '"')
        record.remove_suffix(1);
    return record;
}

std::optional<LobbyArgs> ParseLobbyArgs(std::string_view record, int defaultPort) {
    const std::string_view body = StripRecordQuotes(record);
    // The splitter gets a writable, NUL-terminated copy, as a string_view promises neither. The
    // buffer has to outlive every read of `fields`.
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    std::array<char*, kLobbyArgsMaxFields> fields{};
    char* rest = nullptr;
    const int count = net::SplitFields(text.data(), fields.data(), kLobbyArgsMaxFields, &rest);
    if (count < kLobbyArgsRequired)
        return std::nullopt;

    const auto number = [&](int i) { return AtoiField(fields[static_cast<std::size_t>(i)]); };
    LobbyArgs args;
    args.gameId = number(0);
    args.serverHost = Bounded(fields[1], kServerHostBytes);
    args.roomId = number(2);
    args.lobbyWnd = static_cast<std::uint32_t>(number(3));
    args.passOn4 = number(4);
    args.userId = number(5);
    args.tableNo = number(6);
    args.chair = number(7);
    args.lookOn = number(8);
    // From here on each field has its own test, so a record of ten fields sets reentry and leaves
    // the later members at their defaults.
    if (count > 9)
        args.reentry = number(9);
    if (count > 10)
        args.title = Bounded(fields[10], kTitleBytes);
    if (count > 11)
        args.port = number(11);
    if (count > 12)
        args.optionsA = number(12);
    if (count > 13)
        args.optionsB = number(13);
    if (count > 14)
        args.passOn14 = number(14);
    // Comes after the optional fields so that an absent port and a written 0 end up the same.
    if (args.port == 0)
        args.port = defaultPort;
    return args;
}

std::string FormatRelaunchRecord(const LobbyArgs& args, const RelaunchFields& words) {
    std::string record = "\"";
    const auto add = [&](const std::string& field, bool last = false) {
        record += field;
        record += last ? '"' : '|';
    };
    add(std::to_string(args.gameId));
    add(args.serverHost);
    add(std::to_string(args.roomId));
    // Written as signed, which the parser undoes: 4294967295 goes out as "-1" and wraps back to
    // the same handle.
    add(std::to_string(static_cast<std::int32_t>(args.lobbyWnd)));
    add(std::to_string(args.passOn4));
    add(std::to_string(args.userId));
    add(std::to_string(args.tableNo));
    add(std::to_string(args.chair));
    add(std::to_string(args.lookOn));
    add(std::to_string(args.reentry));
    add(args.title);
    add(std::to_string(args.port));
    add(std::to_string(words.optionsA));
    add(std::to_string(words.optionsB));
    add(std::to_string(words.passOn14), true);
    return record;
}

} // namespace framework
