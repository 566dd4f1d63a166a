#pragma once
// The game's side of the protocol as the server speaks it: its request, reply and push codes and the
// offsets of the records it reads and builds. The client keeps its own copy of these numbers; the tests of
// both sides meet on the wire.

#include <cstddef>
#include <cstdint>

namespace tools::game {

// Requests.
inline constexpr std::uint32_t kGameData = 201140;
inline constexpr std::uint32_t kStartGame = 201160; // also the push that a chair got ready
inline constexpr std::uint32_t kLookCards = 221050; // also the push that an onlooker asks
inline constexpr std::uint32_t kLookPermit = 221052;
inline constexpr std::uint32_t kPlayCards = 221080;
inline constexpr std::uint32_t kPass = 223000;
inline constexpr std::uint32_t kLeave = 401002;
inline constexpr std::uint32_t kLeaveReply = 401004;
inline constexpr std::uint32_t kOfflineTimeout = 401080;
inline constexpr std::uint32_t kBankerChoice = 401110;
inline constexpr std::uint32_t kOwnCards = 401130;
// The framework's table talk, passed on to the others at the table.
inline constexpr std::uint32_t kCallPlayer = 201200;
inline constexpr std::uint32_t kChat = 201210;

// Replies.
inline constexpr std::uint32_t kAckOk = 10;
inline constexpr std::uint32_t kAckFailed = 1010;
inline constexpr std::uint32_t kAckEnterOk = 200500;
inline constexpr std::uint32_t kAckEnterFailed = 210070;
inline constexpr std::uint32_t kAckNoLookOnSeat = 210020;
inline constexpr std::uint32_t kAckPlayRejected = 221100;

// Pushes.
inline constexpr std::uint32_t kNtfGameStart = 211040;
inline constexpr std::uint32_t kNtfGameOver = 211080;
inline constexpr std::uint32_t kNtfLookCardsAnswer = 221160;
inline constexpr std::uint32_t kNtfPlayCards = 221170;
inline constexpr std::uint32_t kNtfShowCards = 221175;
inline constexpr std::uint32_t kNtfOnlookerCards = 221200;
inline constexpr std::uint32_t kNtfPass = 223100;
inline constexpr std::uint32_t kNtfLeaveRequest = 401003;
inline constexpr std::uint32_t kNtfLeaveResult = 401005;
inline constexpr std::uint32_t kNtfQuitTable = 401006;
inline constexpr std::uint32_t kNtfPlayerOffline = 401070;
inline constexpr std::uint32_t kNtfPlayerBack = 401100;
inline constexpr std::uint32_t kNtfBankerShown = 401120;

// The action record of plays, passes and the offline time-out.
namespace action {
inline constexpr std::size_t kUserId = 0;
inline constexpr std::size_t kChair = 12;
inline constexpr std::size_t kForOther = 16;
inline constexpr std::size_t kOwnChair = 24;
inline constexpr std::size_t kOwnUserId = 28;
inline constexpr std::size_t kShortSize = 96;
inline constexpr std::size_t kCount = 100;
inline constexpr std::size_t kCards = 104;
} // namespace action

// The enter record.
namespace enter {
inline constexpr std::size_t kUserId = 0;
inline constexpr std::size_t kTableNo = 16;
inline constexpr std::size_t kChair = 20;
inline constexpr std::size_t kLookOn = 56;
inline constexpr std::size_t kSize = 108;
} // namespace enter

// Banker choices, as the server reads them.
inline constexpr std::int32_t kChoiceStayHidden = 0;
inline constexpr std::int32_t kChoiceLayOpen = 1; // the banker plays with the cards open, for four times the stake
inline constexpr std::int32_t kChoiceShowBanker = 2;

// Leave answers.
inline constexpr std::int32_t kLeaveRefused = 0;
inline constexpr std::int32_t kLeaveAgreed = 1;
inline constexpr std::int32_t kLeaveReceived = 2;

inline constexpr std::size_t kLeaveReasonField = 256;

} // namespace tools::game
