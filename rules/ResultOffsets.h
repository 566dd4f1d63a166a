/*
 * Names byte offsets into GameResult for code that handles a result as raw bytes, in the form that
 * the offset arguments of ReadRecordInt and WriteRecordInt take. Each value comes from offsetof,
 * so moving a field in the struct moves its constant at the next build. For a per-chair column the
 * constant marks chair 0, and chair c lies 4 * c bytes further: chair 3 is at +12.
 */
#pragma once
// Byte offsets of the game result's words that the table model writes and reads back (applying a result,
// replaying a stored one, reports). Eight-entry columns hold one int per chair.

#include "rules/GameRecords.h"

#include <cstddef>

namespace rules::res {

constexpr std::size_t kEndCode = offsetof(GameResult, endCode);
constexpr std::size_t kFlags = offsetof(GameResult, flags);
constexpr std::size_t kChairCount = offsetof(GameResult, chairCount);
constexpr std::size_t kBoutNumber = offsetof(GameResult, bout);
constexpr std::size_t kBanker = offsetof(GameResult, banker);
constexpr std::size_t kSides = offsetof(GameResult, sides);
constexpr std::size_t kWinning = offsetof(GameResult, winning);
constexpr std::size_t kPoints = offsetof(GameResult, points);
constexpr std::size_t kStakeMultiples = offsetof(GameResult, stakeMultiples);
constexpr std::size_t kBaseScore = offsetof(GameResult, baseScore);
constexpr std::size_t kBaseDeposit = offsetof(GameResult, baseDeposit);
constexpr std::size_t kScoreBefore = offsetof(GameResult, scoreBefore);
constexpr std::size_t kDepositBefore = offsetof(GameResult, depositBefore);
constexpr std::size_t kScoreBase = offsetof(GameResult, scoreBase);
// A different word from kBaseDeposit above: this one is the field depositBase, that one
// baseDeposit.
constexpr std::size_t kDepositBase = offsetof(GameResult, depositBase);
constexpr std::size_t kScoreChange = offsetof(GameResult, scoreChange);
constexpr std::size_t kDepositChange = offsetof(GameResult, depositChange);
constexpr std::size_t kFee = offsetof(GameResult, fee);
constexpr std::size_t kLevelAfter = offsetof(GameResult, levelAfter);
constexpr std::size_t kTitles = offsetof(GameResult, levelTitles);
// Belongs to baseDepositAgain, so despite its word order it pairs with kBaseDeposit and not with
// kDepositBase.
constexpr std::size_t kDepositBaseAgain = offsetof(GameResult, baseDepositAgain);
constexpr std::size_t kBoutsAdded = offsetof(GameResult, boutsAdded);
// CPatternTable::FillGameResult fills this word from the first entry of the finishing order.
constexpr std::size_t kFirstFinisher = offsetof(GameResult, firstFinisher);
constexpr std::size_t kHeldCards = offsetof(GameResult, heldCards);
constexpr std::size_t kMultiplier = offsetof(GameResult, multiplier);
constexpr std::size_t kBoutScores = offsetof(GameResult, boutScores);
constexpr std::size_t kRunningTotals = offsetof(GameResult, runningTotals);

} // namespace rules::res
