#pragma once
// How every layer names a card. The numbering is shared with the game server: ids, histograms and lists
// cross the wire unchanged, so none of these numbers may move.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rules {

// Card ids 0..53; -1 marks an empty place in a list.
constexpr int kNoCard = -1;

// This game's deck figures. The table objects carry their own copies (set by the constructor) and the
// engine reads those; these constants are what the client passes and what the records are sized by.
constexpr int kTotalCards = 54;
constexpr int kDecks = 1;
constexpr int kCardSlots = 59; // used entries of a card histogram
constexpr int kSlotsPerSuit = 14;
constexpr int kFaceSlots = 17; // used entries of a face histogram

constexpr int kHistogramSize = 64; // every histogram is 64 counters, whatever the game uses
constexpr int kPlayListSize = 64; // last play, play requests, comparison lists
constexpr int kHandSize = 13;

enum : int { SUIT_DIAMONDS = 0, SUIT_CLUBS = 1, SUIT_HEARTS = 2, SUIT_SPADES = 3, SUIT_JOKER = 4 };

// Faces rise from "3" to "2".
enum : int {
    FACE_3 = 1,
    FACE_4 = 2,
    FACE_6 = 4,
    FACE_9 = 7,
    FACE_J = 9,
    FACE_K = 11,
    FACE_A = 12,
    FACE_2 = 13,
};

constexpr int CARD_DIAMOND_4 = 1; // leads the first bout
constexpr int CARD_HEART_K = 36; // marks the banker
constexpr int CARD_SMALL_JOKER = 52;
constexpr int CARD_BIG_JOKER = 53;

// Face-histogram slots of the jokers; slot 14 stays empty so that no joker is next to a "2" in a run.
constexpr int kSmallJokerFace = 15;
constexpr int kBigJokerFace = 16;

using Histogram = std::array<int, kHistogramSize>;
using PlayList = std::array<int, kPlayListSize>;
using HandList = std::array<int, kHandSize>;

constexpr PlayList EmptyPlayList() {
    PlayList list{};
    list.fill(kNoCard);
    return list;
}

constexpr bool IsCardId(int id) {
    return id >= 0 && id < kTotalCards;
}

// States of a card in the deck.
enum : int { CARD_IN_DECK = 0, CARD_HELD = 1, CARD_PLAYED = -1, CARD_PICKED = -2 };

// One card of the card layer's deck array.
struct CardItem {
    std::int32_t id = kNoCard;
    std::int32_t suit = 0;
    std::int32_t face = 0;
    std::int32_t state = CARD_IN_DECK;
    std::int32_t owner = -1;
    std::int32_t spare1 = 0; // -1 for a shuffled deck, 0 for a debug deal; never read
    std::int32_t spare2 = 0;
};
static_assert(sizeof(CardItem) == 28);
static_assert(offsetof(CardItem, id) == 0 && offsetof(CardItem, suit) == 4 && offsetof(CardItem, face) == 8 &&
              offsetof(CardItem, state) == 12 && offsetof(CardItem, owner) == 16 && offsetof(CardItem, spare1) == 20 &&
              offsetof(CardItem, spare2) == 24);

// The names of the cards, in code page 936: rows 0..58 by card-histogram slot, rows 59..75 by face slot.
struct CardNameRow {
    std::int32_t zero;
    char name[12];
};
static_assert(sizeof(CardNameRow) == 16);
constexpr int kCardNameRows = 76;
extern const std::array<CardNameRow, kCardNameRows> CARD_NAME_TABLE;

// Suit and face of an id, -1 and 0 for anything that is not a card.
int CardSuitOf(int id);
int CardFaceOf(int id);

// What a card counts for in the points of a hand: 5 for a "6", 10 for a "J" or an "A", else 0.
int FacePoints(int face);
int CardPointsOf(int id); // by the standard numbering

// List helpers over the first n entries; n <= 0 touches nothing.
int CountValidCards(const int* list, int n);
int FillNoCards(int* list, int n); // returns -1
int FirstCard(const int* list, int n); // first entry that is not -1, else -1
int SumInts(const int* values, int n);
int HasNoDuplicates(const int* list, int n); // 1 when no id other than -1 occurs twice

// Counting over the first `slots` counters of a histogram (59 for cards, 17 for faces).
int SumSlots(const Histogram& hist, int slots);
int CountNonZeroSlots(const Histogram& hist, int slots);
int FirstNonZeroSlot(const Histogram& hist, int slots); // -1 when empty
int LastNonZeroSlot(const Histogram& hist, int slots); // -1 when empty

} // namespace rules
