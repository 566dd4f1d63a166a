#pragma once
// The game's pushes as the table sees them. Each push is read into its record only when the data holds
// every word the record takes; chairs outside the table and card ids that are no cards drop the push, and
// card counts never promise more cards than a hand holds or than the data carries. The table code then works on whole, valid records.

#include "framework/core/WireRecord.h"
#include "rules/Cards.h"

#include <cstdint>
#include <optional>

namespace client {

inline constexpr std::uint32_t GR_NTF_GAME_START = 211040;
inline constexpr std::uint32_t GR_NTF_GAME_OVER = 211080;
inline constexpr std::uint32_t GR_NTF_IGNORED = 211090;
inline constexpr std::uint32_t GR_NTF_LOOK_CARDS_ANSWER = 221160;
inline constexpr std::uint32_t GR_NTF_PLAY_CARDS = 221170;
inline constexpr std::uint32_t GR_NTF_SHOW_CARDS = 221175;
inline constexpr std::uint32_t GR_NTF_ONLOOKER_CARDS = 221200;
inline constexpr std::uint32_t GR_NTF_PASS = 223100;
inline constexpr std::uint32_t GR_NTF_LEAVE_REQUEST = 401003;
inline constexpr std::uint32_t GR_NTF_LEAVE_RESULT = 401005;
inline constexpr std::uint32_t GR_NTF_QUIT_TABLE = 401006;
inline constexpr std::uint32_t GR_NTF_PLAYER_OFFLINE = 401070;
inline constexpr std::uint32_t GR_NTF_PLAYER_BACK = 401100;
inline constexpr std::uint32_t GR_NTF_BANKER_SHOWN = 401120;

// The word at int index `index`, 0 past the end of the data.
std::int32_t PushInt(framework::ConstBytes data, std::size_t index);
// How many card ids a count announces that are really there, at most a hand's worth.
int BoundedCardCount(framework::ConstBytes data, std::size_t countIndex);

constexpr rules::HandList NoCards() {
    rules::HandList list{};
    list.fill(rules::kNoCard);
    return list;
}

// A chair's cards as a -1 padded hand list.
struct PushedCards {
    int count = 0;
    rules::HandList ids = NoCards();
};

struct ReadyPush {
    std::int32_t userId = 0;
    int chair = -1;
    static constexpr std::size_t kMinBytes = 4 * 4;
    static std::optional<ReadyPush> Parse(framework::ConstBytes data);
};

struct PlayCardsPush {
    int chair = -1;
    int nextChair = -1;
    int freeLead = 0;
    int cardsLeft = 0;
    bool bySystem = false; // the server played for an absent chair
    PushedCards cards;
    static constexpr std::size_t kMinBytes = 21 * 4;
    static std::optional<PlayCardsPush> Parse(framework::ConstBytes data);
};

struct ShowCardsPush {
    int chair = -1;
    PushedCards cards;
    static constexpr std::size_t kMinBytes = 21 * 4;
    static std::optional<ShowCardsPush> Parse(framework::ConstBytes data);
};

// The watched hand's real cards; a count that no hand can hold drops the push, since it could never
// match the cards on the table.
struct OnlookerCardsPush {
    int chair = -1;
    PushedCards cards;
    static constexpr std::size_t kMinBytes = 3 * 4;
    static std::optional<OnlookerCardsPush> Parse(framework::ConstBytes data);
};

struct PassPush {
    int chair = -1;
    int nextChair = -1;
    int freeLead = 0;
    bool bySystem = false; // the server passed for an absent chair
    static constexpr std::size_t kMinBytes = 7 * 4;
    static std::optional<PassPush> Parse(framework::ConstBytes data);
};

struct LookAnswerPush {
    std::int32_t playerUserId = 0;
    std::int32_t onlookerUserId = 0;
    bool allowed = false;
    static constexpr std::size_t kMinBytes = 6 * 4;
    static std::optional<LookAnswerPush> Parse(framework::ConstBytes data);
};

// The leave request and its result are read by the leave popup's owner; this is the result's length.
inline constexpr std::size_t kLeaveResultBytes = 8 * 4;

// Offline (int 4 chair, int 5 flag), back (int 0) and the banker (int 3) each name one chair.
struct ChairPush {
    int chair = -1;
    int flag = 0;
    static std::optional<ChairPush> ParseOffline(framework::ConstBytes data);
    static std::optional<ChairPush> ParseBack(framework::ConstBytes data);
    static std::optional<ChairPush> ParseBanker(framework::ConstBytes data);
};

// The framework's record of a player who left, as the game's message reads it.
struct PlayerLeftPush {
    int chair = -1;
    bool forced = false;
    std::int32_t scoreChange = 0; // negative: what the runaway lost
    std::int32_t silverChange = 0;
    static PlayerLeftPush Parse(framework::ConstBytes data);
};

} // namespace client
