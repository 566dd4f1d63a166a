// A second look at a whole hand: the deal from a deck in id order, the banker and the first leader it makes,
// the turn and the free lead, the finishing order and end codes, the zero-sum scores, and the records the
// server sends, read at their byte offsets. Every expected figure was worked out by hand.

#include "rules/MainTable.h"

#include "test_table_settings.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace rules {
namespace {

// Deals from the deck in id order instead of a shuffle.
class OrderedDeckTable : public CMainTable {
public:
    explicit OrderedDeckTable(int tableId) : CMainTable(tableId) {}
    void ShuffleDeck() override {
        std::vector<int> order(kTotalCards);
        std::iota(order.begin(), order.end(), 0);
        BuildDeck(order);
    }
};

// With the deck in id order the 39 dealable cards come as 4..K of diamonds, of clubs, of hearts, then 4..Q
// of spades; the k-th of them goes to the deal chair when k % 3 is 0, to the next lower chair when it is 1,
// and to the one after when it is 2.
const std::array<std::vector<int>, 3> kLists = {{
    {1, 4, 7, 10, 16, 19, 22, 28, 31, 34, 40, 43, 46},
    {2, 5, 8, 14, 17, 20, 23, 29, 32, 35, 41, 44, 47},
    {3, 6, 9, 15, 18, 21, 27, 30, 33, 36, 42, 45, 48},
}};
// The deal ends after id 48; the next 15 deck places wrap round.
const std::vector<int> kBottom = {49, 50, 51, 52, 53, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

constexpr int kBase = 10;

class CrossCheckHand : public ::testing::Test {
protected:
    void SetUp() override { Start(1); }

    void Start(int boutsPerGame) {
        m_dir.Write("KmQtSvr.ini", "[leastbout]\n7=" + std::to_string(boutsPerGame) + "\n");
        m_table = std::make_unique<OrderedDeckTable>(7);
        m_table->SetSettingsDir(m_dir.Dir());
        m_table->Random().Seed(3);
        for (std::uint32_t c = 0; c < 3; ++c) {
            auto user = std::make_unique<CTableUser>();
            user->userId = 100 + c;
            user->score = 0;
            m_table->AddUser(std::move(user));
            m_table->SeatPlayer(100 + c, static_cast<int>(c));
        }
        NextBout();
    }

    void NextBout() {
        StartParams p;
        p.givenBase = kBase;
        p.leastScore = -1000000;
        p.greatestScore = 1000000;
        p.playLimit = 1000;
        p.boutLimit = 1000;
        int chair = -1;
        ASSERT_EQ(m_table->StartGame(chair, p), 1);
        m_table->ReadLeastBout();
        const int d = m_table->DealChair();
        m_order = {d, m_table->NextChair(d), m_table->NextChair(m_table->NextChair(d))};
    }

    // The chair that received deal list i.
    int ChairOf(int list) const { return m_order[static_cast<std::size_t>(list)]; }

    int Play(int chair, std::vector<int> ids) {
        PlayList play = EmptyPlayList();
        std::copy(ids.begin(), ids.end(), play.begin());
        PatternRecord record;
        const int type = m_table->ClassifyPlay(kPlayListSize, play.data(), record);
        PlayList out;
        EXPECT_EQ(m_table->ValidatePlay(0, play.data(), static_cast<int>(ids.size()), type, out.data()), 1);
        m_table->RemovePlayedCards(chair, play.data());
        const int shown = m_table->RecordPlay(chair, play.data(), type);
        m_table->MarkLeadStarted();
        return shown;
    }

    // Moves the turn on; answers whether the lead came back.
    bool Advance() {
        int leadBack = 0;
        m_table->AdvanceTurn(leadBack);
        if (leadBack)
            m_table->ResetLead();
        return leadBack != 0;
    }

    // Takes every card of the chair off its hand as if played, then reports the chair out.
    int GoOut(int chair) {
        PlayList held = EmptyPlayList();
        m_table->GetHeldCards(chair, held.data(), kPlayListSize);
        m_table->RemovePlayedCards(chair, held.data());
        return m_table->OnPlayerFinished(chair);
    }

    std::vector<std::uint8_t> Finish(int winningAsked) {
        std::vector<std::uint8_t> result(804);
        m_table->FinishGame(result, 0, winningAsked, false, {});
        return result;
    }

    static int At(const std::vector<std::uint8_t>& record, std::size_t offset) { return ReadRecordInt(record, offset); }

    test::SettingsDir m_dir;
    std::unique_ptr<OrderedDeckTable> m_table;
    std::array<int, 3> m_order{};
};

TEST_F(CrossCheckHand, TheDealSkipsFifteenCardsAndNamesBankerAndLeader) {
    for (int list = 0; list < 3; ++list) {
        const int chair = ChairOf(list);
        std::vector<int> held(13);
        EXPECT_EQ(m_table->GetHeldCards(chair, held.data(), 13), 13);
        EXPECT_EQ(held, kLists[static_cast<std::size_t>(list)]) << list;
    }
    // Jokers, every "3", "A" and "2", and the spade K stay in the deck.
    for (int id : {0, 11, 12, 13, 24, 25, 26, 37, 38, 39, 49, 50, 51, 52, 53}) {
        EXPECT_EQ(m_table->StateOf(id), CARD_IN_DECK) << id;
        EXPECT_EQ(m_table->OwnerOf(id), -1) << id;
    }
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(m_table->BottomList()[static_cast<std::size_t>(i)], kBottom[static_cast<std::size_t>(i)]) << i;
    // The heart K went with list 2, the diamond 4 with list 0, which leads.
    EXPECT_EQ(m_table->Banker(), ChairOf(2));
    EXPECT_EQ(m_table->FirstLeader(), ChairOf(0));
    EXPECT_EQ(m_table->FirstPlayer(), ChairOf(0));
    EXPECT_EQ(m_table->GetCurrentChair(), ChairOf(0));
    EXPECT_EQ(m_table->GetTurnedCard(), 27);
    EXPECT_EQ(m_table->StateBits(), 1 | 256 | 8192);
    EXPECT_EQ(m_table->Multiplier(), 2);
    // The system's play for the leader is its diamond 4.
    EXPECT_EQ(m_table->GetLeadCard(ChairOf(0)), 1);
    EXPECT_EQ(m_table->GetLeadCard(ChairOf(1)), 2);
}

TEST_F(CrossCheckHand, TheGameStartRecordAtItsOffsets) {
    const int chair = ChairOf(1);
    std::vector<std::uint8_t> record(96, 0xAB);
    m_table->FillGameStart(record, 96, chair, 0);
    const int expected[11] = {1, 0, kBase, ChairOf(0), ChairOf(2), ChairOf(0), ChairOf(0), 20, 4, 2, 0};
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(At(record, 4 * i), expected[i]) << 4 * i;
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(At(record, 44 + 4 * i), kLists[1][i]) << i;

    m_table->FillGameStart(record, 96, chair, 1);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(At(record, 44 + 4 * i), -1) << i;
    // A short buffer is filled only as far as it goes.
    std::vector<std::uint8_t> shortRecord(50, 0xAB);
    m_table->FillGameStart(shortRecord, 40, chair, 0);
    EXPECT_EQ(At(shortRecord, 36), 2);
    EXPECT_EQ(shortRecord[40], 0xAB);
}

TEST_F(CrossCheckHand, PlaysAndPassesMoveTheTurnAndTheLeadComesBack) {
    const int a = ChairOf(0);
    const int b = ChairOf(1);
    const int banker = ChairOf(2);
    EXPECT_EQ(Play(a, {1}), 0);
    EXPECT_TRUE(m_table->StateBits() & STATE_MUST_BEAT);
    EXPECT_FALSE(Advance());
    EXPECT_EQ(m_table->GetCurrentChair(), b); // the next lower chair number
    EXPECT_EQ(m_table->CheckTurnTimeout(b, 20), b);
    EXPECT_FALSE(Advance()); // b passes
    EXPECT_EQ(m_table->GetCurrentChair(), banker);
    EXPECT_EQ(Play(banker, {3}), 0); // diamond 6 beats diamond 4
    EXPECT_FALSE(Advance());
    EXPECT_EQ(m_table->GetCurrentChair(), a);

    // The game-table record after two plays, as the leader's chair receives it.
    std::vector<std::uint8_t> data(264, 0xAB);
    m_table->FillGameTableData(data, 264, a, 0);
    const int head[15] = {1, 0, kBase, a, 1 | 256 | 512 | 8192, a, a, banker, 20, 4, 2, 0, 2, banker, PT_SINGLE};
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(At(data, 4 * i), head[i]) << 4 * i;
    EXPECT_EQ(At(data, 60), 3);
    for (std::size_t i = 1; i < 13; ++i)
        EXPECT_EQ(At(data, 60 + 4 * i), -1) << i;
    std::array<int, 3> counts{};
    counts[static_cast<std::size_t>(a)] = 12;
    counts[static_cast<std::size_t>(b)] = 13;
    counts[static_cast<std::size_t>(banker)] = 12;
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_EQ(At(data, 112 + 4 * c), counts[c]) << c;
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(At(data, 124 + 4 * i), kLists[0][i + 1]) << i;
    EXPECT_EQ(At(data, 124 + 48), -1);
    EXPECT_EQ(At(data, 176), -1);
    EXPECT_EQ(At(data, 180), -1);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(At(data, 184 + 16 * c), static_cast<int>(c));
        EXPECT_EQ(At(data, 188 + 16 * c), -1);
        EXPECT_EQ(At(data, 192 + 16 * c), -1);
        EXPECT_EQ(At(data, 196 + 16 * c), 0);
    }
    EXPECT_EQ(At(data, 232), 2);
    EXPECT_EQ(At(data, 236), 0);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(At(data, 240 + 4 * i), 0) << i;
    m_table->FillGameTableData(data, 264, a, 1);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(At(data, 124 + 4 * i), -1) << i;

    // a passes, b passes: the turn is back at the banker, who leads freely.
    EXPECT_FALSE(Advance());
    EXPECT_EQ(m_table->GetCurrentChair(), b);
    EXPECT_TRUE(Advance());
    EXPECT_EQ(m_table->GetCurrentChair(), banker);
    EXPECT_FALSE(m_table->StateBits() & STATE_MUST_BEAT);
    EXPECT_EQ(m_table->LastType(), PT_NONE);
    // The banker shows the heart K: known at once, and only once.
    EXPECT_EQ(Play(banker, {36}), 1);
    EXPECT_EQ(m_table->BankerCardSeen(), 1);
}

TEST_F(CrossCheckHand, TheLeadPassesOnWhenItsOwnerHasGoneOut) {
    const int a = ChairOf(0);
    const int b = ChairOf(1);
    // a keeps only the diamond 4 and goes out with it.
    std::vector<int> rest(kLists[0].begin() + 1, kLists[0].end());
    PlayList restList = EmptyPlayList();
    std::copy(rest.begin(), rest.end(), restList.begin());
    m_table->RemovePlayedCards(a, restList.data());
    Play(a, {1});
    EXPECT_EQ(m_table->OnPlayerFinished(a), 0); // not the banker: the hand goes on
    EXPECT_EQ(m_table->FirstLeader(), a);
    EXPECT_FALSE(Advance());
    EXPECT_FALSE(Advance());
    EXPECT_TRUE(Advance());
    EXPECT_EQ(m_table->GetCurrentChair(), b);
}

struct FinishCase {
    const char* what;
    int multiplier;
    std::vector<int> lists; // deal lists in the order their chairs go out; list 2 holds the banker
    std::vector<int> endCodes; // after each chair goes out
    int bankerScore; // in base scores
    int otherScore;
    int multiplierAfter;
};

const FinishCase kFinishCases[] = {
    {"banker out first", 2, {2}, {1024}, 4, -2, 2},      {"banker out second", 2, {0, 2}, {0, 1024}, -2, 1, 1},
    {"banker out last", 2, {0, 1}, {0, 1024}, -4, 2, 2}, {"four, banker first", 4, {2}, {512}, 8, -4, 4},
    {"four, another first", 4, {1}, {512}, -8, 4, 4},    {"one goes on to the end", 1, {0, 1}, {0, 0}, -2, 1, 1},
};

TEST_F(CrossCheckHand, FinishingOrderEndCodesAndZeroSumScores) {
    for (const FinishCase& c : kFinishCases) {
        SCOPED_TRACE(c.what);
        Start(1);
        m_table->SetMultiplier(c.multiplier);
        for (std::size_t i = 0; i < c.lists.size(); ++i)
            EXPECT_EQ(GoOut(ChairOf(c.lists[i])), c.endCodes[i]) << i;
        const int banker = ChairOf(2);
        const std::vector<std::uint8_t> result = Finish(banker);
        EXPECT_EQ(At(result, 0), c.endCodes.back());
        EXPECT_EQ(At(result, 4), 2); // one bout per game: the game ends
        EXPECT_EQ(At(result, 8), 3);
        EXPECT_EQ(At(result, 12), 1);
        EXPECT_EQ(At(result, 16), banker);
        EXPECT_EQ(At(result, 52), 1); // the banker is the winning chair asked about
        EXPECT_EQ(At(result, 152), kBase);
        EXPECT_EQ(At(result, 580), ChairOf(c.lists[0]));
        EXPECT_EQ(At(result, 760), c.multiplierAfter);
        int sum = 0;
        for (int chair = 0; chair < 3; ++chair) {
            const std::size_t at = 4 * static_cast<std::size_t>(chair);
            const int score = (chair == banker ? c.bankerScore : c.otherScore) * kBase;
            EXPECT_EQ(At(result, 288 + at), score) << chair;
            EXPECT_EQ(At(result, 764 + at), score) << chair;
            EXPECT_EQ(At(result, 776 + at), score) << chair;
            EXPECT_EQ(m_table->PlayerAt(chair)->score, score) << chair;
            // From score 0: 40 reaches level 2, 20 level 1, 10 level 1, anything below level 0.
            const int level = score >= 30 ? 2 : (score >= 10 ? 1 : 0);
            EXPECT_EQ(At(result, 384 + at), score >= 60 ? 3 : level) << chair;
            sum += score;
        }
        EXPECT_EQ(sum, 0);
    }
}

TEST_F(CrossCheckHand, TheResultCarriesTheCardsLeftAndTheLastHolder) {
    const int a = ChairOf(0);
    const int b = ChairOf(1);
    const int banker = ChairOf(2);
    EXPECT_EQ(GoOut(a), 0);
    EXPECT_EQ(GoOut(b), 1024);
    const std::vector<std::uint8_t> result = Finish(a);
    EXPECT_EQ(At(result, 52), 0); // a is not the banker
    EXPECT_EQ(At(result, 580), a);
    EXPECT_EQ(At(result, 584), banker);
    for (int chair = 0; chair < 3; ++chair)
        for (std::size_t i = 0; i < 13; ++i) {
            const int expected = chair == banker ? kLists[2][i] : -1;
            EXPECT_EQ(At(result, 604 + 52 * static_cast<std::size_t>(chair) + 4 * i), expected) << chair << " " << i;
        }
}

TEST_F(CrossCheckHand, AGameOfThreeBoutsGoesOnWithTheFirstFinisherAsBankerAndLeader) {
    Start(3);
    const int a = ChairOf(0);
    const int oldBanker = ChairOf(2);
    std::vector<std::uint8_t> start(96);
    m_table->FillGameStart(start, 96, a, 0);
    EXPECT_EQ(m_table->BoutsPerGame(), 3);
    EXPECT_EQ(GoOut(a), 0);
    EXPECT_EQ(GoOut(ChairOf(2)), 1024); // the banker second
    const std::vector<std::uint8_t> result = Finish(a);
    EXPECT_EQ(At(result, 4), 1); // the game goes on
    m_table->EndRound(result, 804);
    EXPECT_EQ(m_table->Banker(), a);
    EXPECT_EQ(m_table->IsGameInProgress(), 1);
    EXPECT_EQ(m_table->IsReadyForNewGame(), 0);

    NextBout();
    EXPECT_EQ(m_table->BoutNumber(), 2);
    // The previous first finisher deals and leads; the heart K makes the banker again.
    EXPECT_EQ(m_table->DealChair(), a);
    EXPECT_EQ(m_table->GetCurrentChair(), a);
    EXPECT_EQ(m_table->Banker(), m_table->NextChair(m_table->NextChair(a)));
    // After bout 1 the lead is free of the diamond 4.
    EXPECT_EQ(Play(a, {4}), 0);
    // Running totals go on: bout 1 gave the banker -20 and the others +10 each.
    for (int chair = 0; chair < 3; ++chair)
        EXPECT_EQ(m_table->RunningTotals()[static_cast<std::size_t>(chair)], chair == oldBanker ? -20 : 10);
}

TEST_F(CrossCheckHand, TheSpecialEndCodeScoresTheBankerDown) {
    m_table->SetEndCode(END_SPECIAL);
    const std::vector<std::uint8_t> result = Finish(0);
    const int banker = ChairOf(2);
    EXPECT_EQ(At(result, 0), 256);
    for (int chair = 0; chair < 3; ++chair)
        EXPECT_EQ(At(result, 288 + 4 * static_cast<std::size_t>(chair)), chair == banker ? -2 * kBase : kBase);
}

} // namespace
} // namespace rules
