// The lobby's table data and the server's random-table lists arrive from outside: whatever their counts,
// chairs and lengths say, loading them must stay within the bytes and within the tables.
#include "framework/core/LobbyRecords.h"
#include "framework/core/PlayerTables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const framework::ConstBytes bytes(data, size);

    framework::CPlayerTables tables;
    const framework::OwnSeat own{size > 0 ? data[0] : 0, size > 1 ? data[1] % 10 - 1 : 0, 0};
    const bool accepted = tables.LoadTableData(bytes, own);
    if (accepted && tables.FindPlayer(own.userId) == nullptr)
        std::abort();
    for (int i = -1; i <= 64; ++i) {
        (void)tables.GetChairDisplayName(i);
        (void)tables.GetLevelName(i);
    }

    if (const auto record = framework::RandomTableRecord::Parse(bytes)) {
        if (record->entries.size() > 8 || record->userIds.size() != record->entries.size())
            std::abort();
        if (!record->gameBlock.empty() &&
            (record->gameBlock.data() < data || record->gameBlock.data() + record->gameBlock.size() > data + size))
            std::abort();
        std::int32_t chair = -1;
        std::int32_t table = -1;
        tables.LoadTablePlayers(*record, own.userId, chair, table);
        if (chair < -1 || chair >= 8)
            std::abort();
    }
    return 0;
}
