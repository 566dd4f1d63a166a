// The server's card table seen from its clients' ends: one client playing whole hands against the
// server's robots, three clients at one table, the refused plays, acting for an absent chair, a player
// who drops out and comes back, the banker's choice, onlookers and leave requests.

#include "support_table_client.h"

#include "tools/testserver/core/GameCodes.h"
#include "tools/testserver/core/GameProtocol.h"

#include "rules/Cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using tabletest::Bytes;
using tabletest::Cards;
using tabletest::TableClient;
using tabletest::Word;
namespace game = tools::game;

namespace {

// Reply code of an accepted Enter(). Join() checks it for each client it makes; a test that builds
// its own TableClient has to compare with it itself.
constexpr std::uint32_t kEnterOk = 200500;

// A plain search by card id, so the hand need not be sorted. An empty hand holds nothing.
bool Holds(const std::vector<int>& hand, int id) {
    return std::find(hand.begin(), hand.end(), id) != hand.end();
}

// Erases by id and keeps the order of what stays, so front() of a hand remains its first unplayed
// card. An id that is not in the hand is ignored, and an empty list, as after a pass, changes
// nothing.
void Remove(std::vector<int>& hand, const std::vector<int>& cards) {
    for (const int id : cards)
        hand.erase(std::remove(hand.begin(), hand.end(), id), hand.end());
}

// Runs a real server with one table and talks to it through client connections. A test calls
// StartServer() first, then Join() for its clients, and may compare what they receive with what
// host reports. TearDown() closes everything and fails the test if the server noted a failure of
// its own.
class GameTableTest : public ::testing::Test {
protected:
    void StartServer(tools::GameTableConfig config = {}) {
        // The table has to exist before the script, which is built on a reference to it.
        host = std::make_unique<tools::CGameTableHost>(std::move(config));
        server.SetDefaultScript(tools::script::GameTableScript(*host));
        ASSERT_TRUE(server.Start());
    }
    // The clients go first, so their connections end while the server still runs, and the failures
    // are read after Stop(). The message with front() is evaluated just when the expectation
    // fails, so an empty list is never dereferenced.
    void TearDown() override {
        clients.clear();
        server.Stop();
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }
    // Appends the client, so its index in clients is the order of joining and not the chair. At()
    // finds the right player only if chairs 0, 1 and 2 join in that order and onlookers come after
    // them.
    TableClient& Join(std::int32_t userId, int chair, bool lookOn = false) {
        clients.push_back(std::make_unique<TableClient>(server.GetPort(), userId, chair, lookOn));
        TableClient& client = *clients.back();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
        // returns a reference cannot do.
        EXPECT_TRUE(client.IsOpen());
        EXPECT_EQ(client.Enter().code, kEnterOk) << userId;
        return client;
    }
    // Three players at chairs 0, 1, 2, all ready; the hands each was dealt.
    std::array<std::vector<int>, 3> SeatThreeAndDeal() {
        // Needs a table without robots and an empty clients list. The steps are separate loops
        // because the deal waits for the third player's Start(): reading a start message inside
        // the second loop would wait for a deal that cannot come yet.
        std::array<std::vector<int>, 3> hands;
        for (int chair = 0; chair < 3; ++chair)
            Join(100 + chair, chair);
        for (int chair = 0; chair < 3; ++chair)
            clients[static_cast<std::size_t>(chair)]->Start();
        for (int chair = 0; chair < 3; ++chair) {
            // If no start message comes, the test is marked as failed and that chair's hand stays
            // empty.
            const auto start = clients[static_cast<std::size_t>(chair)]->Next(game::kNtfGameStart);
            EXPECT_TRUE(start);
            // The hand is 13 words of four bytes from byte 44, which ends at 44 + 52 = 96, the
            // full size of the message.
            if (start)
                hands[static_cast<std::size_t>(chair)] = Cards(start->data, 44, 13);
        }
        return hands;
    }
    // Valid just for chairs joined in order from 0; the index is not checked.
    TableClient& At(int chair) { return *clients[static_cast<std::size_t>(chair)]; }

    // Declared first: the server's sessions use the table until the server has stopped.
    std::unique_ptr<tools::CGameTableHost> host;
    tools::CTestServer server{conntest::PacketCodec()};
    // Pointers, so the reference Join() returned stays good when a later Join() makes the vector
    // grow. As the last member it is also destroyed before the server and the table.
    std::vector<std::unique_ptr<TableClient>> clients;
};

// The client leads its lowest card (the diamond four when it holds it) and passes whenever it may.
TEST_F(GameTableTest, OneClientPlaysWholeHandsAgainstRobots) {
    StartServer();
    TableClient& me = Join(1234, 1);
    // The second round shows that the same table and connection can deal again after a finished
    // hand. The loop counter doubles as the expected bout number and as the expected count of
    // hands played.
    for (int hand = 1; hand <= 2; ++hand) {
        SCOPED_TRACE(hand);
        me.Start();
        const auto start = me.Next(game::kNtfGameStart);
        ASSERT_TRUE(start);
        ASSERT_EQ(start->data.size(), 96u);
        std::vector<int> own = Cards(start->data, 44, 13);
        // A hidden hand would arrive as 13 times kNoCard, as an onlooker gets it, so this proves
        // that a player sees his own cards.
        EXPECT_TRUE(std::none_of(own.begin(), own.end(), [](int id) { return id == rules::kNoCard; }));
        EXPECT_EQ(Word(start->data, 0), hand) << "the bout";
        int turn = Word(start->data, 12);
        // The opening lead is free by rule, so the flag starts at 1. From then on it comes from
        // each reply or push.
        int freeLead = 1;
        // Both arrays are indexed by chair. This client sits on chair 1, hence the fixed index in
        // its own branch below.
        std::array<int, 3> left = {13, 13, 13};
        std::array<std::vector<int>, 3> played;
        std::optional<conntest::Posted> over;
        // The bound turns a hand that never ends into a failure of the check on over behind the
        // loop instead of an endless run.
        for (int moves = 0; moves < 300 && !over; ++moves) {
            if (turn == me.Chair()) {
                std::vector<int> cards;
                // The list stays empty when there is something to beat, and an empty list is what
                // selects Pass() below.
                if (freeLead)
                    cards = {Holds(own, rules::CARD_DIAMOND_4) ? rules::CARD_DIAMOND_4 : own.front()};
                const conntest::Answer answer = cards.empty() ? me.Pass() : me.Play(cards);
                if (answer.code != game::kAckOk) {
                    // The hand ended with the play that gave the turn here.
                    over = me.Next(game::kNtfGameOver);
                    break;
                }
                Remove(own, cards);
                played[1].insert(played[1].end(), cards.begin(), cards.end());
                left[1] -= static_cast<int>(cards.size());
                // A reply carries the next chair and the free-lead flag in its words at 0 and 4.
                // The pushes have the mover's user id and chair there and carry the same two
                // values at 8 and 12.
                turn = Word(answer.data, 0);
                freeLead = Word(answer.data, 4);
                // No push follows an own move, so going on to the wait below would take the next
                // robot's move while turn had not been looked at again.
                continue;
            }
            const auto push = me.Next({game::kNtfPlayCards, game::kNtfPass, game::kNtfGameOver});
            ASSERT_TRUE(push) << "move " << moves;
            if (push->code == game::kNtfGameOver) {
                over = push;
                break;
            }
            const int chair = Word(push->data, 4);
            EXPECT_EQ(chair, turn) << "moves come in turn";
            EXPECT_NE(chair, me.Chair()) << "the own moves come back as replies, not pushes";
            if (push->code == game::kNtfPlayCards) {
                const int count = Word(push->data, 80);
                ASSERT_GE(count, 1);
                ASSERT_LE(count, 13);
                const std::vector<int> cards = Cards(push->data, 84, count);
                // A card that a robot plays must not be one this client still holds; a hit would
                // mean that a card was dealt twice or played from the wrong hand.
                for (const int id : cards)
                    EXPECT_FALSE(Holds(own, id)) << id;
                played[static_cast<std::size_t>(chair)].insert(played[static_cast<std::size_t>(chair)].end(),
                                                               cards.begin(), cards.end());
                left[static_cast<std::size_t>(chair)] -= count;
                // The message gives the count after the play: a robot that leads one card from a
                // full hand reports 12.
                EXPECT_EQ(Word(push->data, 20), left[static_cast<std::size_t>(chair)]) << "cards left";
                EXPECT_EQ(Word(push->data, 64), 0) << "a robot is no absent player";
            }
            // Play and pass messages share these two offsets, so one read serves both.
            turn = Word(push->data, 8);
            freeLead = Word(push->data, 12);
        }
        ASSERT_TRUE(over) << "the hand ended";
        ASSERT_EQ(over->data.size(), 804u);
        EXPECT_EQ(Word(over->data, 4), 2) << "one bout per game";
        // Three neighbouring words, one for each chair: what one chair wins the others lose.
        EXPECT_EQ(Word(over->data, 288) + Word(over->data, 292) + Word(over->data, 296), 0) << "zero sum";
        for (int chair = 0; chair < 3; ++chair) {
            // What each chair played and what it still held make its 13 cards.
            std::vector<int> rest = Cards(over->data, 604 + 52 * static_cast<std::size_t>(chair), 13);
            // The record has 13 places for each chair and fills the unused ones with kNoCard. A
            // chair that played nine cards shows four real ones here, and 4 + 9 gives 13 again.
            rest.erase(std::remove(rest.begin(), rest.end(), rules::kNoCard), rest.end());
            EXPECT_EQ(rest.size() + played[static_cast<std::size_t>(chair)].size(), 13u) << chair;
            if (chair == me.Chair()) {
                // Only the set of cards matters, not the order in which the server lists them, so
                // both sides are sorted before they are compared.
                std::sort(own.begin(), own.end());
                std::sort(rest.begin(), rest.end());
                EXPECT_EQ(rest, own);
            }
        }
        EXPECT_EQ(host->GetHandsPlayed(), hand);
        EXPECT_FALSE(host->IsPlaying());
    }
    // A robot's user id is the base plus its chair, so on chair 0 it is the base itself.
    EXPECT_EQ(host->GetChairUser(0), tools::kRobotUserBase);
    EXPECT_EQ(host->GetChairUser(1), 1234);
}

TEST_F(GameTableTest, ThreeClientsGetReadyAndAreDealtOnlyTheirOwnCards) {
    tools::GameTableConfig config;
    // With robots on, one client's Start() is enough for a deal; without them the table has to
    // wait for three players.
    config.robots = false;
    StartServer(config);
    for (int chair = 0; chair < 3; ++chair)
        Join(100 + chair, chair);
    At(0).Start();
    At(1).Start();
    // Each hears of the others getting ready, in whatever order their requests reached the table.
    const auto readyOnes = [&](int chair, std::size_t count) {
        // Collects pairs of user id and chair. A push that fails to come makes the list shorter,
        // so the comparison fails instead of reading missing data.
        std::vector<std::pair<int, int>> ready;
        for (std::size_t i = 0; i < count; ++i) {
            if (const auto push = At(chair).Next(game::kStartGame))
                ready.emplace_back(Word(push->data, 0), Word(push->data, 12));
        }
        std::sort(ready.begin(), ready.end());
        return ready;
    };
    // Nobody is told of his own readiness: chair 0 hears of user 101 and chair 1 of user 100,
    // while chair 2, which has not pressed start, hears of both.
    EXPECT_EQ(readyOnes(0, 1), (std::vector<std::pair<int, int>>{{101, 1}}));
    EXPECT_EQ(readyOnes(1, 1), (std::vector<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(readyOnes(2, 2), (std::vector<std::pair<int, int>>{{100, 0}, {101, 1}}));
    EXPECT_TRUE(At(0).NoneComes(game::kNtfGameStart, 200)) << "chair 2 is not ready yet";
    EXPECT_FALSE(host->IsPlaying());
    At(2).Start();
    std::vector<int> all;
    int first = -1;
    for (int chair = 0; chair < 3; ++chair) {
        const auto start = At(chair).Next(game::kNtfGameStart);
        ASSERT_TRUE(start);
        const std::vector<int> hand = Cards(start->data, 44, 13);
        // The table's own record is the reference, so a hand sent to the wrong chair shows up here
        // even though it would pass the check for 39 different cards.
        EXPECT_EQ(hand, host->GetHeldCards(chair)) << chair;
        if (Holds(hand, rules::CARD_DIAMOND_4))
            first = chair;
        all.insert(all.end(), hand.begin(), hand.end());
    }
    std::sort(all.begin(), all.end());
    // On a sorted list std::unique returns the end exactly when no two neighbours are equal, so
    // this proves there are no duplicates. The size is checked separately, because a short deal
    // would pass this line.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "39 different cards";
    EXPECT_EQ(all.size(), 39u);
    EXPECT_EQ(host->GetCurrentChair(), first) << "the diamond four leads";
}

TEST_F(GameTableTest, PlaysThatTheTableRefuses) {
    tools::GameTableConfig config;
    config.robots = false;
    StartServer(config);
    const auto hands = SeatThreeAndDeal();
    const int first = host->GetCurrentChair();
    // The chair is used as an index from here on, so a negative value has to stop the test.
    ASSERT_GE(first, 0);
    // Adding 2 modulo 3 steps down by one without going negative: 2 gives 1, 1 gives 0 and 0 gives
    // 2.
    const int second = (first + 2) % 3; // play moves to the next lower chair
    TableClient& leader = At(first);
    const std::vector<int>& hand = hands[static_cast<std::size_t>(first)];
    // The search succeeds because a hand of 13 different cards holds something besides the diamond
    // four.
    const int other = *std::find_if(hand.begin(), hand.end(), [](int id) { return id != rules::CARD_DIAMOND_4; });
    const int foreign = hands[static_cast<std::size_t>(second)].front();

    // One request the table must turn down. With kAckPlayRejected the reply also lists cards,
    // which are compared with wanted; with kAckFailed just the code is checked, so wanted stays
    // empty.
    struct Refusal {
        const char* name;
        TableClient* client;
        std::uint32_t code;
        Bytes body;
        std::uint32_t reply;
        std::vector<int> wanted;
    };
    // Starts from a play that would be accepted, so the changed count is the sole reason left for
    // a refusal.
    Bytes tooMany = leader.Action(first, false, {rules::CARD_DIAMOND_4}, true);
    tooMany[100] = 5; // counts more cards than the record holds
    // The id is little-endian and the players are 100 to 102, that is 0x64 to 0x66. The low byte
    // 0x55 turns the sender into user 85, who does not sit at this table.
    Bytes posing = leader.Action(first, false, {rules::CARD_DIAMOND_4}, true);
    posing[0] = 0x55; // another user's id on the own chair
    const std::vector<Refusal> refusals = {
        {"the first lead without the diamond four",
         &leader,
         game::kPlayCards,
         leader.Action(first, false, {other}, true),
         game::kAckPlayRejected,
         {rules::CARD_DIAMOND_4}},
        {"a card another chair holds",
         &leader,
         game::kPlayCards,
         leader.Action(first, false, {foreign}, true),
         game::kAckPlayRejected,
         {rules::CARD_DIAMOND_4}},
        {"a count past the record",
         &leader,
         game::kPlayCards,
         tooMany,
         game::kAckPlayRejected,
         {rules::CARD_DIAMOND_4}},
        {"a pass on a free lead", &leader, game::kPass, leader.Action(first, false, {}, false), game::kAckFailed, {}},
        {"out of turn",
         &At(second),
         game::kPlayCards,
         At(second).Action(second, false, {hands[static_cast<std::size_t>(second)].front()}, true),
         game::kAckFailed,
         {}},
        {"for another chair as if his own",
         &At(second),
         game::kPlayCards,
         At(second).Action(first, false, {rules::CARD_DIAMOND_4}, true),
         game::kAckFailed,
         {}},
        {"under another user's id", &leader, game::kPlayCards, posing, game::kAckFailed, {}},
    };
    // The cases share one table without a reset. That works because a refusal changes neither hand
    // nor turn, which the two checks behind the loop confirm.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const conntest::Answer answer = r.client->Send(r.code, r.body, true);
        EXPECT_EQ(answer.code, r.reply);
        // The card count is in the word at 16 and the cards follow from 20.
        if (r.reply == game::kAckPlayRejected) {
            EXPECT_EQ(Word(answer.data, 16), static_cast<int>(r.wanted.size()));
            EXPECT_EQ(Cards(answer.data, 20, Word(answer.data, 16)), r.wanted);
        }
    }
    EXPECT_EQ(host->GetHeldCards(first), hand) << "nothing was taken off the hand";
    EXPECT_EQ(host->GetCurrentChair(), first);

    // The same card as in several refused requests, now in a proper one: the refusals left the
    // chair free to play it.
    const conntest::Answer played = leader.Play({rules::CARD_DIAMOND_4});
    ASSERT_EQ(played.code, game::kAckOk);
    EXPECT_EQ(Word(played.data, 0), second);
    EXPECT_EQ(Word(played.data, 4), 0) << "the next chair must beat it";
    for (int chair = 0; chair < 3; ++chair) {
        if (chair == first) {
            EXPECT_TRUE(leader.NoneComes(game::kNtfPlayCards, 200)) << "the player learns from the reply";
            continue;
        }
        const auto push = At(chair).Next(game::kNtfPlayCards);
        ASSERT_TRUE(push);
        EXPECT_EQ(Word(push->data, 0), 100 + first);
        EXPECT_EQ(Word(push->data, 4), first);
        EXPECT_EQ(Word(push->data, 8), second);
        EXPECT_EQ(Word(push->data, 12), 0);
        // One card of 13 was played, so 12 are left.
        EXPECT_EQ(Word(push->data, 20), 12);
        EXPECT_EQ(Word(push->data, 64), 0);
        EXPECT_EQ(Word(push->data, 80), 1);
        EXPECT_EQ(Word(push->data, 84), rules::CARD_DIAMOND_4);
    }
    const conntest::Answer passed = At(second).Pass();
    ASSERT_EQ(passed.code, game::kAckOk);
    const int third = (second + 2) % 3;
    EXPECT_EQ(Word(passed.data, 0), third);
    const auto pass = At(third).Next(game::kNtfPass);
    ASSERT_TRUE(pass);
    EXPECT_EQ(Word(pass->data, 4), second);
    EXPECT_EQ(Word(pass->data, 8), third);
    // The word at 24 of a pass tells whether the server made the move for the chair, as the word
    // at 64 does for a play; 0 means that the player passed himself.
    EXPECT_EQ(Word(pass->data, 24), 0);
}

TEST_F(GameTableTest, OthersActForAChairWhoseTimeRanOutOrWhosePlayerIsAway) {
    tools::GameTableConfig config;
    config.robots = false;
    // With 0 a chair's time is up at once, so others may act for it without the test having to
    // wait.
    config.actForMs = 0;
    StartServer(config);
    SeatThreeAndDeal();
    const int first = host->GetCurrentChair();
    const int second = (first + 2) % 3;
    const int third = (second + 2) % 3;
    // Played for on a free lead: the lead card, and every client hears of it, the one that asked included.
    At(third).PassFor(first);
    for (int chair = 0; chair < 3; ++chair) {
        const auto push = At(chair).Next(game::kNtfPlayCards);
        ASSERT_TRUE(push) << chair;
        EXPECT_EQ(Word(push->data, 4), first);
        EXPECT_EQ(Word(push->data, 64), 1) << "the server played for the chair";
        EXPECT_EQ(Word(push->data, 84), rules::CARD_DIAMOND_4);
    }
    EXPECT_EQ(host->GetCurrentChair(), second);

    // The second chair's player goes away; an offline time-out passes for him.
    At(second).Close();
    // The closed client can receive nothing more, so the two that remain are asked.
    for (int chair : {first, third}) {
        const auto offline = At(chair).Next(game::kNtfPlayerOffline);
        ASSERT_TRUE(offline);
        EXPECT_EQ(Word(offline->data, 16), second);
        EXPECT_EQ(Word(offline->data, 20), 1);
    }
    // The third chair is still connected, so this report must have no effect. It comes before the
    // valid one, since a pass seen after both could not be told apart.
    At(first).OfflineTimeout(third);
    EXPECT_TRUE(At(first).NoneComes(game::kNtfPass, 200)) << "only for the chair that is away";
    At(first).OfflineTimeout(second);
    const auto pass = At(third).Next(game::kNtfPass);
    ASSERT_TRUE(pass);
    EXPECT_EQ(Word(pass->data, 4), second);
    EXPECT_EQ(Word(pass->data, 24), 1);

    // Another user cannot take the chair during the hand; its own player can.
    TableClient stranger(server.GetPort(), 555, second);
    // Built directly and not through Join(), which would record the expected refusal as a test
    // failure.
    EXPECT_EQ(stranger.Enter().code, game::kAckEnterFailed);
    // Also kept out of clients, where At(second) still means the closed connection. Being local,
    // it closes at the end of the test body, before TearDown() stops the server.
    TableClient back(server.GetPort(), 100 + second, second);
    const conntest::Answer entered = back.Enter();
    ASSERT_EQ(entered.code, kEnterOk);
    ASSERT_EQ(entered.data.size(), 264u) << "the running game to resume";
    EXPECT_EQ(Cards(entered.data, 124, 13), host->GetHeldCards(second));
    // The first chair was played for and the second passed for, so the turn has reached the third
    // while the player was away.
    EXPECT_EQ(Word(entered.data, 12), third) << "whose turn it is";
    for (int chair : {first, third}) {
        const auto returned = At(chair).Next(game::kNtfPlayerBack);
        ASSERT_TRUE(returned);
        EXPECT_EQ(Word(returned->data, 0), second);
    }
}

TEST_F(GameTableTest, TheBankerChoosesOnceAndOnlookersSeeWhatThePlayerAllows) {
    tools::GameTableConfig config;
    config.robots = false;
    StartServer(config);
    for (int chair = 0; chair < 3; ++chair)
        Join(100 + chair, chair);
    // Joins after the three players and so takes index 3, which leaves At(0) to At(2) pointing at
    // the players. It watches chair 0.
    TableClient& onlooker = Join(700, 0, true);
    for (int chair = 0; chair < 3; ++chair)
        At(chair).Start();
    const auto hidden = onlooker.Next(game::kNtfGameStart);
    ASSERT_TRUE(hidden);
    // The onlooker gets the same message with the places for the cards blanked; the hand stays
    // hidden until the player permits a look.
    EXPECT_EQ(Cards(hidden->data, 44, 13), std::vector<int>(13, rules::kNoCard));
    const int banker = host->GetBanker();
    const int other = (banker + 1) % 3;

    // Sent first on purpose: once the banker has chosen, a choice from another chair would be
    // ignored in any case and the check would prove nothing.
    At(other).Send(game::kBankerChoice, At(other).Header(game::kChoiceLayOpen, 20), false);
    EXPECT_TRUE(At(banker).NoneComes(game::kNtfShowCards, 200)) << "only the banker chooses";
    At(banker).Send(game::kBankerChoice, At(banker).Header(game::kChoiceLayOpen, 20), false);
    // A different choice right behind the first one. If it were accepted, a second kNtfBankerShown
    // would follow, and the last check of this block looks for that.
    At(banker).Send(game::kBankerChoice, At(banker).Header(game::kChoiceShowBanker, 20), false);
    const auto shown = At(other).Next(game::kNtfShowCards);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Word(shown->data, 4), banker);
    EXPECT_EQ(Word(shown->data, 80), 13);
    EXPECT_EQ(Cards(shown->data, 84, 13), host->GetHeldCards(banker));
    const auto known = At(other).Next(game::kNtfBankerShown);
    ASSERT_TRUE(known);
    EXPECT_EQ(Word(known->data, 12), banker);
    EXPECT_TRUE(At(other).NoneComes(game::kNtfBankerShown, 200)) << "the choice is made once";

    // A look takes four messages: the onlooker's request reaches the player under the onlooker's
    // id, the player sends a permit, the onlooker gets the answer and then the cards.
    onlooker.Send(game::kLookCards, onlooker.Header(), false);
    const auto asked = At(0).Next(game::kLookCards);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Word(asked->data, 0), 700);
    // The header names the onlooker the permit is meant for, and the byte at 20 grants it. The
    // answer repeats both values at 16 and 20.
    Bytes permit = At(0).Header(700, 40);
    permit[20] = 1;
    At(0).Send(game::kLookPermit, permit, false);
    const auto answer = onlooker.Next(game::kNtfLookCardsAnswer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(Word(answer->data, 0), 100);
    EXPECT_EQ(Word(answer->data, 16), 700);
    EXPECT_EQ(Word(answer->data, 20), 1);
    const auto cards = onlooker.Next(game::kNtfOnlookerCards);
    ASSERT_TRUE(cards);
    EXPECT_EQ(Word(cards->data, 4), 0);
    EXPECT_EQ(Word(cards->data, 8), 13);
    EXPECT_EQ(Cards(cards->data, 12, 13), host->GetHeldCards(0));

    // A player without cards on screen asks for them again; the game data carries them too.
    At(1).Send(game::kOwnCards, At(1).Header(0, 20), false);
    // The player's own cards come under the same code and layout as an onlooker's: the count at 8,
    // the cards from 12.
    const auto own = At(1).Next(game::kNtfOnlookerCards);
    ASSERT_TRUE(own);
    EXPECT_EQ(Cards(own->data, 12, Word(own->data, 8)), host->GetHeldCards(1));
    const conntest::Answer data = At(2).Send(game::kGameData, At(2).Header(), true);
    ASSERT_EQ(data.code, game::kAckOk);
    ASSERT_EQ(data.data.size(), 264u);
    EXPECT_EQ(Cards(data.data, 124, 13), host->GetHeldCards(2));
}

TEST_F(GameTableTest, LeaveRequestsGoToTheOtherPlayersAndEveryOneMustAgree) {
    tools::GameTableConfig config;
    config.robots = false;
    StartServer(config);
    for (int chair = 0; chair < 3; ++chair)
        Join(100 + chair, chair);
    // Sends the leave request of chair 0 with its reason from byte 20 and returns the reply code.
    // It is used twice, to start one request that is agreed to and one that is refused.
    const auto ask = [&] {
        Bytes body = At(0).Header(0, 276);
        const std::string reason = "\xd3\xd0\xca\xc2"; // "有事" in the file form
        std::copy(reason.begin(), reason.end(), body.begin() + 20);
        return At(0).Send(game::kLeave, body, true).code;
    };
    // Answers user 100, who asked. The id is written as one byte, which holds for request ids up
    // to 255. No reply is awaited; the effect shows in what chair 0 receives.
    const auto answer = [&](int chair, int requestId, int value) {
        Bytes body = At(chair).Header(100, 48);
        body[24] = static_cast<std::uint8_t>(requestId);
        body[28] = static_cast<std::uint8_t>(value);
        At(chair).Send(game::kLeaveReply, body, false);
    };
    ASSERT_EQ(ask(), game::kAckOk);
    int requestId = 0;
    for (int chair : {1, 2}) {
        const auto request = At(chair).Next(game::kNtfLeaveRequest);
        ASSERT_TRUE(request);
        EXPECT_EQ(Word(request->data, 0), 100);
        EXPECT_EQ(Word(request->data, 12), 0);
        // The text is read up to the first zero byte, so it has to arrive terminated as well as
        // unchanged.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request->data.data() + 20)), "\xd3\xd0\xca\xc2");
        // The id read last is used for the answers of both chairs, as it names the request and not
        // the receiver.
        requestId = Word(request->data, 16);
    }
    // Reporting receipt must neither count as agreement nor use up the chair's answer: the same
    // chair still agrees below.
    answer(1, requestId, game::kLeaveReceived);
    EXPECT_TRUE(At(0).NoneComes(game::kNtfLeaveResult, 200)) << "receipt is no answer";
    answer(1, requestId, game::kLeaveAgreed);
    const auto agreed = At(0).Next(game::kNtfLeaveResult);
    ASSERT_TRUE(agreed);
    EXPECT_EQ(Word(agreed->data, 0), 101);
    EXPECT_EQ(Word(agreed->data, 16), 100);
    EXPECT_EQ(Word(agreed->data, 28), 1);
    EXPECT_TRUE(At(0).NoneComes(game::kNtfQuitTable, 200)) << "one more must agree";
    answer(2, requestId, game::kLeaveAgreed);
    ASSERT_TRUE(At(0).Next(game::kNtfLeaveResult));
    EXPECT_TRUE(At(0).Next(game::kNtfQuitTable));

    // The quit notice did not close the connection, so the same client can ask again, and the new
    // request gets its id from the message to chair 2.
    ASSERT_EQ(ask(), game::kAckOk);
    const auto again = At(2).Next(game::kNtfLeaveRequest);
    ASSERT_TRUE(again);
    answer(2, Word(again->data, 16), game::kLeaveRefused);
    const auto refused = At(0).Next(game::kNtfLeaveResult);
    ASSERT_TRUE(refused);
    EXPECT_EQ(Word(refused->data, 28), 0);
    // A late agreement to the refused request. Were the request still open, this could complete
    // it.
    answer(1, Word(again->data, 16), game::kLeaveAgreed);
    EXPECT_TRUE(At(0).NoneComes(game::kNtfQuitTable, 200)) << "a refusal ends the request";
}

TEST_F(GameTableTest, RobotsLetAPlayerGoAndTheStartUpRequestsStillWork) {
    tools::GameTableConfig config;
    config.startup.optionsA = 1 << 14;
    StartServer(config);
    // Built directly because the requests before Enter() are part of the test; Join() would enter
    // at once.
    TableClient me(server.GetPort(), 1234, 0);
    const conntest::Answer version = me.Send(201001, {}, true);
    EXPECT_EQ(version.code, game::kAckOk);
    EXPECT_EQ(Word(version.data, 0), 1);
    EXPECT_EQ(me.Send(game::kGameData, me.Header(), true).code, game::kAckFailed) << "not entered yet";
    ASSERT_EQ(me.Enter().code, kEnterOk);
    me.Start();
    ASSERT_TRUE(me.Next(game::kNtfGameStart));
    const conntest::Answer running = me.Send(201130, me.Header(), true);
    EXPECT_EQ(running.code, 210030u);
    // The configured option bits come back unchanged: 1 << 14 is 16384.
    EXPECT_EQ(Word(running.data, 0), 1 << 14);

    Bytes body = me.Header(0, 276);
    ASSERT_EQ(me.Send(game::kLeave, body, true).code, game::kAckOk);
    // The robots' answers are expected in chair order, 1 before 2, and the quit notice after both.
    for (int robot : {1, 2}) {
        const auto result = me.Next(game::kNtfLeaveResult);
        ASSERT_TRUE(result);
        EXPECT_EQ(Word(result->data, 0), tools::kRobotUserBase + robot);
        EXPECT_EQ(Word(result->data, 28), 1);
    }
    EXPECT_TRUE(me.Next(game::kNtfQuitTable));
}

TEST_F(GameTableTest, ChatAndCallsReachEverybodyElseUnderTheSendersId) {
    tools::GameTableConfig config;
    config.robots = false;
    StartServer(config);
    Join(100, 0);
    Join(101, 1);
    TableClient& onlooker = Join(700, 1, true);
    Bytes chat = At(0).Header(0, 128);
    // The low byte of the id becomes 0x77, so the message claims user 119. The receivers must see
    // 100, which shows that the server puts in the id of the connection's own user.
    chat[0] = 0x77; // a forged sender
    chat[48] = 'h';
    chat[49] = 'i';
    At(0).Send(game::kChat, chat, false);
    At(1).Send(game::kCallPlayer, At(1).Header(100, 40), false);
    for (TableClient* client : {&At(1), &onlooker}) {
        const auto line = client->Next(game::kChat);
        ASSERT_TRUE(line);
        ASSERT_EQ(line->data.size(), 128u);
        EXPECT_EQ(Word(line->data, 0), 100);
        EXPECT_EQ(line->data[48], 'h');
    }
    // The call names the caller at 0 and the one called at 16.
    const auto call = At(0).Next(game::kCallPlayer);
    ASSERT_TRUE(call);
    EXPECT_EQ(Word(call->data, 0), 101);
    EXPECT_EQ(Word(call->data, 16), 100);
    EXPECT_TRUE(At(0).NoneComes(game::kChat, 100)) << "the sender shows his own line";
}

} // namespace

// What a room sets for its hands, and the refusals a test lays down, reach the client as configured.
TEST_F(GameTableTest, TheRoomsNumbersAndTheConfiguredRefusalsReachTheClient) {
    tools::GameTableConfig config;
    config.seed = 11; // chair 2 leads with the diamond four
    config.turnSeconds = 33;
    config.timeoutLimit = 1;
    config.hostedTurnSeconds = 45;
    config.hostedRoom = true;
    // Used up one for each play, in this order, whatever is played. The third play is the first to
    // be judged by the rules.
    config.rejections = {tools::Rejection::NamingCards, tools::Rejection::NamingNone};
    // One request for the game data fails and the next succeeds, which is the order the two
    // requests below expect.
    config.failedGameData = 1;
    StartServer(config);
    TableClient& me = Join(1234, 2);
    me.Start();
    const auto start = me.Next(game::kNtfGameStart);
    ASSERT_TRUE(start);
    EXPECT_EQ(Word(start->data, 28), 33);
    EXPECT_EQ(Word(start->data, 32), 1);
    EXPECT_EQ(Word(start->data, 36), 45);
    EXPECT_EQ(Word(start->data, 40), 1) << "a hosted room";
    // Guards the seed: if the lead fell to another chair, the plays below would be refused for
    // being out of turn and not for the configured reason.
    ASSERT_EQ(host->GetCurrentChair(), 2);

    EXPECT_EQ(me.Send(game::kGameData, me.Header(), true).code, game::kAckFailed) << "the failed resynchronisation";
    const conntest::Answer data = me.Send(game::kGameData, me.Header(), true);
    ASSERT_EQ(data.code, game::kAckOk);
    // The same four room values as in the start message, here four bytes further on: 32 to 44
    // instead of 28 to 40.
    EXPECT_EQ(Word(data.data, 32), 33);
    EXPECT_EQ(Word(data.data, 36), 1);
    EXPECT_EQ(Word(data.data, 40), 45);
    EXPECT_EQ(Word(data.data, 44), 1);

    // Taken before the refused plays, to show afterwards that neither removed a card.
    const std::vector<int> held = host->GetHeldCards(2);
    const conntest::Answer named = me.Play({rules::CARD_DIAMOND_4});
    ASSERT_EQ(named.code, game::kAckPlayRejected);
    const std::vector<int> wanted = Cards(named.data, 20, Word(named.data, 16));
    ASSERT_EQ(wanted.size(), 2u) << "the robot's lead and a card the chair does not hold";
    EXPECT_EQ(wanted[0], rules::CARD_DIAMOND_4);
    EXPECT_FALSE(Holds(held, wanted[1]));
    const conntest::Answer none = me.Play({rules::CARD_DIAMOND_4});
    ASSERT_EQ(none.code, game::kAckPlayRejected);
    EXPECT_EQ(Word(none.data, 16), 0);
    EXPECT_EQ(host->GetHeldCards(2), held);
    EXPECT_EQ(me.Play({rules::CARD_DIAMOND_4}).code, game::kAckOk) << "then plays are judged again";

    int rejected = 0;
    // The table logs refused plays along with accepted ones, so three entries are expected to
    // match here, two of them marked as rejected.
    for (const tools::TableRequest& request : host->GetRequests())
        if (request.code == game::kPlayCards) {
            EXPECT_EQ(request.cards, std::vector<int>{rules::CARD_DIAMOND_4});
            rejected += request.rejected ? 1 : 0;
        }
    EXPECT_EQ(rejected, 2);
}

TEST_F(GameTableTest, PlayersOfAnAutoReadyRoomAreDealtWithoutPressingStart) {
    tools::GameTableConfig config;
    config.autoReady = true;
    StartServer(config);
    TableClient& me = Join(1234, 0);
    // No Start() was sent, so a deal can come just from the room's setting; the robots fill the
    // other two chairs.
    ASSERT_TRUE(me.Next(game::kNtfGameStart));
    EXPECT_TRUE(host->IsPlaying());
}

// A connection cut as by the network leaves the chair offline; its offline time-outs are counted and the
// configured number of them goes unheeded before the server moves the game on.
TEST_F(GameTableTest, ACutConnectionLeavesItsChairOfflineUntilEnoughOfflineTimeOutsCame) {
    tools::GameTableConfig config;
    config.robots = false;
    // Two reports go unheeded, so the third is the first to have an effect.
    config.offlineTimeoutsIgnored = 2;
    StartServer(config);
    SeatThreeAndDeal();
    const int away = host->GetCurrentChair();
    // Any chair but the one that is cut would do; adding 1 modulo 3 gives another one for each
    // value of away.
    const int watcher = (away + 1) % 3;
    // Takes a user id and not a chair; SeatThreeAndDeal() gave chair n the user 100 + n.
    host->CutConnection(100 + away);
    const auto offline = At(watcher).Next(game::kNtfPlayerOffline);
    ASSERT_TRUE(offline);
    EXPECT_EQ(Word(offline->data, 16), away);
    EXPECT_TRUE(host->IsOffline(away));
    At(watcher).OfflineTimeout(away);
    At(watcher).OfflineTimeout(away);
    EXPECT_TRUE(At(watcher).NoneComes(game::kNtfPlayCards, 200));
    At(watcher).OfflineTimeout(away);
    const auto played = At(watcher).Next(game::kNtfPlayCards);
    ASSERT_TRUE(played) << "the third moves the game on";
    EXPECT_EQ(Word(played->data, 4), away);
    EXPECT_EQ(Word(played->data, 64), 1) << "played by the system";
    int timeouts = 0;
    // Counts the reports from this watcher about this chair. The two unheeded ones are logged too,
    // so the total is 3 and not 1.
    for (const tools::TableRequest& request : host->GetRequests())
        if (request.code == game::kOfflineTimeout && request.userId == 100 + watcher && request.chair == away)
            ++timeouts;
    EXPECT_EQ(timeouts, 3);
}
