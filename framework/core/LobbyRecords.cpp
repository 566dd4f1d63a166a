#include "framework/core/LobbyRecords.h"

#include "platform/core/Cp936.h"

#include <algorithm>
#include <cstring>

namespace framework {

namespace {

// How many records of `size` bytes the sender announced and how many of them are really there, from
// `offset` on. Negative counts announce none.
std::size_t RecordsPresent(ConstBytes bytes, std::size_t offset, std::int32_t announced, std::size_t size) {
    if (announced <= 0 || offset >= bytes.size())
        return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(announced), (bytes.size() - offset) / size);
}

std::vector<PlayerInfo> ReadPlayers(ConstBytes bytes, std::size_t offset, std::size_t count) {
    std::vector<PlayerInfo> players;
    players.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        players.push_back(*ReadRecord<PlayerInfo>(bytes, offset + i * sizeof(PlayerInfo)));
    return players;
}

} // namespace

std::optional<LobbyTablePayload> LobbyTablePayload::Parse(ConstBytes bytes) {
    const auto game = ReadRecord<GameInfo>(bytes);
    const auto table = ReadRecord<TableInfo>(bytes, sizeof(GameInfo));
    if (!game || !table)
        return std::nullopt;

    LobbyTablePayload payload{*game, *table, {}, {}, std::nullopt};
    // Offsets follow the announced counts, as the sender laid the records out; only what is present is
    // read, and only as many as the tables hold.
    const std::size_t players = RecordsPresent(bytes, kHeadSize, table->playerCount, sizeof(PlayerInfo));
    payload.players = ReadPlayers(bytes, kHeadSize, std::min<std::size_t>(players, kChairCount));
    if (players < static_cast<std::size_t>(std::max(table->playerCount, 0)))
        return payload; // cut off inside the players: nothing further is where it should be

    const std::size_t onlookerStart = kHeadSize + players * sizeof(PlayerInfo);
    const std::size_t onlookers = RecordsPresent(bytes, onlookerStart, table->onlookerCount, sizeof(PlayerInfo));
    payload.onlookers = ReadPlayers(bytes, onlookerStart, std::min<std::size_t>(onlookers, kOnlookerCount));
    if (onlookers < static_cast<std::size_t>(std::max(table->onlookerCount, 0)) || game->hasLevelNames == 0)
        return payload;

    const std::size_t listStart = onlookerStart + onlookers * sizeof(PlayerInfo);
    if (listStart < bytes.size()) {
        const std::size_t size = std::min(kLevelListSize, bytes.size() - listStart);
        const char* text = reinterpret_cast<const char*>(bytes.data() + listStart);
        payload.levelList = platform::Cp936ToUtf8(FieldBytes(text, size));
    }
    return payload;
}

std::optional<RandomTableRecord> RandomTableRecord::Parse(ConstBytes bytes) {
    const auto head = ReadRecord<RandomTableHead>(bytes);
    if (!head)
        return std::nullopt;
    RandomTableRecord record;
    record.tableNo = head->tableNo;
    const std::size_t announced = static_cast<std::size_t>(std::max(head->count, 0));
    const std::size_t present = RecordsPresent(bytes, sizeof(RandomTableHead), head->count, sizeof(TableListEntry));
    const std::size_t count = std::min<std::size_t>(present, kChairCount);
    for (std::size_t i = 0; i < count; ++i) {
        record.entries.push_back(
            *ReadRecord<TableListEntry>(bytes, sizeof(RandomTableHead) + i * sizeof(TableListEntry)));
        record.userIds.push_back(head->userIds[i]);
    }
    // The game's block follows the announced entries; a list cut short leaves none.
    const std::size_t blockStart = sizeof(RandomTableHead) + announced * sizeof(TableListEntry);
    if (present == announced && blockStart <= bytes.size())
        record.gameBlock = bytes.subspan(blockStart);
    return record;
}

} // namespace framework
