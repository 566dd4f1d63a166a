// The server's acceptance of a play: declared type, the play to beat, the first lead of a game, and lists
// that must never pass.

#include "support_cards.h"
#include "support_client_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rules {
namespace {

using test::Card;
using test::ClientTable;
using test::Play;

int Validate(ClientTable& table, const PlayList& play, int declared, PlayList& out) {
    return table.ValidatePlay(0, play.data(), CountValidCards(play.data(), kPlayListSize), declared, out.data());
}

bool AllEmpty(const PlayList& list) {
    return std::all_of(list.begin(), list.end(), [](int id) { return id == kNoCard; });
}

TEST(ValidatePlay, CopiesALegalPlayAndEmptiesOutOtherwise) {
    ClientTable table;
    table.SetBout(2);
    PlayList out;
    out.fill(7);
    const PlayList pair = Play("Kd Ks");
    EXPECT_EQ(Validate(table, pair, PT_PAIR, out), 1);
    EXPECT_EQ(out, pair);

    out.fill(7);
    EXPECT_EQ(Validate(table, pair, PT_SINGLE, out), 0); // not what it claims to be
    EXPECT_TRUE(AllEmpty(out));
}

TEST(ValidatePlay, RefusesWhatCanNeverBeAPlay) {
    ClientTable table;
    table.SetBout(2);
    PlayList out;

    // No pattern, even when declared as none.
    EXPECT_EQ(Validate(table, Play("4d 6c"), PT_NONE, out), 0);
    EXPECT_EQ(Validate(table, EmptyPlayList(), PT_NONE, out), 0);

    // One card twice would count as a pair.
    PlayList twice = Play("Kd");
    twice[1] = twice[0];
    EXPECT_EQ(Validate(table, twice, PT_PAIR, out), 0);
    EXPECT_TRUE(AllEmpty(out));

    // An id that is no card has no histogram slot; it must not ride along with a real single.
    for (int stray : {54, 60, 1000, -5}) {
        PlayList withStray = Play("Kd");
        withStray[3] = stray;
        EXPECT_EQ(Validate(table, withStray, PT_SINGLE, out), 0) << stray;
    }
}

TEST(ValidatePlay, APlayToBeatMustBeBeaten) {
    ClientTable table;
    table.SetBout(2);
    table.SetPlayToBeat(Play("9h 9c"));
    PlayList out;
    EXPECT_EQ(Validate(table, Play("Td Tc"), PT_PAIR, out), 1);
    EXPECT_EQ(Validate(table, Play("9s 9d"), PT_PAIR, out), 1); // the spade decides
    EXPECT_EQ(Validate(table, Play("8d 8c"), PT_PAIR, out), 0);
    EXPECT_EQ(Validate(table, Play("2s"), PT_SINGLE, out), 0);
    EXPECT_EQ(Validate(table, Play("Td Tc Th"), PT_TRIPLE, out), 0);

    table.FreeLead();
    EXPECT_EQ(Validate(table, Play("3d"), PT_SINGLE, out), 1);
}

TEST(ValidatePlay, FirstLeadOfTheGameShowsTheDiamondFour) {
    ClientTable table;
    table.SetBout(1);
    PlayList out;
    EXPECT_EQ(Validate(table, Play("5d"), PT_SINGLE, out), 0);
    EXPECT_EQ(table.Card1Played(), 0);

    // The card must lie among the counted entries.
    PlayList late = Play("4h");
    late[5] = Card("4d");
    EXPECT_EQ(table.ValidatePlay(0, late.data(), 1, PT_PAIR, out.data()), 0);

    EXPECT_EQ(Validate(table, Play("4c 4d"), PT_PAIR, out), 1);
    EXPECT_EQ(table.Card1Played(), 1);
    EXPECT_EQ(Validate(table, Play("5d"), PT_SINGLE, out), 1); // free for the rest of the bout

    // Beating a play is not a lead.
    ClientTable other;
    other.SetBout(1);
    other.SetPlayToBeat(Play("3c"));
    EXPECT_EQ(Validate(other, Play("5d"), PT_SINGLE, out), 1);
    EXPECT_EQ(other.Card1Played(), 0);

    // Later bouts lead freely.
    ClientTable later;
    later.SetBout(3);
    EXPECT_EQ(Validate(later, Play("5d"), PT_SINGLE, out), 1);
}

} // namespace
} // namespace rules
