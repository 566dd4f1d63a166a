#pragma once
// The flat records that the server fills from its table and sends: the game start, the game-table record,
// the game result and the generic snapshot. They have no header and no version: the offsets are the
// format, so every one of them is pinned below. Each is a run of little-endian 32-bit words (the level
// titles apart), read and written whole through ReadRecord and WriteRecord.

#include "rules/Cards.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace rules {

constexpr int kRecordChairs = 3; // this game's per-chair groups
constexpr int kTitleBytes = 16;

struct GameStartRecord {
    std::int32_t bout;
    std::int32_t baseDeposit;
    std::int32_t baseScore;
    std::int32_t currentChair;
    std::int32_t banker;
    std::int32_t dealChair;
    std::int32_t firstPlayer;
    std::int32_t turnSeconds;
    std::int32_t timeoutsTolerated;
    std::int32_t autoTurnSeconds;
    std::int32_t anyChairBit16384;
    std::int32_t hand[kHandSize]; // the receiving chair's cards as dealt, -1 when hidden
};
static_assert(sizeof(GameStartRecord) == 96);
static_assert(offsetof(GameStartRecord, bout) == 0 && offsetof(GameStartRecord, baseDeposit) == 4 &&
              offsetof(GameStartRecord, baseScore) == 8 && offsetof(GameStartRecord, currentChair) == 12 &&
              offsetof(GameStartRecord, banker) == 16 && offsetof(GameStartRecord, dealChair) == 20 &&
              offsetof(GameStartRecord, firstPlayer) == 24 && offsetof(GameStartRecord, turnSeconds) == 28 &&
              offsetof(GameStartRecord, timeoutsTolerated) == 32 && offsetof(GameStartRecord, autoTurnSeconds) == 36 &&
              offsetof(GameStartRecord, anyChairBit16384) == 40 && offsetof(GameStartRecord, hand) == 44);

// The game-table record: what a client entering a running game, or resynchronising, needs to know.
struct GameData {
    std::int32_t bout;
    std::int32_t baseDeposit;
    std::int32_t baseScore;
    std::int32_t currentChair;
    std::int32_t stateBits;
    std::int32_t dealChair;
    std::int32_t firstPlayer;
    std::int32_t banker;
    std::int32_t turnSeconds;
    std::int32_t timeoutsTolerated;
    std::int32_t autoTurnSeconds;
    std::int32_t anyChairBit16384;
    std::int32_t playCounter;
    std::int32_t lastPlayer; // -1 when the lead is free
    std::int32_t lastType;
    std::int32_t lastPlay[kHandSize]; // only the first 13 ids of the last play
    std::int32_t heldCounts[kRecordChairs];
    std::int32_t ownCards[kHandSize]; // -1 when hidden
    std::int32_t word176; // -1 after a reset; the server's
    std::int32_t word180; // -1 after a reset; the server's
    std::int32_t chairGroups[kRecordChairs][4]; // {chair, -1, -1, 0} after a reset
    std::int32_t chairWord; // the receiving chair's, 2 after a reset
    std::int32_t bankerCardSeen;
    std::int32_t boutScores[kRecordChairs];
    std::int32_t runningTotals[kRecordChairs];
};
static_assert(sizeof(GameData) == 264);
static_assert(offsetof(GameData, bout) == 0 && offsetof(GameData, baseDeposit) == 4 &&
              offsetof(GameData, baseScore) == 8 && offsetof(GameData, currentChair) == 12 &&
              offsetof(GameData, stateBits) == 16 && offsetof(GameData, dealChair) == 20 &&
              offsetof(GameData, firstPlayer) == 24 && offsetof(GameData, banker) == 28 &&
              offsetof(GameData, turnSeconds) == 32 && offsetof(GameData, timeoutsTolerated) == 36 &&
              offsetof(GameData, autoTurnSeconds) == 40 && offsetof(GameData, anyChairBit16384) == 44 &&
              offsetof(GameData, playCounter) == 48 && offsetof(GameData, lastPlayer) == 52 &&
              offsetof(GameData, lastType) == 56 && offsetof(GameData, lastPlay) == 60 &&
              offsetof(GameData, heldCounts) == 112 && offsetof(GameData, ownCards) == 124 &&
              offsetof(GameData, word176) == 176 && offsetof(GameData, word180) == 180 &&
              offsetof(GameData, chairGroups) == 184 && offsetof(GameData, chairWord) == 232 &&
              offsetof(GameData, bankerCardSeen) == 236 && offsetof(GameData, boutScores) == 240 &&
              offsetof(GameData, runningTotals) == 252);

// The game result, built up by the four layers of the table: the table layer's part ends at 560, the card
// layer's at 580, the pattern layer's at 604, this game's at 804.
struct GameResult {
    // Table layer.
    std::int32_t endCode; // the client also tests bit 24
    std::int32_t flags; // this game: 1 when the game goes on with a further bout, 2 when it ends
    std::int32_t chairCount;
    std::int32_t bout;
    std::int32_t banker;
    std::int32_t sides[8];
    std::int32_t winning;
    std::int32_t unused56[8];
    std::int32_t points[8];
    std::int32_t stakeMultiples[8];
    std::int32_t baseScore;
    std::int32_t baseDeposit;
    std::int32_t scoreBefore[8];
    std::int32_t depositBefore[8];
    std::int32_t scoreBase[8];
    std::int32_t depositBase[8];
    std::int32_t scoreChange[8];
    std::int32_t depositChange[8];
    std::int32_t fee[8];
    std::int32_t levelAfter[8];
    char levelTitles[8][kTitleBytes]; // zero-terminated, code page 936
    std::int32_t baseDepositAgain;
    std::int32_t unused548[3];
    // Card layer.
    std::int32_t boutsAdded;
    std::int32_t unused564[4];
    // Pattern layer.
    std::int32_t firstFinisher;
    std::int32_t lastHolder; // -1 until all chairs but one have finished
    std::int32_t unused588[4];
    // This game.
    std::int32_t heldCards[kRecordChairs][kHandSize];
    std::int32_t multiplier; // 1, 2 or 4: the kind of the result
    std::int32_t boutScores[kRecordChairs];
    std::int32_t runningTotals[kRecordChairs];
    std::int32_t unused788[4];
};
static_assert(sizeof(GameResult) == 804);
static_assert(offsetof(GameResult, endCode) == 0 && offsetof(GameResult, flags) == 4 &&
              offsetof(GameResult, chairCount) == 8 && offsetof(GameResult, bout) == 12 &&
              offsetof(GameResult, banker) == 16 && offsetof(GameResult, sides) == 20 &&
              offsetof(GameResult, winning) == 52 && offsetof(GameResult, unused56) == 56 &&
              offsetof(GameResult, points) == 88 && offsetof(GameResult, stakeMultiples) == 120 &&
              offsetof(GameResult, baseScore) == 152 && offsetof(GameResult, baseDeposit) == 156 &&
              offsetof(GameResult, scoreBefore) == 160 && offsetof(GameResult, depositBefore) == 192 &&
              offsetof(GameResult, scoreBase) == 224 && offsetof(GameResult, depositBase) == 256 &&
              offsetof(GameResult, scoreChange) == 288 && offsetof(GameResult, depositChange) == 320 &&
              offsetof(GameResult, fee) == 352 && offsetof(GameResult, levelAfter) == 384 &&
              offsetof(GameResult, levelTitles) == 416 && offsetof(GameResult, baseDepositAgain) == 544 &&
              offsetof(GameResult, unused548) == 548);
static_assert(offsetof(GameResult, boutsAdded) == 560 && offsetof(GameResult, unused564) == 564 &&
              offsetof(GameResult, firstFinisher) == 580 && offsetof(GameResult, lastHolder) == 584 &&
              offsetof(GameResult, unused588) == 588 && offsetof(GameResult, heldCards) == 604 &&
              offsetof(GameResult, multiplier) == 760 && offsetof(GameResult, boutScores) == 764 &&
              offsetof(GameResult, runningTotals) == 776 && offsetof(GameResult, unused788) == 788);

// Where each layer's part of the result ends.
constexpr int kTableLayerResultSize = offsetof(GameResult, boutsAdded);
constexpr int kCardLayerResultSize = offsetof(GameResult, firstFinisher);
constexpr int kPatternLayerResultSize = offsetof(GameResult, heldCards);
constexpr int kGameResultSize = sizeof(GameResult);
static_assert(kTableLayerResultSize == 560 && kCardLayerResultSize == 580 && kPatternLayerResultSize == 604);

// The generic table snapshot. This client never reads it; the server's games that do, read these offsets.
struct TableSnapshot {
    // Table layer.
    std::int32_t roomValue;
    std::int32_t levelUnit;
    std::int32_t chairCount;
    std::int32_t options;
    std::int32_t counterLimit;
    std::int32_t clearedA[8];
    std::int32_t stateWords[8];
    std::int32_t allBit2;
    std::int32_t allBit4;
    std::int32_t allBit16384;
    std::int32_t startParams[5];
    std::int32_t unused116;
    std::int32_t boutCount;
    std::int32_t bout;
    std::int32_t banker;
    std::int32_t sides[8];
    std::int32_t dice[4];
    std::int32_t stateBits;
    std::int32_t currentChair;
    std::int32_t usedMs[8];
    std::int32_t clearedB[8];
    std::int32_t clearedC[8];
    std::int32_t chairFlags[8];
    std::int32_t baseScore;
    std::int32_t baseDeposit;
    std::int32_t endCode;
    std::int32_t points[8];
    std::int32_t stakeMultiples[8];
    std::int32_t counters[8];
    std::int32_t turnElapsedMs;
    std::int32_t lastResultFlags;
    std::int32_t anyStatusBit1;
    std::int32_t unused436[2];
    // Card layer.
    std::int32_t totalCards;
    std::int32_t decks;
    std::int32_t cardsPerChair;
    std::int32_t bottomCards;
    std::int32_t cardSlots;
    std::int32_t slotsPerSuit;
    std::int32_t faceSlots;
    std::int32_t minRun[16];
    std::int32_t turnSeconds;
    std::int32_t timeoutsTolerated;
    std::int32_t autoTurnSeconds;
    std::int32_t highestBid;
    std::int32_t lowestBid;
    std::int32_t defaultBid;
    std::int32_t dealChair;
    std::int32_t firstPlayer;
    std::int32_t bottom[32]; // only for the banker, else -1
    std::int32_t chairCards[8][kPlayListSize]; // -1 except the receiving chair's own cards
    std::int32_t bidCount;
    std::int32_t bids[32][7]; // {chair, pass flag, bid, four spare words}
    std::int32_t currentBid;
    std::int32_t dealStart;
    std::int32_t turnedIndex;
    std::int32_t turnedCard;
    std::int32_t pointPot;
    std::uint8_t chairTables[2048 + 32];
    std::int32_t playCounter;
    std::int32_t unused5748[4];
    // Pattern layer.
    std::int32_t lastPlayer;
    std::int32_t lastType;
    std::int32_t lastPlay[kPlayListSize];
    std::int32_t finishOrder[8];
    std::int32_t finishedCount;
    std::int32_t unused6064[4];
};
static_assert(sizeof(TableSnapshot) == 6080);
static_assert(offsetof(TableSnapshot, roomValue) == 0 && offsetof(TableSnapshot, levelUnit) == 4 &&
              offsetof(TableSnapshot, chairCount) == 8 && offsetof(TableSnapshot, options) == 12 &&
              offsetof(TableSnapshot, counterLimit) == 16 && offsetof(TableSnapshot, clearedA) == 20 &&
              offsetof(TableSnapshot, stateWords) == 52 && offsetof(TableSnapshot, allBit2) == 84 &&
              offsetof(TableSnapshot, allBit4) == 88 && offsetof(TableSnapshot, allBit16384) == 92 &&
              offsetof(TableSnapshot, startParams) == 96 && offsetof(TableSnapshot, boutCount) == 120 &&
              offsetof(TableSnapshot, bout) == 124 && offsetof(TableSnapshot, banker) == 128 &&
              offsetof(TableSnapshot, sides) == 132 && offsetof(TableSnapshot, dice) == 164 &&
              offsetof(TableSnapshot, stateBits) == 180 && offsetof(TableSnapshot, currentChair) == 184 &&
              offsetof(TableSnapshot, usedMs) == 188 && offsetof(TableSnapshot, clearedB) == 220 &&
              offsetof(TableSnapshot, clearedC) == 252 && offsetof(TableSnapshot, chairFlags) == 284 &&
              offsetof(TableSnapshot, baseScore) == 316 && offsetof(TableSnapshot, baseDeposit) == 320 &&
              offsetof(TableSnapshot, endCode) == 324 && offsetof(TableSnapshot, points) == 328 &&
              offsetof(TableSnapshot, stakeMultiples) == 360 && offsetof(TableSnapshot, counters) == 392 &&
              offsetof(TableSnapshot, turnElapsedMs) == 424 && offsetof(TableSnapshot, lastResultFlags) == 428 &&
              offsetof(TableSnapshot, anyStatusBit1) == 432 && offsetof(TableSnapshot, unused436) == 436);
static_assert(offsetof(TableSnapshot, totalCards) == 444 && offsetof(TableSnapshot, decks) == 448 &&
              offsetof(TableSnapshot, cardsPerChair) == 452 && offsetof(TableSnapshot, bottomCards) == 456 &&
              offsetof(TableSnapshot, cardSlots) == 460 && offsetof(TableSnapshot, slotsPerSuit) == 464 &&
              offsetof(TableSnapshot, faceSlots) == 468 && offsetof(TableSnapshot, minRun) == 472 &&
              offsetof(TableSnapshot, turnSeconds) == 536 && offsetof(TableSnapshot, timeoutsTolerated) == 540 &&
              offsetof(TableSnapshot, autoTurnSeconds) == 544 && offsetof(TableSnapshot, highestBid) == 548 &&
              offsetof(TableSnapshot, lowestBid) == 552 && offsetof(TableSnapshot, defaultBid) == 556 &&
              offsetof(TableSnapshot, dealChair) == 560 && offsetof(TableSnapshot, firstPlayer) == 564 &&
              offsetof(TableSnapshot, bottom) == 568 && offsetof(TableSnapshot, chairCards) == 696 &&
              offsetof(TableSnapshot, bidCount) == 2744 && offsetof(TableSnapshot, bids) == 2748 &&
              offsetof(TableSnapshot, currentBid) == 3644 && offsetof(TableSnapshot, dealStart) == 3648 &&
              offsetof(TableSnapshot, turnedIndex) == 3652 && offsetof(TableSnapshot, turnedCard) == 3656 &&
              offsetof(TableSnapshot, pointPot) == 3660 && offsetof(TableSnapshot, chairTables) == 3664 &&
              offsetof(TableSnapshot, playCounter) == 5744 && offsetof(TableSnapshot, unused5748) == 5748);
static_assert(offsetof(TableSnapshot, lastPlayer) == 5764 && offsetof(TableSnapshot, lastType) == 5768 &&
              offsetof(TableSnapshot, lastPlay) == 5772 && offsetof(TableSnapshot, finishOrder) == 6028 &&
              offsetof(TableSnapshot, finishedCount) == 6060 && offsetof(TableSnapshot, unused6064) == 6064);

constexpr int kTableLayerSnapshotSize = offsetof(TableSnapshot, totalCards);
constexpr int kCardLayerSnapshotSize = offsetof(TableSnapshot, lastPlayer);
constexpr int kSnapshotSize = sizeof(TableSnapshot);
static_assert(kTableLayerSnapshotSize == 444 && kCardLayerSnapshotSize == 5764);

// The words sit in the records as the host lays them out; the records are little-endian, and so must be
// the host, or every record would need converting word by word.
static_assert(std::endian::native == std::endian::little, "records are read and written in host order");

template <typename Record>
concept GameRecord = std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>;

// False, and the record left as it was, when the bytes are too few: a short record is dropped whole.
template <GameRecord Record>
bool ReadRecord(std::span<const std::uint8_t> bytes, Record& out) {
    if (bytes.size() < sizeof(Record))
        return false;
    std::memcpy(&out, bytes.data(), sizeof(Record));
    return true;
}

template <GameRecord Record>
bool WriteRecord(const Record& record, std::span<std::uint8_t> bytes) {
    if (bytes.size() < sizeof(Record))
        return false;
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return true;
}

} // namespace rules
