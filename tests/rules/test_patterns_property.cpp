// The client judges a selection on its 13-entry list; the server judges the same cards on the 64 entries
// of the play request. A selection the client lets through must pass at the server and the reverse, or a
// player would see the play button enabled for a play the server refuses.

#include "support_client_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace rules {
namespace {

using test::ClientTable;

struct Selection {
    HandList client;
    PlayList server;
};

// A random hand of 13 ids and a random part of it, listed at the front (as the client sends a selection)
// or left at the hand positions with gaps between.
Selection RandomSelection(std::mt19937& rng, bool packed) {
    std::array<int, kTotalCards> deck{};
    std::iota(deck.begin(), deck.end(), 0);
    std::shuffle(deck.begin(), deck.end(), rng);
    const unsigned mask = std::uniform_int_distribution<unsigned>(1, (1u << kHandSize) - 1)(rng);
    Selection s;
    s.client.fill(kNoCard);
    s.server = EmptyPlayList();
    std::size_t at = 0;
    for (std::size_t i = 0; i < kHandSize; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const std::size_t slot = packed ? at++ : i;
        s.client[slot] = deck[i];
        s.server[slot] = deck[i];
    }
    return s;
}

// Five cards drawn from few faces or one suit, so that the five-card kinds turn up often.
Selection RandomFiveCards(std::mt19937& rng) {
    Selection s;
    s.client.fill(kNoCard);
    s.server = EmptyPlayList();
    const bool oneSuit = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    const int suit = std::uniform_int_distribution<int>(0, 3)(rng);
    const int lowFace = std::uniform_int_distribution<int>(0, 8)(rng);
    std::vector<int> pool;
    for (int face = lowFace; face < lowFace + 5; ++face)
        for (int su = 0; su < 4; ++su)
            if (!oneSuit || su == suit)
                pool.push_back(su * 13 + face);
    pool.push_back(CARD_SMALL_JOKER);
    std::shuffle(pool.begin(), pool.end(), rng);
    for (std::size_t i = 0; i < 5; ++i) {
        s.client[i] = pool[i];
        s.server[i] = pool[i];
    }
    return s;
}

void ExpectAgreement(ClientTable& server, const ClientTable& client, const Selection& play, const Selection* last) {
    PatternRecord clientRecord;
    const int type = client.ClassifyPlay(kHandSize, play.client.data(), clientRecord);
    PatternRecord serverRecord;
    ASSERT_EQ(server.ClassifyPlay(kPlayListSize, play.server.data(), serverRecord), type);
    ASSERT_EQ(serverRecord.value, clientRecord.value);

    bool legal = type != PT_NONE;
    if (last) {
        server.SetPlayToBeat(last->server);
        PatternRecord lastRecord;
        client.ClassifyPlay(kHandSize, last->client.data(), lastRecord);
        legal = legal && client.ComparePatterns(kHandSize, play.client.data(), clientRecord, last->client.data(),
                                                lastRecord) > 0;
    } else {
        server.FreeLead();
    }
    PlayList out;
    const int count = CountValidCards(play.server.data(), kPlayListSize);
    ASSERT_EQ(server.ValidatePlay(0, play.server.data(), count, type, out.data()), legal ? 1 : 0);
}

TEST(ClientAndServerAgree, OnRandomSelectionsLeadingAndBeating) {
    std::mt19937 rng(20240613);
    const ClientTable client;
    ClientTable server;
    server.SetBout(2);
    for (int round = 0; round < 20000; ++round) {
        const bool packed = round % 4 != 0;
        const Selection play = round % 3 == 0 ? RandomFiveCards(rng) : RandomSelection(rng, packed);
        const Selection last = round % 3 == 1 ? RandomFiveCards(rng) : RandomSelection(rng, true);
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(server, client, play, nullptr)) << "round " << round;
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(server, client, play, &last)) << "round " << round;
    }
}

TEST(ClientAndServerAgree, EveryFiveCardKindTurnsUpInTheDraws) {
    // Guards the property test above: it only means something if the rare kinds are drawn.
    std::mt19937 rng(7);
    const ClientTable client;
    std::array<int, 5> seen{};
    const int kinds[] = {PT_STRAIGHT, PT_FLUSH, PT_FULL_HOUSE, PT_FOUR_PLUS_ONE, PT_STRAIGHT_FLUSH};
    for (int round = 0; round < 5000; ++round) {
        const Selection s = RandomFiveCards(rng);
        PatternRecord record;
        const int type = client.ClassifyPlay(kHandSize, s.client.data(), record);
        for (std::size_t k = 0; k < 5; ++k)
            if (type == kinds[k])
                ++seen[k];
    }
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_GT(seen[k], 0) << kinds[k];
}

} // namespace
} // namespace rules
