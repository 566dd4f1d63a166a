#pragma once
// The records of the game's pushes as the server builds them: little-endian words at the offsets the client
// reads, every other word zero, card lists padded with -1.

#include "tools/testserver/core/ServerSession.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tools::game {

// A chair's play or pass as the others see it; `bySystem` when the server acted for the chair.
struct TurnPush {
    std::int32_t userId = 0;
    int chair = -1;
    int nextChair = -1;
    int freeLead = 0;
    int cardsLeft = 0;
    bool bySystem = false;
};

Bytes PlayPush(const TurnPush& turn, std::span<const int> cards);
Bytes PassPush(const TurnPush& turn);
// The chair that got ready, as the request header names it.
Bytes ReadyPush(std::int32_t userId, std::int32_t roomId, std::int32_t tableNo, int chair);
Bytes BankerShownPush(std::int32_t userId, int banker);
Bytes ShowCardsPush(int chair, std::span<const int> cards);
Bytes OnlookerCardsPush(int chair, std::span<const int> cards);
Bytes LookRequestPush(std::int32_t onlookerUserId, std::int32_t roomId, std::int32_t tableNo, int chair);
Bytes LookAnswerPush(std::int32_t playerUserId, std::int32_t onlookerUserId, int allowed);
// `reasonCp936` goes into its 256-byte field cut to 255 bytes; the client cuts it on a whole character.
Bytes LeaveRequestPush(std::int32_t requesterUserId, int chair, std::int32_t requestId, std::string_view reasonCp936);
Bytes LeaveResultPush(std::int32_t answeringUserId, std::int32_t requesterUserId, int agreed);
Bytes PlayerOfflinePush(int chair);
Bytes PlayerBackPush(int chair);
// The reply to a refused play: the cards the server wants played instead.
Bytes RejectionReply(std::span<const int> wanted);
Bytes TurnReply(int nextChair, int freeLead);

} // namespace tools::game
