#pragma once
// Byte offsets of the game result's words that the table model reads back after filling them (applying a
// result, replaying a stored one, reports). Eight-entry columns hold one int per chair.

#include <cstddef>

namespace rules::res {

constexpr std::size_t kEndCode = 0;
constexpr std::size_t kFlags = 4;
constexpr std::size_t kChairCount = 8;
constexpr std::size_t kBoutNumber = 12;
constexpr std::size_t kBanker = 16;
constexpr std::size_t kSides = 20;
constexpr std::size_t kWinning = 52;
constexpr std::size_t kPoints = 88;
constexpr std::size_t kStakeMultiples = 120;
constexpr std::size_t kBaseScore = 152;
constexpr std::size_t kBaseDeposit = 156;
constexpr std::size_t kScoreBefore = 160;
constexpr std::size_t kDepositBefore = 192;
constexpr std::size_t kScoreBase = 224;
constexpr std::size_t kDepositBase = 256;
constexpr std::size_t kScoreChange = 288;
constexpr std::size_t kDepositChange = 320;
constexpr std::size_t kFee = 352;
constexpr std::size_t kLevelAfter = 384;
constexpr std::size_t kTitles = 416;
constexpr std::size_t kDepositBaseAgain = 544;
constexpr std::size_t kTableLayerSize = 560;
constexpr std::size_t kBoutsAdded = 560;
constexpr std::size_t kCardLayerSize = 580;
constexpr std::size_t kFirstFinisher = 580;
constexpr std::size_t kLastHolder = 584;
constexpr std::size_t kPatternLayerSize = 604;

} // namespace rules::res
