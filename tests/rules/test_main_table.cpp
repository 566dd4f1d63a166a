// This game's rules on whole hands: a fixed deal, the banker and first leader it makes, plays and passes
// moving the turn, the finishing order, end codes, zero-sum scores and the records the server sends.

#include "rules/MainTable.h"
#include "rules/ResultOffsets.h"

#include "platform/core/Clock.h"

#include "test_table_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace rules {
namespace {

// The 39 cards this game deals: faces "4" to "K" of every suit but the king of spades.
std::vector<int> DealableIds() {
    // Ids run thirteen to a suit, so the loop keeps 1 to 10, 14 to 23, 27 to 36 and 40 to 48. That
    // is four suits of ten faces less id 49: 39 cards, exactly three hands of 13.
    std::vector<int> ids;
    for (int id = 0; id < kTotalCards; ++id) {
        const int face = CardFaceOf(id);
        if (CardSuitOf(id) < 4 && face >= FACE_4 && face <= FACE_K && id != 49)
            ids.push_back(id);
    }
    return ids;
}

using test::SettingsDir;

// A bar follows each id, the last one too, so {1, 36} becomes "1|36|".
std::string Joined(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids)
        text += std::to_string(id) + "|";
    return text;
}

// A fixed deal: list 0 holds the four of diamonds, and the king of hearts sits in list `bankerList`.
struct Deal {
    // Lists are numbered in dealing order, not by chair; Hand::m_chairOf turns a list number into
    // the chair that received it.
    std::array<std::vector<int>, 3> lists;
    std::vector<int> bottom;
};

// The two fixed cards go in first, then the other 37 fill the lists in ascending order up to 13
// each. For bankerList 1, list 0 becomes 1 to 10 and 14 to 16, list 1 becomes 36, 17 to 23 and 27
// to 31, and list 2 takes 32 to 35 and 40 to 48. With bankerList 0, list 0 starts with two cards
// and draws only 11.
Deal MakeDeal(int bankerList) {
    std::vector<int> ids = DealableIds();
    Deal deal;
    // Card 1 leads list 0; card 36 goes to the banker's list, whatever else is dealt round.
    std::vector<int> rest;
    for (int id : ids)
        if (id != CARD_DIAMOND_4 && id != CARD_HEART_K)
            rest.push_back(id);
    deal.lists[0].push_back(CARD_DIAMOND_4);
    deal.lists[static_cast<std::size_t>(bankerList)].push_back(CARD_HEART_K);
    std::size_t next = 0;
    // The index runs on across the lists without a bound check; the free places, 39 - 2, match the
    // 37 ids in rest.
    for (auto& list : deal.lists)
        while (list.size() < 13)
            list.push_back(rest[next++]);
    // The bottom takes the 54 - 39 = 15 ids that are not dealt, so lists and bottom together name
    // each card once.
    for (int id = 0; id < kTotalCards; ++id)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            deal.bottom.push_back(id);
    return deal;
}

// ChairN in the file is a list number counted from the deal chair, not a seat.
std::string DealFile(const Deal& deal) {
    return "[StartDeal]\nBottom=" + Joined(deal.bottom) + "\nChair0=" + Joined(deal.lists[0]) +
           "\nChair1=" + Joined(deal.lists[1]) + "\nChair2=" + Joined(deal.lists[2]) + "\n";
}

// Fixture that drives a hand through the table's own calls: Start seats three users and deals,
// PlaySingle and Pass move the turn, LeadOut empties one chair, and Finish returns the result
// record. GoogleTest builds a new fixture for each test, so no table carries over from one to the
// next.
class Hand : public ::testing::Test {
protected:
    static constexpr int kBase = 10;

    // The settings directory, the debug switch and test.ini must be in place before NextBout,
    // because StartGame deals there. A second call within a test replaces the table and overwrites
    // test.ini, so one test can loop over several deals.
    void Start(const Deal& deal, int tableId = 5) {
        m_table = std::make_unique<CMainTable>(tableId);
        m_table->SetSettingsDir(m_dir.Dir());
        m_table->EnableDebugDeal(true);
        m_dir.Write("test.ini", DealFile(deal));
        for (int c = 0; c < 3; ++c) {
            auto user = std::make_unique<CTableUser>();
            user->userId = 10u + static_cast<std::uint32_t>(c);
            m_table->AddUser(std::move(user));
            m_table->SeatPlayer(10u + static_cast<std::uint32_t>(c), c);
        }
        NextBout();
        // The deal chair takes list 0, the next lower chair list 1, then list 2.
        const int d = m_table->DealChair();
        // NextChair steps downwards and wraps, so deal chair 0 gives {0, 2, 1}. Tests look chairs
        // up here instead of assuming which seat deals.
        m_chairOf = {d, m_table->NextChair(d), m_table->NextChair(m_table->NextChair(d))};
    }

    // A failed ASSERT leaves only this function; the caller carries on with whatever state the
    // table is in.
    void NextBout() {
        StartParams p;
        p.givenBase = kBase;
        p.leastScore = -100000;
        p.greatestScore = 100000;
        p.playLimit = 100;
        p.boutLimit = 100;
        int chair = -1;
        ASSERT_EQ(m_table->StartGame(chair, p), 1);
        m_table->ReadLeastBout();
    }

    // Plays the chair's lead card as a single; returns the end code.
    int PlaySingle(int chair) {
        // The calls follow the order of a play: classify, validate, remove the cards, record, then
        // ask OnPlayerFinished for the end code. Removal has to come before that question, since
        // it is the last card leaving the hand that puts the chair out. On a non-zero code the
        // turn stays where it is.
        EXPECT_EQ(m_table->GetCurrentChair(), chair);
        PlayList play = EmptyPlayList();
        play[0] = m_table->GetLeadCard(chair);
        PatternRecord record;
        const int type = m_table->ClassifyPlay(kPlayListSize, play.data(), record);
        PlayList accepted;
        EXPECT_EQ(m_table->ValidatePlay(0, play.data(), 1, type, accepted.data()), 1);
        m_table->RemovePlayedCards(chair, play.data());
        m_table->RecordPlay(chair, play.data(), type);
        m_table->MarkLeadStarted();
        const int end = m_table->OnPlayerFinished(chair);
        if (end == 0)
            Advance();
        return end;
    }

    void Pass() { Advance(); }

    // AdvanceTurn reports through leadBack that the lead has come round, and ResetLead then clears
    // it. After a play by one chair this takes three advances: one inside PlaySingle and one for
    // each of the two passes.
    void Advance() {
        int leadBack = 0;
        m_table->AdvanceTurn(leadBack);
        if (leadBack)
            m_table->ResetLead();
    }

    // The chair leads singles until it is out, the other chairs passing; returns the end code.
    int LeadOut(int chair) {
        // A round costs the chair one card, so a full hand takes 13 rounds. The inner loop tests
        // CountHeld again because waiting for the turn to return to a chair that is already out
        // could go on without end.
        while (m_table->CountHeld(chair) > 0) {
            if (const int end = PlaySingle(chair))
                return end;
            // The others pass until the lead comes back; once the chair is out, the next leader plays on.
            while (m_table->CountHeld(chair) > 0 && m_table->GetCurrentChair() != chair)
                Pass();
        }
        return 0;
    }

    // The buffer takes its size from the table, so the whole record fits whatever its layout.
    std::vector<std::uint8_t> Finish() {
        std::vector<std::uint8_t> result(static_cast<std::size_t>(m_table->GetGameResultSize()));
        m_table->FinishGame(result, 0, m_table->Banker(), false, {});
        return result;
    }

    // The offset counts bytes but the index counts four-byte ints, so index 2 reads at offset + 8.
    static int Word(const std::vector<std::uint8_t>& record, std::size_t offset, int index = 0) {
        return ReadRecordInt(record, offset + 4 * static_cast<std::size_t>(index));
    }

    SettingsDir m_dir;
    std::unique_ptr<CMainTable> m_table;
    std::array<int, 3> m_chairOf{};
};

// List 1 holds the king of hearts and list 0 the four of diamonds, so banker and first leader are
// different chairs and swapping the two would show.
TEST_F(Hand, TheDealGivesEachChairItsListAndMakesBankerAndLeader) {
    const Deal deal = MakeDeal(1);
    Start(deal);
    for (int list = 0; list < 3; ++list) {
        const int chair = m_chairOf[static_cast<std::size_t>(list)];
        EXPECT_EQ(m_table->CountHeld(chair), 13);
        for (int id : deal.lists[static_cast<std::size_t>(list)])
            EXPECT_EQ(m_table->OwnerOf(id), chair) << id;
    }
    for (int id : deal.bottom)
        EXPECT_EQ(m_table->StateOf(id), CARD_IN_DECK) << id;
    EXPECT_EQ(m_table->Banker(), m_chairOf[1]);
    EXPECT_EQ(m_table->FirstLeader(), m_chairOf[0]);
    EXPECT_EQ(m_table->FirstPlayer(), m_chairOf[0]);
    EXPECT_EQ(m_table->GetCurrentChair(), m_chairOf[0]);
    EXPECT_EQ(m_table->StateBits(), STATE_PLAYING | STATE_LEAD | STATE_8192);
    EXPECT_EQ(m_table->TurnedCardIndex(), 27);
    EXPECT_EQ(m_table->GetTurnedCard(), m_table->CardIdAt(27));
    EXPECT_EQ(m_table->GetLeadCard(m_chairOf[0]), CARD_DIAMOND_4);
}

// Tries the dealing rule on twenty shuffles instead of the fixed deal. Three hands of 13 can fill
// the set with 39 ids only if no card is dealt twice, so equality with the dealable ids also shows
// that the other fifteen stayed behind.
TEST(MainTableDeal, EveryShuffledDealSkipsTheSameFifteen) {
    const std::vector<int> dealable = DealableIds();
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        CMainTable table;
        table.Random().Seed(seed);
        for (int c = 0; c < 3; ++c) {
            auto user = std::make_unique<CTableUser>();
            user->userId = static_cast<std::uint32_t>(c + 1);
            table.AddUser(std::move(user));
            table.SeatPlayer(static_cast<std::uint32_t>(c + 1), c);
        }
        StartParams p;
        p.greatestScore = p.playLimit = p.boutLimit = 100;
        int chair = -1;
        ASSERT_EQ(table.StartGame(chair, p), 1);
        std::set<int> held;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(table.CountHeld(c), 13);
            HandList hand;
            table.GetHeldCards(c, hand.data(), kHandSize);
            held.insert(hand.begin(), hand.end());
        }
        EXPECT_EQ(held, std::set<int>(dealable.begin(), dealable.end())) << seed;
        EXPECT_EQ(table.OwnerOf(CARD_HEART_K), table.Banker());
        EXPECT_EQ(table.OwnerOf(CARD_DIAMOND_4), table.FirstPlayer());
        EXPECT_EQ(table.IsDeckComplete(), 1);
    }
}

TEST(MainTableDeal, ADeckWithoutEnoughCardsToDealEndsTheDeal) {
    // Derives from the table to call BuildDeck and DealCards directly and to pin the deal chair to
    // 0.
    struct ShortDeck : CMainTable {
        void DealFrom(std::vector<int> ids) {
            BuildDeck(ids);
            m_dealChair = 0;
            DealCards();
        }
    };
    ShortDeck table;
    // Only cards this game never deals, then two it does: the walk gives those two and stops.
    table.DealFrom({0, 11, 12, 13, 52, 5, 53, 6});
    // Cards go round one at a time, to the next lower chair: id 5 to deal chair 0, then id 6 to
    // chair 2, which follows 0 by wrapping.
    EXPECT_EQ(table.CountHeld(0), 1);
    EXPECT_EQ(table.CountHeld(2), 1);
    EXPECT_EQ(table.OwnerOf(5), 0);
    EXPECT_EQ(table.OwnerOf(6), 2);
}

TEST_F(Hand, PassesFreeTheLeadAndTheBankerOutFirstEndsTheHand) {
    // List 0 holds both special cards here, so one chair is banker and first leader at once.
    Start(MakeDeal(0));
    const int a = m_chairOf[0];
    ASSERT_EQ(m_table->Banker(), a);
    EXPECT_EQ(PlaySingle(a), 0);
    EXPECT_EQ(m_table->GetCurrentChair(), m_table->NextChair(a));
    EXPECT_EQ(m_table->IsLeadFree(), 0);
    EXPECT_EQ(m_table->GetLastPlayer(), a);
    Pass();
    EXPECT_EQ(m_table->GetCurrentChair(), m_table->NextChair(m_table->NextChair(a)));
    Pass();
    EXPECT_EQ(m_table->GetCurrentChair(), a);
    EXPECT_EQ(m_table->IsLeadFree(), 1);
    EXPECT_EQ(m_table->GetLastPlayer(), -1);

    EXPECT_EQ(LeadOut(a), END_HAND_OVER);
    EXPECT_EQ(m_table->FinishingOrder()[0], a);
    // A banker who goes out first takes 2 x 10 from each of the other two: +40 against -20 and
    // -20. The multiplier word 2 is that factor.
    const std::vector<std::uint8_t> result = Finish();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Word(result, res::kScoreChange, c), c == a ? 4 * kBase : -2 * kBase);
    EXPECT_EQ(Word(result, res::kMultiplier), 2);
    EXPECT_EQ(Word(result, res::kEndCode), END_HAND_OVER);
    EXPECT_EQ(Word(result, res::kFirstFinisher), a);
    EXPECT_EQ(Word(result, res::kFlags), 2);
    EXPECT_EQ(Word(result, res::kWinning), 1);
    // The chairs still holding cards report them, -1 padded.
    const int b = m_chairOf[1];
    // Held cards lie in one row of 13 four-byte ids per chair, hence 52 bytes a row.
    EXPECT_EQ(Word(result, res::kHeldCards + 52 * static_cast<std::size_t>(a)), -1);
    EXPECT_NE(Word(result, res::kHeldCards + 52 * static_cast<std::size_t>(b)), -1);
    // FinishGame books the change on the seated user too, not only in the record.
    EXPECT_EQ(m_table->PlayerAt(a)->score, 4 * kBase);
}

// The record's multiplier word is checked against kind, not against the multiplier set on the
// table. Each other chair wins or loses kind x 10 and the banker twice that with the opposite
// sign. A banker going out second at multiplier 2 gives kind 1: -20 against +10 and +10. At
// multiplier 4 the first chair out settles the hand with kind 4: 80 against 40 and 40.
TEST_F(Hand, FinishingOrdersAndTheirScores) {
    struct Case {
        const char* what;
        int bankerList;
        int multiplier;
        // The order has to follow the turn, because the freed lead falls to the chair after the
        // one that went out; list 1's chair comes right after list 0's.
        std::vector<int> outOrder; // lists in the order they lead out
        int endCode;
        int bankerScore, otherScore, kind;
    };
    const std::vector<Case> cases = {
        {"banker second", 1, 2, {0, 1}, END_HAND_OVER, -2 * kBase, kBase, 1},
        {"banker last", 2, 2, {0, 1}, END_HAND_OVER, -4 * kBase, 2 * kBase, 2},
        {"double, banker first", 0, 4, {0}, END_FIRST_OUT, 8 * kBase, -4 * kBase, 4},
        {"double, another first", 1, 4, {0}, END_FIRST_OUT, -8 * kBase, 4 * kBase, 4},
    };
    for (const Case& c : cases) {
        Start(MakeDeal(c.bankerList));
        // Start has just built a new table, so the multiplier can only be set after it.
        m_table->SetMultiplier(c.multiplier);
        int end = 0;
        for (std::size_t i = 0; i < c.outOrder.size(); ++i) {
            const int chair = m_chairOf[static_cast<std::size_t>(c.outOrder[i])];
            // Once its predecessor has gone out, the others pass until the lead is free for this chair.
            while (!m_table->IsLeadFree())
                Pass();
            ASSERT_EQ(m_table->GetCurrentChair(), chair) << c.what;
            end = LeadOut(chair);
            // Only the last chair in the order may end the hand. At multiplier 2 a first finisher
            // who is not the banker gets 0, and the other two play on.
            EXPECT_EQ(end, i + 1 == c.outOrder.size() ? c.endCode : 0) << c.what;
        }
        const std::vector<std::uint8_t> result = Finish();
        int sum = 0;
        for (int chair = 0; chair < 3; ++chair) {
            const int score = Word(result, res::kScoreChange, chair);
            EXPECT_EQ(score, chair == m_table->Banker() ? c.bankerScore : c.otherScore) << c.what;
            EXPECT_EQ(Word(result, res::kBoutScores, chair), score) << c.what;
            sum += score;
        }
        EXPECT_EQ(sum, 0) << c.what;
        EXPECT_EQ(Word(result, res::kMultiplier), c.kind) << c.what;
    }
}

TEST_F(Hand, BoutsOfAGameCarryTotalsAndTheNextBanker) {
    // Key 5 is the table id that Start uses by default. The file has to exist before Start,
    // because ReadLeastBout runs inside it.
    m_dir.Write("KmQtSvr.ini", "[leastbout]\n5=2\n");
    Start(MakeDeal(1));
    EXPECT_EQ(m_table->BoutsPerGame(), 2);
    const int a = m_chairOf[0];
    const int banker = m_chairOf[1];
    // Chair a goes out first and the banker second, so the banker loses 2 x 10; that -20 is what
    // the running totals must still hold in bout 2.
    LeadOut(a);
    while (!m_table->IsLeadFree())
        Pass();
    EXPECT_EQ(LeadOut(banker), END_HAND_OVER);
    std::vector<std::uint8_t> result = Finish();
    EXPECT_EQ(Word(result, res::kFlags), 1) << "the game goes on";
    EXPECT_EQ(m_table->IsGameInProgress(), 1);
    // Between the bouts of a game EndRound passes the deal on but leaves the game in progress, so
    // the table is not yet ready for a new one.
    m_table->EndRound(result, static_cast<int>(result.size()));
    EXPECT_EQ(m_table->IsGameInProgress(), 1);
    EXPECT_EQ(m_table->IsReadyForNewGame(), 0);
    EXPECT_EQ(m_table->Banker(), a) << "the first out deals the next bout";

    // Bout 2 on a shuffled deck: the banker is again whoever holds the king of hearts.
    m_table->EnableDebugDeal(false);
    NextBout();
    EXPECT_EQ(m_table->BoutNumber(), 2);
    EXPECT_EQ(m_table->DealChair(), a);
    // The chair that went out first now deals and also plays first, while in bout 1 the first
    // player was the holder of the four of diamonds.
    EXPECT_EQ(m_table->FirstPlayer(), a);
    EXPECT_EQ(m_table->OwnerOf(CARD_HEART_K), m_table->Banker());
    EXPECT_EQ(m_table->RunningTotals()[static_cast<std::size_t>(banker)], -2 * kBase);
    // The record is filled before any card of bout 2 is played, so its flag word comes from this
    // being bout 2 of 2, not from a finished hand.
    std::vector<std::uint8_t> second(static_cast<std::size_t>(m_table->GetGameResultSize()));
    m_table->FillGameResult(second, 0, 0);
    EXPECT_EQ(Word(second, res::kFlags), 2) << "the last bout ends the game";
}

TEST_F(Hand, TheBankerCardIsSeenOncePerBout) {
    Start(MakeDeal(1));
    const int banker = m_chairOf[1];
    // Index 12 is the last place RecordPlay looks at. The first sighting returns 1; the same list
    // returns 0 the second time because the table remembers it.
    PlayList play = EmptyPlayList();
    play[12] = CARD_HEART_K;
    EXPECT_EQ(m_table->RecordPlay(banker, play.data(), PT_SINGLE), 1);
    EXPECT_EQ(m_table->RecordPlay(banker, play.data(), PT_SINGLE), 0);
    EXPECT_EQ(m_table->BankerCardSeen(), 1);
    play[12] = kNoCard;
    play[13] = CARD_HEART_K; // past the first 13 ids: not looked at
    // A new table has not seen the card yet, so a 0 here can only come from its place in the list.
    CMainTable fresh;
    EXPECT_EQ(fresh.RecordPlay(0, play.data(), PT_SINGLE), 0);
}

TEST_F(Hand, RecordsCarryTheHandOnlyWhenShown) {
    Start(MakeDeal(1));
    const int a = m_chairOf[0];
    // Filling with 0xEE first keeps an unwritten field from passing for a zero or a -1.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(m_table->GetGameStartSize()), 0xEE);
    m_table->FillGameStart(start, static_cast<int>(start.size()), a, 0);
    GameStartRecord shown{};
    ASSERT_TRUE(ReadRecord(start, shown));
    EXPECT_EQ(shown.bout, 1);
    EXPECT_EQ(shown.banker, m_chairOf[1]);
    EXPECT_EQ(shown.firstPlayer, a);
    EXPECT_EQ(shown.turnSeconds, 20);
    EXPECT_EQ(shown.timeoutsTolerated, 4);
    EXPECT_EQ(shown.autoTurnSeconds, 2);
    EXPECT_EQ(shown.hand[0], CARD_DIAMOND_4);
    // The last argument 1 hides the hand even from its owner. The buffer is reused, so the ids of
    // the first fill must really be overwritten with -1.
    m_table->FillGameStart(start, static_cast<int>(start.size()), a, 1);
    ASSERT_TRUE(ReadRecord(start, shown));
    for (int id : shown.hand)
        EXPECT_EQ(id, -1);

    // One card played leaves 12, so index 11 is the last used place in ownCards and index 12 is
    // padding.
    PlaySingle(a);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_table->GetGameTableDataSize()));
    m_table->FillGameTableData(bytes, static_cast<int>(bytes.size()), a, 0);
    GameData data{};
    ASSERT_TRUE(ReadRecord(bytes, data));
    EXPECT_EQ(data.playCounter, 1);
    EXPECT_EQ(data.lastPlayer, a);
    EXPECT_EQ(data.lastType, PT_SINGLE);
    EXPECT_EQ(data.lastPlay[0], CARD_DIAMOND_4);
    EXPECT_EQ(data.lastPlay[1], -1);
    EXPECT_EQ(data.heldCounts[a], 12);
    EXPECT_EQ(data.ownCards[12], -1);
    EXPECT_NE(data.ownCards[0], -1);
    EXPECT_EQ(data.word176, -1);
    EXPECT_EQ(data.chairGroups[2][0], 2);
    EXPECT_EQ(data.chairGroups[2][1], -1);
    EXPECT_EQ(data.chairWord, 2);
    m_table->FillGameTableData(bytes, static_cast<int>(bytes.size()), a, 1);
    ASSERT_TRUE(ReadRecord(bytes, data));
    EXPECT_EQ(data.ownCards[0], -1);

    // A buffer shorter than the record gets only what fits.
    std::vector<std::uint8_t> shortBuffer(40, 0xEE);
    m_table->FillGameTableData(std::span(shortBuffer).first(20), 20, a, 0);
    // Byte 20 is the first one outside the span, so the surviving marker shows that the write
    // stopped at the limit.
    EXPECT_EQ(shortBuffer[20], 0xEE);
}

TEST_F(Hand, TheSnapshotShowsOnlyTheReceiversCards) {
    Start(MakeDeal(1));
    const int a = m_chairOf[0];
    const int banker = m_chairOf[1];
    PlaySingle(a);
    // An ASSERT, because the buffers and calls below use 6080 as a fixed size.
    ASSERT_EQ(m_table->GetSnapshotSize(), 6080);
    std::vector<std::uint8_t> bytes(6080);
    m_table->FillSnapshot(bytes, 6080, banker, 0);
    TableSnapshot snap{};
    ASSERT_TRUE(ReadRecord(bytes, snap));
    EXPECT_EQ(snap.chairCount, 3);
    EXPECT_EQ(snap.totalCards, 54);
    EXPECT_EQ(snap.minRun[1], 5);
    EXPECT_EQ(snap.banker, banker);
    EXPECT_EQ(snap.bottom[0], m_table->BottomList()[0]);
    // The 15 undealt cards fill indexes 0 to 14, which leaves this place padded.
    EXPECT_EQ(snap.bottom[15], -1);
    EXPECT_NE(snap.chairCards[banker][0], -1);
    EXPECT_EQ(snap.chairCards[a][0], -1);
    EXPECT_EQ(snap.lastPlayer, a);
    EXPECT_EQ(snap.lastPlay[0], CARD_DIAMOND_4);
    EXPECT_EQ(snap.playCounter, 1);

    m_table->FillSnapshot(bytes, 6080, a, 0);
    ASSERT_TRUE(ReadRecord(bytes, snap));
    EXPECT_EQ(snap.bottom[0], -1) << "the bottom is the banker's to see";
    // Chair a has played one of its 13 cards, so the rest fill indexes 0 to 11.
    EXPECT_NE(snap.chairCards[a][11], -1);
    EXPECT_EQ(snap.chairCards[a][12], -1);
    // With 1 as the last argument the receiver does not get even its own cards.
    m_table->FillSnapshot(bytes, 6080, a, 1);
    ASSERT_TRUE(ReadRecord(bytes, snap));
    EXPECT_EQ(snap.chairCards[a][0], -1);
}

TEST(MainTableRules, TurnTimeoutsAndSettings) {
    platform::ManualClock clock;
    // While this object lives, time moves only through clock.Advance. It is set up before the
    // table so that the table's times come from the manual clock too.
    platform::ScopedClock scoped(clock);
    CMainTable table;
    // No such directory exists, so ReadLeastBout finds no setting and a game stays at one bout.
    table.SetSettingsDir(std::filesystem::temp_directory_path().string() + "/kmqt_no_such_dir/");
    table.ReadLeastBout();
    EXPECT_EQ(table.BoutsPerGame(), 1);
    table.SetCurrentChair(1);
    EXPECT_EQ(table.CheckTurnTimeout(1, 0), 1);
    // Between games a chair the system plays for hands the turn to the first chair it does not.
    table.ChairFlags()[0] = 2;
    table.ChairFlags()[2] = 2;
    EXPECT_EQ(table.CheckTurnTimeout(0, 5), 0);
    // The clock counts milliseconds and the limit seconds: 6000 ms is past 5 s, while the check
    // just before ran with no time gone by.
    clock.Advance(6000);
    EXPECT_EQ(table.CheckTurnTimeout(0, 5), 1);
    EXPECT_EQ(table.CheckTurnTimeout(2, 5), 1);
    // All three chairs now carry flag 2, so none is left to take the turn and the same overdue
    // time gives 0.
    table.ChairFlags()[1] = 2;
    EXPECT_EQ(table.CheckTurnTimeout(2, 5), 0);
    // During a game an overdue turn belongs to the current chair.
    table.SetStateBits(STATE_PLAYING);
    EXPECT_EQ(table.CheckTurnTimeout(2, 5), 1);
    // The playing bit alone decides this here: 0 while it is set, and 1 again further down once it
    // has been cleared.
    EXPECT_EQ(table.IsReadyForNewGame(), 0);
    table.ClearStateBits(STATE_PLAYING);
    EXPECT_EQ(table.SideRelation(0, 1, 5), 0);
    EXPECT_EQ(table.SideRelation(1, 1, 5), -5);
    EXPECT_EQ(table.SumCardPoints(0, EmptyPlayList().data(), 0), 0);
    EXPECT_EQ(table.IsReadyForNewGame(), 1);

    // A debug deal that is not a whole deck is ignored.
    DealHands hands;
    DealBottom bottom;
    EXPECT_EQ(table.ReadDebugDeal(hands, bottom), 0);
}

TEST(MainTableRules, BrokenDebugDealsAreIgnored) {
    SettingsDir dir;
    const Deal good = MakeDeal(1);
    struct Case {
        const char* what;
        std::string file;
    };
    // Names 47 twice and drops 48, so the number of ids in the hand and in the file is still
    // right.
    Deal duplicate = good;
    duplicate.lists[2][12] = duplicate.lists[2][11];
    // Loses id 31, which leaves 12 cards in the list and 53 in the file.
    Deal shortHand = good;
    shortHand.lists[1].pop_back();
    // Puts 54, one past the last id, in place of 0; the counts still add up and nothing repeats,
    // so neither of those checks would notice it.
    Deal outside = good;
    outside.bottom[0] = 54;
    for (const Case& c : {Case{"duplicate id", DealFile(duplicate)}, Case{"short hand", DealFile(shortHand)},
                          Case{"id outside the deck", DealFile(outside)}, Case{"good", DealFile(good)}}) {
        dir.Write("test.ini", c.file);
        CMainTable table;
        table.SetSettingsDir(dir.Dir());
        DealHands hands;
        DealBottom bottom;
        // Even the good file is refused while the switch is off. The same table reads it again
        // after EnableDebugDeal, so for that file the switch is the only difference between the
        // two results.
        EXPECT_EQ(table.ReadDebugDeal(hands, bottom), 0) << c.what << " while switched off";
        table.EnableDebugDeal(true);
        EXPECT_EQ(table.ReadDebugDeal(hands, bottom), std::string(c.what) == "good" ? 1 : 0) << c.what;
    }
}

} // namespace
} // namespace rules
