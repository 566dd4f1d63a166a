/*
 * Fixes the byte layout of the records exchanged with the game server. The structs hold only
 * 32-bit words, byte arrays and a header of such words, so no padding arises, and the words match
 * the wire as they lie in memory only on a little-endian machine. The static_asserts stop the
 * build when an edit changes a size or moves a checked field.
 */
#pragma once
// The framework's request codes and the bodies they carry to the game server, with the replies the
// client reads. Little-endian words at fixed offsets; texts in code page 936, NUL-ended in their fields.

#include "framework/core/WireRecord.h"

#include <cstddef>
#include <cstdint>

namespace framework {

inline constexpr std::uint32_t GR_REQ_CHECK_VERSION = 201001;
inline constexpr std::uint32_t GR_REQ_ENTER_GAME = 200110;
inline constexpr std::uint32_t GR_REQ_HEARTBEAT = 201020;
inline constexpr std::uint32_t GR_REQ_LEAVE_TABLE = 201120;
inline constexpr std::uint32_t GR_REQ_LEAVE_RANDOM_TABLE = 201125;
inline constexpr std::uint32_t GR_REQ_GAME_RUNNING = 201130;
inline constexpr std::uint32_t GR_REQ_GAME_DATA = 201140;
inline constexpr std::uint32_t GR_START_GAME = 201160;
inline constexpr std::uint32_t GR_REQ_SEND_VALUE = 201180;
inline constexpr std::uint32_t GR_CALL_PLAYER = 201200;
inline constexpr std::uint32_t GR_CHAT = 201210;

// GR_ACK_OK is 10 while GR_ACK_ENTER_OK is 200500, so a reply has to be matched by value, not by
// range.
inline constexpr std::uint32_t GR_ACK_OK = 10;
inline constexpr std::uint32_t GR_ACK_NOT_FOUND = 1000;
inline constexpr std::uint32_t GR_ACK_EXISTS = 1001;
inline constexpr std::uint32_t GR_ACK_FAILED = 1010;
inline constexpr std::uint32_t GR_ACK_UNSUPPORTED = 10000;
inline constexpr std::uint32_t GR_ACK_ENTER_OK = 200500;
inline constexpr std::uint32_t GR_ACK_AUTH_FAILED = 210008;
inline constexpr std::uint32_t GR_ACK_NOT_READY_TO_WATCH = 210010;
inline constexpr std::uint32_t GR_ACK_NO_LOOKON_SEAT = 210020;
inline constexpr std::uint32_t GR_ACK_GAME_RUNNING = 210030;
inline constexpr std::uint32_t GR_ACK_ENTER_FAILED_A = 210060;
inline constexpr std::uint32_t GR_ACK_ENTER_FAILED_B = 210070;
inline constexpr std::uint32_t GR_ACK_ENTER_FAILED_C = 210078;
inline constexpr std::uint32_t GR_ACK_WAIT_RANDOM = 210085;
inline constexpr std::uint32_t GR_ACK_KEEP_PLAYING = 210086;

// Set by the client itself.
inline constexpr std::uint32_t GR_ERR_TIMEOUT = 1030;
// The client's own codes share one number space with the replies above and must stay distinct from
// them.
inline constexpr std::uint32_t GR_ERR_DISCONNECTED = 1031;

// Holds the 31 characters of a machine id and the NUL.
inline constexpr std::size_t kMachineIdField = 32;

struct RequestHeader {
    std::int32_t userId;
    std::int32_t roomId;
    std::int32_t tableNo;
    std::int32_t chair;
};
static_assert(sizeof(RequestHeader) == 16);

// The game-running, game-data and start requests.
struct TableRequest {
    RequestHeader header;
    std::uint8_t zero[16];
};
static_assert(sizeof(TableRequest) == 32);

// The value takes offset 16, where TableRequest has its zero bytes, so the record grows from 32 to
// 36 bytes.
struct ValueRequest {
    RequestHeader header;
    std::int32_t value;
    std::uint8_t zero[16];
};
static_assert(sizeof(ValueRequest) == 36);

// As long as a RequestHeader, but only the user id is named; the other 12 bytes are filler.
struct HeartbeatRequest {
    std::int32_t userId;
    std::uint8_t zero[12];
};
static_assert(sizeof(HeartbeatRequest) == 16);

// Doesn't open with RequestHeader, because flags and gameId stand between the user and the room.
// The number in a reserved field's name is its offset: lookOn ends at 60, enterFlags at 76 and
// gameInfoValue at 92.
struct EnterGameRecord {
    std::int32_t userId;
    std::int32_t flags;
    std::int32_t gameId;
    std::int32_t roomId;
    std::int32_t tableNo;
    std::int32_t chair;
    char machineId[kMachineIdField];
    std::int32_t lookOn;
    std::uint8_t reserved60[12];
    std::int32_t enterFlags;
    std::uint8_t reserved76[12];
    std::int32_t gameInfoValue;
    std::uint8_t reserved92[16];
};
static_assert(sizeof(EnterGameRecord) == 108);
static_assert(offsetof(EnterGameRecord, machineId) == 24 && offsetof(EnterGameRecord, lookOn) == 56);
static_assert(offsetof(EnterGameRecord, enterFlags) == 72 && offsetof(EnterGameRecord, gameInfoValue) == 88);

// The first four words follow RequestHeader's order. Eight words put machineId at 32, and the zero
// bytes run from 64 to 96.
struct LeaveRecord {
    std::int32_t userId;
    std::int32_t roomId;
    std::int32_t tableNo;
    std::int32_t chair;
    std::int32_t isOther;
    std::int32_t ownTableNo;
    std::int32_t ownChair;
    std::int32_t ownUserId;
    char machineId[kMachineIdField];
    std::uint8_t zero[32];
};
static_assert(sizeof(LeaveRecord) == 96);
static_assert(offsetof(LeaveRecord, machineId) == 32);

struct CallRecord {
    RequestHeader header;
    std::int32_t calledUserId;
    std::int32_t calledChair;
    std::uint8_t zero[16];
};
static_assert(sizeof(CallRecord) == 40);

// Smaller than the 80 bytes of ChatRecord::text, so a text kept to this limit leaves at least 18
// bytes over.
inline constexpr std::size_t kChatTextField = 62; // 61 bytes and the NUL
struct ChatRecord {
    RequestHeader header;
    char machineId[kMachineIdField];
    char text[80];
};
static_assert(sizeof(ChatRecord) == 128);
static_assert(offsetof(ChatRecord, text) == 48);

// A reply may end after the two version words, so `rest` can't be counted on without checking the
// length.
struct VersionReply {
    std::int32_t major;
    std::int32_t minor;
    std::uint8_t rest[20];
};
static_assert(sizeof(VersionReply) == 28);
// A version reply is read when it holds at least the two version words.
inline constexpr std::size_t kVersionReplyMinimum = 8;

} // namespace framework
