#pragma once
// What a game's patterns depend on, as plain data: the option bits, the deck's geometry, the least run
// lengths and the wild list. The pattern functions read nothing else, so a client can ask them about a
// selection without building a table, and a table can hand them its own settings.

#include "rules/Cards.h"
#include "rules/PatternTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rules {

constexpr int kMinRunSize = 16;

struct PatternRules {
    int options = 0;
    int decks = kDecks;
    int totalCards = kTotalCards;
    int cardSlots = kCardSlots;
    int slotsPerSuit = kSlotsPerSuit;
    int faceSlots = kFaceSlots;
    // Least length of a run by copies per face: [1] straights, [2] pair runs, [3] triple runs, ...
    std::array<int, kMinRunSize> minRun{};
    // Card-histogram slots that stand for any card; faces are looked up in it too.
    std::array<int, kHistogramSize> wildList{};
    int wildCount = 0;
    // Where each id of the standard numbering counts: its card-histogram slot and its face slot, -1 where
    // it counts nowhere. Filled by WithStandardCards for a game whose suits and faces are the usual ones.
    std::array<std::int8_t, kHistogramSize> slotOfId{};
    std::array<std::int8_t, kHistogramSize> faceOfId{};
    // One bit per id: those with a slot, those of them that fold onto a face, and those whose face is one of
    // the used face slots.
    std::uint64_t countedIds = 0;
    std::uint64_t foldedIds = 0;
    std::uint64_t facedIds = 0;

    constexpr int FaceEnd() const { return std::clamp(faceSlots, 0, kHistogramSize); }
    constexpr int SlotEnd() const { return std::clamp(cardSlots, 0, kHistogramSize); }
    constexpr bool IsWildFace(int x) const {
        for (int i = 0; i < wildCount; ++i)
            if (wildList[static_cast<std::size_t>(i)] == x)
                return true;
        return false;
    }
    // The face itself, or the slots-per-suit value when the face is wild.
    constexpr int WildAdjusted(int face) const { return IsWildFace(face) ? slotsPerSuit : face; }
};

// The face slot a card-histogram slot folds onto: the suits fold onto the faces, the joker row sits above
// the last face; -1 for slot 0 of a row, which holds no card.
constexpr int FoldedFace(int slot, const PatternRules& rules) {
    const int perSuit = rules.slotsPerSuit;
    if (perSuit <= 0 || slot < 0 || slot >= rules.SlotEnd())
        return -1;
    const int row = slot / perSuit;
    const int face = slot % perSuit;
    const int base = row * perSuit;
    const int shift = row < 4 ? 0 : perSuit;
    const int end = std::min({perSuit, rules.SlotEnd() - base, kHistogramSize - shift});
    return face >= 1 && face < end ? face + shift : -1;
}

// The rules with the id tables of the standard numbering (CardSuitOf, CardFaceOf) filled in.
constexpr PatternRules WithStandardCards(PatternRules rules) {
    rules.countedIds = rules.foldedIds = rules.facedIds = 0;
    for (int id = 0; id < kHistogramSize; ++id) {
        const auto at = static_cast<std::size_t>(id);
        rules.slotOfId[at] = -1;
        rules.faceOfId[at] = -1;
        if (!IsCardId(id))
            continue;
        const int slot = (id / 13) * rules.slotsPerSuit + id % 13 + 1;
        if (slot < 0 || slot >= rules.SlotEnd())
            continue;
        const int face = FoldedFace(slot, rules);
        const std::uint64_t bit = std::uint64_t{1} << id;
        rules.slotOfId[at] = static_cast<std::int8_t>(slot);
        rules.faceOfId[at] = static_cast<std::int8_t>(face);
        rules.countedIds |= bit;
        rules.foldedIds |= face >= 0 ? bit : 0;
        rules.facedIds |= face >= 0 && face < rules.faceSlots ? bit : 0;
    }
    return rules;
}

} // namespace rules
