/*
 * Turns written card names into the ids and fixed-size lists the rules take. Hand and Play share
 * one template, which splits the text with Cards, looks up each name with Card and fills the
 * unused tail with kNoCard. A bad name or too many cards throws, so a typing error fails the test.
 */
#include "support_cards.h"

#include <stdexcept>
#include <string>

namespace rules::test {

int Card(std::string_view name) {
    if (name == "sj")
        return CARD_SMALL_JOKER;
    if (name == "bj")
        return CARD_BIG_JOKER;
    // A character's position is its value: "7h" is face 4 of suit 2, so 2 * 13 + 4 = 30. Case
    // matters.
    constexpr std::string_view faces = "3456789TJQKA2";
    constexpr std::string_view suits = "dchs";
    if (name.size() == 2) {
        const auto face = faces.find(name[0]);
        const auto suit = suits.find(name[1]);
        if (face != std::string_view::npos && suit != std::string_view::npos)
            return static_cast<int>(suit * 13 + face);
    }
    throw std::invalid_argument("not a card: " + std::string(name));
}

std::vector<int> Cards(std::string_view names) {
    std::vector<int> ids;
    while (!names.empty()) {
        const auto start = names.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        names.remove_prefix(start);
        // Without a further space this is npos: substr then takes the rest, and the whole text is
        // removed to end the loop.
        const auto end = names.find(' ');
        ids.push_back(Card(names.substr(0, end)));
        names.remove_prefix(end == std::string_view::npos ? names.size() : end);
    }
    return ids;
}

namespace {
template <typename List>
List Listed(std::string_view names) {
    List list;
    list.fill(kNoCard);
    const std::vector<int> ids = Cards(names);
    if (ids.size() > list.size())
        throw std::invalid_argument("too many cards for the list");
    for (std::size_t i = 0; i < ids.size(); ++i)
        list[i] = ids[i];
    return list;
}
} // namespace

HandList Hand(std::string_view names) {
    return Listed<HandList>(names);
}
PlayList Play(std::string_view names) {
    return Listed<PlayList>(names);
}

} // namespace rules::test
