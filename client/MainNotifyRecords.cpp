/*
 * Turns raw push bytes into records the table can use without further checks on chairs and card
 * ids. The data is treated as a row of 4-byte words: PushInt reads one, BoundedCardCount and
 * CardsAt read a counted card list, and OneChair serves the pushes that name a single chair. The
 * Parse functions test the length first, then the chairs and cards, and return an empty optional
 * when a test fails. PlayerLeftPush is the exception and always yields a record.
 */
#include "client/MainNotifyRecords.h"

#include <algorithm>

namespace client {

namespace {

bool IsChair(int chair) {
    return chair >= 0 && chair < 3;
}

// Padding (-1) may stand among them; anything else that is no card is no play the server could mean.
bool OnlyCards(const PushedCards& cards) {
    // Only the first count ids are looked at, and an empty list passes.
    return std::all_of(cards.ids.begin(), cards.ids.begin() + cards.count,
                       [](int id) { return id == rules::kNoCard || rules::IsCardId(id); });
}

// The ids follow directly after their count. Slots beyond the count keep the kNoCard they were
// initialised with.
PushedCards CardsAt(framework::ConstBytes data, std::size_t countIndex) {
    PushedCards cards;
    cards.count = BoundedCardCount(data, countIndex);
    for (int i = 0; i < cards.count; ++i)
        cards.ids[static_cast<std::size_t>(i)] = PushInt(data, countIndex + 1 + static_cast<std::size_t>(i));
    return cards;
}

std::optional<ChairPush> OneChair(framework::ConstBytes data, std::size_t chairIndex, std::size_t flagIndex) {
    // The farther of the two words decides the length: words 4 and 5 need 4 * (5 + 1) = 24 bytes.
    const std::size_t need = 4 * (std::max(chairIndex, flagIndex) + 1);
    if (data.size() < need)
        return std::nullopt;
    ChairPush push{PushInt(data, chairIndex), PushInt(data, flagIndex)};
    if (!IsChair(push.chair))
        return std::nullopt;
    return push;
}

} // namespace

std::int32_t PushInt(framework::ConstBytes data, std::size_t index) {
    return framework::ReadRecord<std::int32_t>(data, index * 4).value_or(0);
}

// With the count at word 20, the ids start at byte 84. Data of 92 bytes then carries two ids, so
// an announced 5 becomes 2. A negative count becomes 0, and leftover bytes that make no whole word
// are ignored.
int BoundedCardCount(framework::ConstBytes data, std::size_t countIndex) {
    const std::size_t firstCard = 4 * (countIndex + 1);
    const std::size_t carried = data.size() > firstCard ? (data.size() - firstCard) / 4 : 0;
    const std::int32_t announced = PushInt(data, countIndex);
    return static_cast<int>(std::clamp<std::int64_t>(
        announced, 0, std::min<std::int64_t>(rules::kHandSize, static_cast<std::int64_t>(carried))));
}

std::optional<ReadyPush> ReadyPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    ReadyPush push{PushInt(data, 0), PushInt(data, 3)};
    if (!IsChair(push.chair))
        return std::nullopt;
    return push;
}

std::optional<PlayCardsPush> PlayCardsPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    PlayCardsPush push;
    push.chair = PushInt(data, 1);
    push.nextChair = PushInt(data, 2);
    push.freeLead = PushInt(data, 3) != 0 ? 1 : 0;
    // An odd number of remaining cards is pulled into range, whereas a bad chair or card id costs
    // the whole push.
    push.cardsLeft = std::clamp(PushInt(data, 5), 0, rules::kHandSize);
    push.bySystem = PushInt(data, 16) == 1;
    push.cards = CardsAt(data, 20);
    if (!IsChair(push.chair) || !IsChair(push.nextChair) || !OnlyCards(push.cards))
        return std::nullopt;
    return push;
}

std::optional<ShowCardsPush> ShowCardsPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    ShowCardsPush push{PushInt(data, 1), CardsAt(data, 20)};
    if (!IsChair(push.chair) || !OnlyCards(push.cards))
        return std::nullopt;
    return push;
}

std::optional<OnlookerCardsPush> OnlookerCardsPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    OnlookerCardsPush push{PushInt(data, 1), CardsAt(data, 2)};
    // CardsAt has already cut the count to what is possible, so a difference from the announced
    // word reveals a bad count. Announcing 5 with only 3 ids present gives 3 and drops the push,
    // while PlayCardsPush would go on with the 3.
    if (!IsChair(push.chair) || push.cards.count != PushInt(data, 2) || !OnlyCards(push.cards))
        return std::nullopt;
    return push;
}

std::optional<PassPush> PassPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    PassPush push;
    push.chair = PushInt(data, 1);
    push.nextChair = PushInt(data, 2);
    push.freeLead = PushInt(data, 3) != 0 ? 1 : 0;
    push.bySystem = PushInt(data, 6) == 1;
    if (!IsChair(push.chair) || !IsChair(push.nextChair))
        return std::nullopt;
    return push;
}

std::optional<LookAnswerPush> LookAnswerPush::Parse(framework::ConstBytes data) {
    if (data.size() < kMinBytes)
        return std::nullopt;
    // These are user ids, not chairs, so no range applies and only short data can fail.
    return LookAnswerPush{PushInt(data, 0), PushInt(data, 4), PushInt(data, 5) != 0};
}

std::optional<ChairPush> ChairPush::ParseOffline(framework::ConstBytes data) {
    return OneChair(data, 4, 5);
}

std::optional<ChairPush> ChairPush::ParseBack(framework::ConstBytes data) {
    // One word serves as both chair and flag, so the flag tells nothing more here; the same goes
    // for the banker.
    return OneChair(data, 0, 0);
}

std::optional<ChairPush> ChairPush::ParseBanker(framework::ConstBytes data) {
    return OneChair(data, 3, 3);
}

PlayerLeftPush PlayerLeftPush::Parse(framework::ConstBytes data) {
    PlayerLeftPush push;
    push.chair = PushInt(data, 1);
    push.forced = PushInt(data, 2) != 0;
    push.scoreChange = PushInt(data, 5);
    push.silverChange = PushInt(data, 6);
    return push;
}

} // namespace client
