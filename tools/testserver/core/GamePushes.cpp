/*
 * Builds the byte records that the server sends to clients for plays, passes, shown cards, leave
 * votes and the like. Each builder starts from a zeroed record, sets single words by int index
 * and, where cards are sent, lets one helper write the count and the padded list. The functions
 * keep no state and check no chair or user, so callers pass values that already hold.
 */
#include "tools/testserver/core/GamePushes.h"

#include "tools/testserver/core/GameCodes.h"

#include "rules/Cards.h"
#include "rules/RecordBytes.h"

#include <algorithm>

namespace tools::game {

namespace {

// A record of `size` zero bytes with the words given at their int indexes.
Bytes Record(std::size_t size, std::initializer_list<std::pair<std::size_t, int>> words) {
    // Indexes count ints, not bytes: index 5 is written at byte 20. Words that are not listed stay
    // zero.
    Bytes bytes(size, 0);
    for (const auto& [index, value] : words)
        rules::WriteRecordInt(bytes, 4 * index, value);
    return bytes;
}

// The count at int `countAt` and at most 13 ids after it, -1 padded.
void PutCards(Bytes& bytes, std::size_t countAt, std::span<const int> cards) {
    // A longer list is cut, and the count written is that of the cut list, so the two agree. An
    // empty list gives count 0 and padding only.
    const std::size_t count = std::min(cards.size(), static_cast<std::size_t>(rules::kHandSize));
    rules::WriteRecordInt(bytes, 4 * countAt, static_cast<int>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(rules::kHandSize); ++i)
        rules::WriteRecordInt(bytes, 4 * (countAt + 1 + i), i < count ? cards[i] : rules::kNoCard);
}

// Plays and shown cards share this layout: the count is at byte 80 and the cards start at byte 84.
// With 13 places that makes 34 ints, or 136 bytes.
constexpr std::size_t kTurnCountAt = 20;
constexpr std::size_t kTurnPushSize = 4 * (kTurnCountAt + 1 + rules::kHandSize);

} // namespace

Bytes PlayPush(const TurnPush& turn, std::span<const int> cards) {
    Bytes bytes = Record(kTurnPushSize, {{0, turn.userId},
                                         {1, turn.chair},
                                         {2, turn.nextChair},
                                         {3, turn.freeLead},
                                         {5, turn.cardsLeft},
                                         {16, turn.bySystem ? 1 : 0}});
    PutCards(bytes, kTurnCountAt, cards);
    return bytes;
}

Bytes PassPush(const TurnPush& turn) {
    // The mark for a system move sits at int 6 here but at int 16 in a play, and the number of
    // cards left is not sent with a pass.
    return Record(
        40, {{0, turn.userId}, {1, turn.chair}, {2, turn.nextChair}, {3, turn.freeLead}, {6, turn.bySystem ? 1 : 0}});
}

Bytes ReadyPush(std::int32_t userId, std::int32_t roomId, std::int32_t tableNo, int chair) {
    return Record(32, {{0, userId}, {1, roomId}, {2, tableNo}, {3, chair}});
}

Bytes BankerShownPush(std::int32_t userId, int banker) {
    return Record(16, {{0, userId}, {3, banker}});
}

Bytes ShowCardsPush(int chair, std::span<const int> cards) {
    Bytes bytes = Record(kTurnPushSize, {{1, chair}});
    PutCards(bytes, kTurnCountAt, cards);
    return bytes;
}

Bytes OnlookerCardsPush(int chair, std::span<const int> cards) {
    // A shorter layout than that of shown cards: the count is at int 2 and the cards follow from
    // int 3, 16 ints in all.
    Bytes bytes = Record(4 * (3 + rules::kHandSize), {{1, chair}});
    PutCards(bytes, 2, cards);
    return bytes;
}

Bytes LookRequestPush(std::int32_t onlookerUserId, std::int32_t roomId, std::int32_t tableNo, int chair) {
    return Record(32, {{0, onlookerUserId}, {1, roomId}, {2, tableNo}, {3, chair}});
}

Bytes LookAnswerPush(std::int32_t playerUserId, std::int32_t onlookerUserId, int allowed) {
    return Record(32, {{0, playerUserId}, {4, onlookerUserId}, {5, allowed}});
}

Bytes LeaveRequestPush(std::int32_t requesterUserId, int chair, std::int32_t requestId, std::string_view reasonCp936) {
    // Five ints take up the first 20 bytes and the reason's field follows, 276 bytes in all. At
    // most 255 bytes of text are written, so the field's last byte stays zero.
    Bytes bytes = Record(20 + kLeaveReasonField, {{0, requesterUserId}, {3, chair}, {4, requestId}});
    rules::WriteRecordText(bytes, 20, kLeaveReasonField - 1, reasonCp936.substr(0, kLeaveReasonField - 1));
    return bytes;
}

Bytes LeaveResultPush(std::int32_t answeringUserId, std::int32_t requesterUserId, int agreed) {
    return Record(32, {{0, answeringUserId}, {4, requesterUserId}, {7, agreed}});
}

Bytes PlayerOfflinePush(int chair) {
    return Record(24, {{4, chair}, {5, 1}});
}

Bytes PlayerBackPush(int chair) {
    return Record(16, {{0, chair}});
}

Bytes RejectionReply(std::span<const int> wanted) {
    // The size follows the number of cards wanted: the count is at byte 16 and the cards start at
    // byte 20, so two cards make 28 bytes.
    Bytes bytes(20 + 4 * std::min(wanted.size(), static_cast<std::size_t>(rules::kHandSize)), 0);
    PutCards(bytes, 4, wanted);
    return bytes;
}

Bytes TurnReply(int nextChair, int freeLead) {
    return Record(8, {{0, nextChair}, {1, freeLead}});
}

} // namespace tools::game
