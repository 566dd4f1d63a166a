#pragma once
// This game's rules over the pattern layer: the deal that leaves the 3s, As, 2s, jokers and the king of
// spades out, the hidden banker who is dealt the king of hearts, the first lead of the four of diamonds,
// the finishing order and when a hand ends, and the zero-sum scores with their multiplier. The server runs
// all of it; the client builds a short-lived table with the client's arguments to classify and rank cards.

#include "rules/GameRecords.h"
#include "rules/MainPatterns.h"
#include "rules/PatternTable.h"

#include <array>

namespace rules {

constexpr int kMainChairs = 3;
constexpr int kMainBottomCards = 15;

// End codes of a hand.
constexpr int END_SPECIAL = 256;
constexpr int END_FIRST_OUT = 512;
constexpr int END_HAND_OVER = 1024;

using DealHands = std::array<HandList, kMainChairs>;
using DealBottom = std::array<int, kMainBottomCards>;

class CMainTable : public CPatternTable {
public:
    // The client's arguments are the defaults.
    CMainTable(int tableId = -1, int roomValue = -1, int levelUnit = 1, int chairCount = kMainChairs, int options = 9,
               int spare = 0, int counterLimit = 3, int totalCards = kTotalCards, int decks = kDecks,
               int cardsPerChair = kHandSize, int bottomCards = kMainBottomCards, int cardSlots = kCardSlots,
               int slotsPerSuit = kSlotsPerSuit, int faceSlots = kFaceSlots, const int* minRunTable = MIN_RUN_TABLE,
               int turnSeconds = 20, int timeoutsTolerated = 4, int autoTurnSeconds = 2, int highestBid = 400,
               int lowestBid = 0, int defaultBid = 100);
    ~CMainTable() override;

    void Reset(bool full) override;
    void SetupRound() override;

    int GetGameTableDataSize() const override { return static_cast<int>(sizeof(GameData)); }
    int FillGameTableData(RecordBytes record, int size, int chair, int hide) override;
    int GetGameStartSize() const override { return static_cast<int>(sizeof(GameStartRecord)); }
    int FillGameStart(RecordBytes record, int size, int chair, int hide) override;
    int GetGameResultSize() const override { return kGameResultSize; }
    int FillGameResult(RecordBytes result, int a, int b) override;

    int IsReadyForNewGame() const override;
    void SetFirstTurn() override;
    int ChooseBanker() override;
    int ChooseNextBanker(ConstRecordBytes result, int size) override;
    void MarkGameStarted() override;
    int IsWinningChair(ConstRecordBytes result, int a, int chair) const override;
    int CalcRoundScores(ConstRecordBytes result, int a, ChairInts& scoreChanges, ChairInts& depositChanges) override;
    int IsGameInProgress() const override;
    int CheckTurnTimeout(int chair, int seconds) const override;
    // No chair is marked against another in this game; the chair itself counts at least the server's word.
    int SideRelation(int chair, int other, int ownValue) const override;

    int ChooseDealChair() override;
    int ChooseFirstPlayer() override;
    int ChooseNextDealChair(ConstRecordBytes result, int size) override;
    int ChooseNextFirstPlayer(ConstRecordBytes result, int size) override;
    void DealCards() override;
    int GetLeadCard(int chair) const override;
    // The standard numbering, which this game's pattern functions count by: no game below may change it.
    int GetCardSuit(int id) const final { return CardSuitOf(id); }
    int GetCardFace(int id) const final { return CardFaceOf(id); }
    int RecordPlay(int chair, const int* list, int type) override;
    int SumCardPoints(int, const int*, int) const override { return 0; }
    int OnPlayerFinished(int chair) override;

    // This game's patterns (MainPatterns.h) over the first n entries of each list, and the plays the table
    // accepts: the first lead of a game must show the diamond four.
    int ClassifyPlay(int n, const int* cards, PatternRecord& record) const override;
    int ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                        const PatternRecord& oldRecord) const override;
    int ValidatePlay(int x, const int* cards, int count, int declaredType, int* out) override;
    // The first non-zero card-histogram slot in mode 1, else 0.
    int GetFirstIndex(const Histogram& hist, int mode) const;
    // The card's face-histogram slot: the face, or 14 + face for a joker; 0 for no card.
    int GetCardRank(int id) const { return CardRank(id, m_rules); }
    // Entries other than -1 among the first 13.
    int CountCards(const int* list) const;
    // The last non-zero card-histogram slot, -1 when empty: suit decides before face between equal plays.
    int GetHighestIndex(const Histogram& hist) const;

    void BuildDeckFromLists(const DealHands& hands, const DealBottom& bottom);
    // Bouts per game from the server's settings file; 1 without it.
    void ReadLeastBout();
    // 1 when the debug deal is switched on and the settings file names a whole, valid deal.
    int ReadDebugDeal(DealHands& hands, DealBottom& bottom) const;

    int BoutsPerGame() const { return m_boutsPerGame; }
    int FirstLeader() const { return m_firstLeader; }
    int Multiplier() const { return m_multiplier; }
    void SetMultiplier(int multiplier) { m_multiplier = multiplier; }
    int BankerCardSeen() const { return m_bankerCardSeen; }
    int Card1Played() const { return m_card1Played; }
    const std::array<int, kMainChairs>& BoutScores() const { return m_boutScores; }
    const std::array<int, kMainChairs>& RunningTotals() const { return m_totals; }

protected:
    // A card this game deals: no joker, "3", "A", "2" or king of spades.
    static bool IsDealable(int suit, int face);
    // The first finisher a result names, or the current banker when it names none.
    int FirstFinisherOf(ConstRecordBytes result) const;

    int m_boutsPerGame = 1;
    int m_firstLeader = 0;
    std::array<int, kMainChairs> m_boutScores{};
    std::array<int, kMainChairs> m_totals{};
    int m_multiplier = 2;
    int m_bankerCardSeen = 0;
    int m_card1Played = 0;
    // The server's words, carried in the game-table record at their reset values.
    std::array<int, 2> m_serverInts{-1, -1};
    std::array<std::array<int, 4>, kMainChairs> m_chairGroups{};
    std::array<int, kMainChairs> m_chairWords{};
};

} // namespace rules
