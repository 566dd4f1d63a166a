#include "tools/testserver/core/RobotPlayer.h"

#include "rules/PatternTypes.h"

#include <algorithm>

namespace tools {

namespace {

// The number of cards of the last play's pattern, 0 for the five-card hands robots never answer.
int MatchingSize(int lastType) {
    switch (lastType) {
    case rules::PT_SINGLE:
        return 1;
    case rules::PT_PAIR:
        return 2;
    case rules::PT_TRIPLE:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::vector<int> ChooseRobotPlay(const CServerMainTable& table, int chair) {
    if (table.IsLeadFree()) {
        const int lead = table.GetLeadCard(chair);
        return lead == rules::kNoCard ? std::vector<int>{} : std::vector<int>{lead};
    }
    const int size = MatchingSize(table.LastType());
    if (size == 0)
        return {};
    std::vector<int> held(rules::kHandSize, rules::kNoCard);
    held.resize(static_cast<std::size_t>(table.GetHeldCards(chair, held.data(), rules::kHandSize)));
    // Weakest first: by face, then suit, so that the first group that beats is the cheapest answer.
    std::sort(held.begin(), held.end(), [&](int a, int b) {
        const int ra = table.GetCardRank(a);
        const int rb = table.GetCardRank(b);
        return ra != rb ? ra < rb : rules::CardSuitOf(a) < rules::CardSuitOf(b);
    });
    for (std::size_t first = 0; first + static_cast<std::size_t>(size) <= held.size(); ++first) {
        const std::size_t end = first + static_cast<std::size_t>(size);
        // A pair or triple is cards of one face standing together in the sorted hand.
        if (table.GetCardRank(held[first]) != table.GetCardRank(held[end - 1]))
            continue;
        rules::PlayList play = rules::EmptyPlayList();
        std::copy(held.begin() + static_cast<std::ptrdiff_t>(first), held.begin() + static_cast<std::ptrdiff_t>(end),
                  play.begin());
        rules::PatternRecord record;
        const int type = table.ClassifyPlay(rules::kPlayListSize, play.data(), record);
        if (table.CheckPlayAgainstTable(play.data(), type))
            return {play.begin(), play.begin() + size};
    }
    return {};
}

} // namespace tools
