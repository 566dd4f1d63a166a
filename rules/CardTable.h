#pragma once
// The card layer of the table chain: the deck of card items, shuffling and dealing, the hands (a count
// matrix kept in step with the deck), the bottom cards, bidding for the banker, the turn between chairs
// that still hold cards, the finishing order, and the debug deal of the settings file.
//
// The pattern layer above keeps the last play (chair, type, ids); the turn movement here asks for the last
// player through GetLastPlayer, which that layer answers.

#include "rules/Cards.h"
#include "rules/GameTable.h"
#include "rules/PatternRules.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rules {

constexpr int kMaxBids = 32;
constexpr int kBottomListSize = 32;
constexpr int kChairTablesSize = 2048 + 32;
constexpr int kActionRecordSize = 104 + 4 * kPlayListSize;

// Option bits of bidding.
constexpr int OPT_BID_ENDS_AFTER_ROUND = 0x100000;
constexpr int OPT_BIDS_FALL = 0x200000;

// What a chair says when it bids.
struct BidAction {
    int chair = -1;
    int pass = 0;
    int bid = 0;
};

// One bid as the table keeps it (28 bytes in the snapshot).
struct BidRecord {
    std::int32_t chair = 0;
    std::int32_t pass = 0;
    std::int32_t bid = 0;
    std::int32_t spare[4] = {};
};
static_assert(sizeof(BidRecord) == 28);

class CCardTable : public CGameTable {
public:
    CCardTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare, int counterLimit,
               int totalCards, int decks, int cardsPerChair, int bottomCards, int cardSlots, int slotsPerSuit,
               int faceSlots, const int* minRunTable, int turnSeconds, int timeoutsTolerated, int autoTurnSeconds,
               int highestBid, int lowestBid, int defaultBid);
    ~CCardTable() override;

    void Reset(bool full) override;
    void SetupRound() override;
    void EndRound(ConstRecordBytes result, int size) override;
    int GetSnapshotSize() const override;
    int FillSnapshot(RecordBytes record, int size, int chair, int hide) const override;
    int GetGameResultSize() const override;
    int GetBoutCount(ConstRecordBytes result) override;

    // The system's play for a chair, written into an action record of kActionRecordSize bytes.
    virtual int FillAutoPlay(RecordBytes action);
    int AssignBankerSides();
    int GetDealStart() const { return 0; }
    int GetTurnedCardIndex() const { return m_totalCards / 2; }
    int GetTurnedCard() const { return m_turnedCard; }
    virtual int ChooseDealChair();
    virtual int ChooseFirstPlayer();
    virtual int ChooseNextDealChair(ConstRecordBytes result, int size);
    virtual int ChooseNextFirstPlayer(ConstRecordBytes result, int size);
    int IsLeadFree() const;
    int NextChairWithCards(int chair) const;

    // The deck.
    virtual void ShuffleDeck();
    void BuildDeck(std::span<const int> order);
    // Only with the debug deal switched on; the order is changed only by a valid permutation.
    void ApplyDebugDeal(std::vector<int>& order);
    int ApplyDebugValue(const std::string& key, int value);
    int RoundsToDeal() const;
    virtual void DealCards();
    int IsDeckComplete() const;
    int FindCardIndex(int id) const;
    int CardIdAt(int index) const;

    // Hands.
    int CountHeld(int chair) const;
    int IsHeldBy(int chair, int id) const;
    int HoldsAll64(int chair, const int* list) const;
    int HoldsAll(int chair, const int* list, int n) const;
    // Writes at most n entries, even when the chair holds more.
    int GetHeldCards(int chair, int* out, int n) const;
    virtual int GetLeadCard(int chair) const;
    int OwnerOf(int id) const;
    int StateOf(int id) const;
    int MoveCard(int id, int chair);
    int RemovePlayedCards(int chair, const int* list);
    int DecCount(int chair, int index);
    int IncCount(int chair, int index);

    // Histograms and card figures.
    int CardsToHistogram(const int* list, int n, Histogram& hist) const;
    int CardsInSlotOrder(const Histogram& hist, const int* list, int n, int* out) const;
    int PickCardsForHistogram(const Histogram& hist, int* out, int chair) const;
    int PickCard(std::vector<CardItem>& deck, int chair, int slot) const;
    int CardSlot(int id) const;
    int CountDistinctSlots(const Histogram& hist) const;
    int CountDistinctFaces(const Histogram& faces) const;
    int CountHistogram(const Histogram& hist) const;
    int FirstSlot(const Histogram& hist) const;
    virtual int GetCardSuit(int) const { return 0; }
    virtual int GetCardFace(int id) const { return id + 1; }

    // Lead and turn.
    virtual void MarkLeadStarted();
    int MoveToNextHolder();
    virtual int RecordPlay(int chair, const int* list, int type);
    virtual int ClearLastPlay() { return 1; }
    virtual int SumCardPoints(int a, const int* list, int b) const;
    int GetCardPoints(int id) const;
    virtual int OnPlayerFinished(int chair);
    int ProcessBid(const BidAction& action, int& done);
    int EndBidding();
    virtual int ValidatePlay(int x, const int* cards, int count, int declaredType, int* out);

    int AdvanceTurn(int& leadBack);
    int AwardPotAndReturn();
    // Chair of the last play, -1 when the lead is free; the pattern layer keeps it.
    virtual int GetLastPlayer() const { return -1; }

    // The debug deal reads and writes the settings file only when switched on (a tester's switch: it fixes
    // the deals, and it would otherwise write every shuffle into a readable file).
    void EnableDebugDeal(bool on) { m_debugDeal = on; }
    bool DebugDealEnabled() const { return m_debugDeal; }
    // Folder of the settings files, ending in '/'; the executable's folder unless set.
    void SetSettingsDir(std::string dir) { m_settingsDir = std::move(dir); }

    int TotalCards() const { return m_totalCards; }
    int Decks() const { return m_decks; }
    int CardsPerChair() const { return m_cardsPerChair; }
    int BottomCards() const { return m_bottomCards; }
    int CardSlots() const { return m_cardSlots; }
    int SlotsPerSuit() const { return m_slotsPerSuit; }
    int FaceSlots() const { return m_faceSlots; }
    const std::array<int, kMinRunSize>& MinRunTable() const { return m_minRun; }
    int TurnSeconds() const { return m_turnSeconds; }
    int TimeoutsTolerated() const { return m_timeoutsTolerated; }
    int AutoTurnSeconds() const { return m_autoTurnSeconds; }
    int DealChair() const { return m_dealChair; }
    int FirstPlayer() const { return m_firstPlayer; }
    int DealStartIndex() const { return m_dealStart; }
    int TurnedCardIndex() const { return m_turnedIndex; }
    int CurrentBid() const { return m_currentBid; }
    int BidCount() const { return m_bidCount; }
    const std::array<BidRecord, kMaxBids>& Bids() const { return m_bids; }
    int PointPot() const { return m_pointPot; }
    int PlayCounter() const { return m_playCounter; }
    const std::vector<CardItem>& Deck() const { return m_deck; }
    const Histogram& HeldHistogram(int chair) const;
    const std::array<int, kBottomListSize>& BottomList() const { return m_bottom; }
    const ChairInts& FinishingOrder() const { return m_finishOrder; }
    int FinishedCount() const { return m_finishedCount; }

protected:
    int FillCardSnapshot(RecordBytes record, int size, int chair, int hide) const;
    // The chair's row of the count matrix; null for a chair outside the table.
    Histogram* Row(int chair);
    void GiveCard(std::size_t index, int chair);
    void AppendFinisher(int chair);
    std::string SettingsPath(const char* file) const;
    // The integers of a '|'-separated settings value, up to `limit` fields; reading stops at the first
    // field that is missing or holds no number.
    static std::vector<int> SplitProfileInts(const std::string& text, std::size_t limit);

    const int m_totalCards;
    const int m_decks;
    const int m_cardsPerChair;
    const int m_bottomCards;
    const int m_cardSlots;
    const int m_slotsPerSuit;
    const int m_faceSlots;
    std::array<int, kMinRunSize> m_minRun{};
    const int m_turnSeconds;
    const int m_timeoutsTolerated;
    const int m_autoTurnSeconds;
    const int m_highestBid;
    const int m_lowestBid;
    const int m_defaultBid;

    int m_dealChair = -1;
    int m_firstPlayer = -1;
    std::vector<CardItem> m_deck;
    std::array<Histogram, kMaxChairs> m_held{};
    std::array<int, kBottomListSize> m_bottom{};
    int m_bidCount = 0;
    std::array<BidRecord, kMaxBids> m_bids{};
    int m_currentBid = 0;
    int m_dealStart = 0;
    int m_turnedIndex = -1;
    int m_turnedCard = -1;
    int m_pointPot = 0;
    std::array<std::uint8_t, kChairTablesSize> m_chairTables{};
    std::uint32_t m_lastPlayTick = 0;
    int m_playCounter = 0;
    ChairInts m_finishOrder{};
    int m_finishedCount = 0;

    bool m_debugDeal = false;
    // Empty until set: the executable's folder is looked up only when a file is read, so the short-lived
    // tables of the client never ask for it.
    std::string m_settingsDir;
};

} // namespace rules
