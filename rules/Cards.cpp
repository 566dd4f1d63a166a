/*
 * Translates card ids into suit, face, points and printable name, and supplies the list and
 * histogram helpers that the card table builds on. An id splits by 13 into suit and face, and
 * points follow from the face. The list helpers treat -1 as an empty place, while the histogram
 * helpers look only at the leading slots they are asked for. The functions keep no state between
 * calls, and the name table is constant.
 */
#include "rules/Cards.h"

#include <cstdint>
#include <string_view>

namespace rules {

namespace {

constexpr std::string_view kSuitWords[] = {
    "\xb7\xbd\xbf\xe9", // diamonds
    "\xc3\xb7\xbb\xa8", // clubs
    "\xba\xec\xd0\xc4", // hearts
    "\xba\xda\xcc\xd2", // spades
};
constexpr std::string_view kSmallJokerName = "\xd0\xa1\xcd\xf5";
constexpr std::string_view kBigJokerName = "\xb4\xf3\xcd\xf5";
constexpr std::string_view kFaceTexts[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};

// Writes no terminator and checks no length: it relies on a zeroed row and on short names. The
// longest, a four-byte suit followed by "10", takes 6 of the 12 bytes.
constexpr void PutName(CardNameRow& row, std::string_view a, std::string_view b = {}) {
    std::size_t at = 0;
    for (char c : a)
        row.name[at++] = c;
    for (char c : b)
        row.name[at++] = c;
}

constexpr std::array<CardNameRow, kCardNameRows> MakeCardNames() {
    std::array<CardNameRow, kCardNameRows> rows{};
    // Hearts K, suit 2 and face 11, lands in row 39. Faces start at 1, so the first row of each
    // suit stays empty.
    for (int suit = 0; suit < 4; ++suit)
        for (int face = 1; face <= 13; ++face)
            PutName(rows[suit * kSlotsPerSuit + face], kSuitWords[suit], kFaceTexts[face - 1]);
    PutName(rows[4 * kSlotsPerSuit + 1], kSmallJokerName);
    PutName(rows[4 * kSlotsPerSuit + 2], kBigJokerName);
    constexpr int faceRows = kCardSlots;
    for (int face = 1; face <= 13; ++face)
        PutName(rows[faceRows + face], kFaceTexts[face - 1]);
    // The face rows start at 59, which puts the jokers in rows 74 and 75, the last of the table.
    PutName(rows[faceRows + kSmallJokerFace], kSmallJokerName);
    PutName(rows[faceRows + kBigJokerFace], kBigJokerName);
    return rows;
}

} // namespace

const std::array<CardNameRow, kCardNameRows> CARD_NAME_TABLE = MakeCardNames();

int CardSuitOf(int id) {
    return IsCardId(id) ? id / 13 : -1;
}

// Id 36 gives 36 % 13 + 1 = 11, a K. The jokers 52 and 53 give 1 and 2, the same as a "3" and a
// "4", so only the suit tells them apart.
int CardFaceOf(int id) {
    return IsCardId(id) ? id % 13 + 1 : 0;
}

int FacePoints(int face) {
    if (face == FACE_6)
        return 5;
    return face == FACE_J || face == FACE_A ? 10 : 0;
}

int CardPointsOf(int id) {
    return FacePoints(CardFaceOf(id));
}

int CountValidCards(const int* list, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] >= 0)
            ++count;
    return count;
}

int FillNoCards(int* list, int n) {
    for (int i = 0; i < n; ++i)
        list[i] = kNoCard;
    return -1;
}

// Skips only -1, so any other negative value is returned, though CountValidCards would not count
// it.
int FirstCard(const int* list, int n) {
    for (int i = 0; i < n; ++i)
        if (list[i] != kNoCard)
            return list[i];
    return kNoCard;
}

int SumInts(const int* values, int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum;
}

int HasNoDuplicates(const int* list, int n) {
    // Ids of the deck fit one mask; anything else (a stray value from outside) is checked pairwise.
    std::uint64_t seen = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list[i];
        if (id == kNoCard)
            continue;
        if (id >= 0 && id < 64) {
            const std::uint64_t bit = std::uint64_t{1} << id;
            if (seen & bit)
                return 0;
            seen |= bit;
            continue;
        }
        // Looking ahead is enough, because earlier entries have already been compared with this
        // one.
        for (int j = i + 1; j < n; ++j)
            if (list[j] == id)
                return 0;
    }
    return 1;
}

namespace {
// Keeps the loops inside the 64 counters. A negative count becomes 0, so sums give 0 and searches
// give -1.
int ClampSlots(int slots) {
    return slots < 0 ? 0 : (slots > kHistogramSize ? kHistogramSize : slots);
}
} // namespace

int SumSlots(const Histogram& hist, int slots) {
    int sum = 0;
    for (int s = 0, end = ClampSlots(slots); s < end; ++s)
        sum += hist[s];
    return sum;
}

int CountNonZeroSlots(const Histogram& hist, int slots) {
    int count = 0;
    for (int s = 0, end = ClampSlots(slots); s < end; ++s)
        if (hist[s] != 0)
            ++count;
    return count;
}

int FirstNonZeroSlot(const Histogram& hist, int slots) {
    for (int s = 0, end = ClampSlots(slots); s < end; ++s)
        if (hist[s] != 0)
            return s;
    return -1;
}

int LastNonZeroSlot(const Histogram& hist, int slots) {
    for (int s = ClampSlots(slots) - 1; s >= 0; --s)
        if (hist[s] != 0)
            return s;
    return -1;
}

} // namespace rules
