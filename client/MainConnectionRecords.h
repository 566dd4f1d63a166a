#pragma once
// The game's own request and reply codes and the bodies it sends to the game server. Little-endian words
// at fixed offsets; every byte not named is zero. The server reads these offsets, so each one is pinned.

#include "framework/RequestRecords.h"
#include "rules/Cards.h"

#include <cstddef>
#include <cstdint>

namespace client {

using framework::GR_ACK_OK;
using framework::GR_REQ_GAME_DATA;
using framework::GR_START_GAME;

inline constexpr std::uint32_t GR_LOOK_CARDS = 221050;
inline constexpr std::uint32_t GR_REQ_LOOK_PERMIT = 221052;
inline constexpr std::uint32_t GR_REQ_PLAY_CARDS = 221080;
inline constexpr std::uint32_t GR_ACK_PLAY_REJECTED = 221100;
inline constexpr std::uint32_t GR_REQ_PASS = 223000;
inline constexpr std::uint32_t GR_REQ_LEAVE = 401002;
inline constexpr std::uint32_t GR_REQ_LEAVE_REPLY = 401004;
inline constexpr std::uint32_t GR_REQ_OFFLINE_TIMEOUT = 401080;
inline constexpr std::uint32_t GR_REQ_BANKER_CHOICE = 401110;
inline constexpr std::uint32_t GR_REQ_OWN_CARDS = 401130;

// Answers to another player's leave request.
inline constexpr std::int32_t kLeaveAnswerRefuse = 0;
inline constexpr std::int32_t kLeaveAnswerAgree = 1;
inline constexpr std::int32_t kLeaveAnswerReceived = 2;

// The body of a play, a pass and the offline time-out. A pass and the time-out send the first
// kActionShortSize bytes; a play sends kActionCardsAt + 4 bytes per card.
struct ActionRecord {
    std::int32_t userId; // of the acting chair
    std::int32_t roomId;
    std::int32_t tableNo;
    std::int32_t chair; // the acting chair
    std::int32_t forOther; // 1 when this client acts for another chair
    std::int32_t ownTableNo;
    std::int32_t ownChair;
    std::int32_t ownUserId;
    char machineId[framework::kMachineIdField];
    std::uint8_t zero64[16];
    std::int32_t patternType; // 0 when no cards are played
    std::uint8_t zero84[16]; // the short form ends at 96, inside these
    std::int32_t cardCount;
    std::int32_t cards[rules::kHandSize];
};
static_assert(sizeof(ActionRecord) == 104 + 4 * rules::kHandSize);
static_assert(offsetof(ActionRecord, forOther) == 16 && offsetof(ActionRecord, ownTableNo) == 20 &&
              offsetof(ActionRecord, ownChair) == 24 && offsetof(ActionRecord, ownUserId) == 28 &&
              offsetof(ActionRecord, machineId) == 32 && offsetof(ActionRecord, patternType) == 80 &&
              offsetof(ActionRecord, cardCount) == 100 && offsetof(ActionRecord, cards) == 104);
inline constexpr std::size_t kActionShortSize = 96;
inline constexpr std::size_t kActionCardsAt = offsetof(ActionRecord, cards);

struct LookPermitRecord {
    framework::RequestHeader header;
    std::int32_t onlookerUserId;
    std::int32_t allow; // 1 allow, 0 forbid
    std::uint8_t zero[16];
};
static_assert(sizeof(LookPermitRecord) == 40);

inline constexpr std::size_t kLeaveReasonField = 256;
struct LeaveRequestRecord {
    framework::RequestHeader header;
    std::int32_t zero16;
    char reason[kLeaveReasonField];
};
static_assert(sizeof(LeaveRequestRecord) == 276 && offsetof(LeaveRequestRecord, reason) == 20);

struct LeaveReplyRecord {
    framework::RequestHeader header;
    std::int32_t requesterUserId;
    std::int32_t requesterChair; // -1 when the requester is not at the table
    std::int32_t requestId; // as the leave-request push gave it
    std::int32_t answer; // kLeaveAnswer…
    std::uint8_t zero[16];
};
static_assert(sizeof(LeaveReplyRecord) == 48);

// The banker choice and the request for the own cards: the header and one word.
struct HeaderWordRecord {
    framework::RequestHeader header;
    std::int32_t value;
};
static_assert(sizeof(HeaderWordRecord) == 20);

// What the client reads of the replies.
struct TurnReply {
    std::int32_t nextChair;
    std::int32_t freeLead; // 1 when that chair leads freely
};
static_assert(sizeof(TurnReply) == 8);

inline constexpr std::size_t kRejectedCountAt = 16;
inline constexpr std::size_t kRejectedCardsAt = 20;

} // namespace client
