// Plays that reach the server come from outside: any 64 words. Classification, comparison and validation
// must stay inside their arrays whatever the words are, and the client's 13-entry view of the same cards
// must give the server's answer.

#include "rules/MainTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using rules::PatternRecord;
using rules::PlayList;

// Bytes as signed ids: -1 and the cards are the common values, the rest are strays past either end.
PlayList ListFrom(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    PlayList list = rules::EmptyPlayList();
    for (std::size_t i = 0; i < list.size() && at < size; ++i, ++at)
        list[i] = static_cast<std::int8_t>(data[at]);
    return list;
}

// The server's table in any bout, so that the first-lead rule is reached too.
class FuzzTable : public rules::CMainTable {
public:
    explicit FuzzTable(int bout) { m_boutNumber = bout; }
};

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t at = 2;
    const int bout = data[0] % 3;
    const bool mustBeat = (data[1] & 1) != 0;
    const PlayList play = ListFrom(data, size, at);
    const PlayList last = ListFrom(data, size, at);

    rules::CMainTable table;
    PatternRecord record;
    const int type = table.ClassifyPlay(rules::kPlayListSize, play.data(), record);
    PatternRecord lastRecord;
    const int lastType = table.ClassifyPlay(rules::kPlayListSize, last.data(), lastRecord);
    const int result = table.ComparePatterns(rules::kPlayListSize, play.data(), record, last.data(), lastRecord);
    Check(result >= -2 && result <= 1);

    // The client's list is the first 13 entries; when nothing lies behind them both see the same cards.
    bool onlyFront = true;
    for (std::size_t i = rules::kHandSize; i < play.size(); ++i)
        onlyFront = onlyFront && play[i] == rules::kNoCard;
    if (onlyFront) {
        PatternRecord clientRecord;
        Check(table.ClassifyPlay(rules::kHandSize, play.data(), clientRecord) == type);
        Check(clientRecord.value == record.value);
    }

    // Validation answers 0 or 1 and leaves out either empty or a copy of the play.
    FuzzTable server(bout);
    if (mustBeat) {
        server.RecordPlay(0, last.data(), lastType);
        server.MarkLeadStarted();
    }
    PlayList out{};
    const int count = static_cast<int>(data[1] >> 1) - 32;
    const int valid = server.ValidatePlay(0, play.data(), count, type, out.data());
    Check(valid == 0 || valid == 1);
    Check(valid ? out == play : out == rules::EmptyPlayList());
    if (valid)
        Check(type != rules::PT_NONE && rules::HasNoDuplicates(play.data(), rules::kPlayListSize) == 1);

    // The generic rules with every face wild run the wild-card search on whatever the bytes hold.
    std::array<int, rules::kHistogramSize> wild{};
    int wildCount = 0;
    for (std::size_t i = at; i < size && wildCount < 4; ++i)
        wild[static_cast<std::size_t>(wildCount++)] = data[i] % rules::kCardSlots;
    server.SetWildList(wild.data(), wildCount);
    server.CPatternTable::ClassifyPlay(rules::kPlayListSize, play.data(), record);
    return 0;
}
