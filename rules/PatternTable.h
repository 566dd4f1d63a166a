#pragma once
// The pattern layer of the table chain: the last play, and what kind of combination a play is, whether it
// beats another and whether it may be played. The rules themselves are the stateless functions of
// PatternCore.h over this table's PatternRules; a game replaces classification and comparison (and with
// them everything built on them here) by overriding the two virtual functions.

#include "rules/CardTable.h"
#include "rules/Cards.h"
#include "rules/PatternCore.h"
#include "rules/PatternTypes.h"

#include <array>

namespace rules {

class CPatternTable : public CCardTable {
public:
    CPatternTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare, int counterLimit,
                  int totalCards, int decks, int cardsPerChair, int bottomCards, int cardSlots, int slotsPerSuit,
                  int faceSlots, const int* minRunTable, int turnSeconds, int timeoutsTolerated, int autoTurnSeconds,
                  int highestBid, int lowestBid, int defaultBid);
    ~CPatternTable() override;

    void Reset(bool full) override;

    // The last play, which the next play must beat while state bit 512 is set.
    int RecordPlay(int chair, const int* list, int type) override;
    int ClearLastPlay() override;
    int GetLastPlayer() const override { return m_lastPlayer; }

    // A game and a lead at this layer: a lead, once started, must be beaten.
    void MarkGameStarted() override;
    void MarkLeadStarted() override;
    void ResetLead() override;
    int AwardPot() override;
    int FillAutoPlay(RecordBytes action) override;
    int OnPlayerFinished(int chair) override;

    // The last play and the finishing order join the snapshot and the result.
    int GetSnapshotSize() const override;
    int FillSnapshot(RecordBytes record, int size, int chair, int hide) const override;
    int GetGameResultSize() const override;
    int FillGameResult(RecordBytes result, int a, int b) override;

    // Cards and their order, by classifying each card as a single.
    int FoldToFaces(const Histogram& hist, Histogram& faces) const;
    int GetHighestCard(const int* list, int n) const;
    int BeatsOrTiesHighest(int card, const int* list, int n) const;
    int CompareCards(int a, int b) const;
    int GetSingleValue(int card) const;

    // Classification and comparison of the first n entries of each list; a game replaces both.
    virtual int ClassifyPlay(int n, const int* cards, PatternRecord& record) const;
    virtual int ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                                const PatternRecord& oldRecord) const;
    // Out gets 64 entries: -1 throughout, the play's ids when it is legal.
    int ValidatePlay(int x, const int* cards, int count, int declaredType, int* out) override;
    // n faces of k copies in a run; `low` as pattern::CheckRun gives it.
    int CheckRun(const Histogram& faces, int n, int k, int& low) const;

    // Wild cards: slots of the card histogram that stand for any card.
    void SetWildList(const int* list, int count);

    // What the pattern functions read of this table.
    const PatternRules& Rules() const { return m_rules; }
    int WildCount() const { return m_rules.wildCount; }
    const PlayList& LastPlay() const { return m_lastPlay; }
    int LastType() const { return m_lastType; }

protected:
    // The common part of every game's ValidatePlay: refuses what can never be a play, then a play that does
    // not match its declared type or does not beat the last play. 1 when it passes so far.
    int CheckPlayAgainstTable(const int* cards, int declaredType) const;
    // The card histogram of the first n entries of a list, through this table's suits and faces.
    Histogram HistogramOf(int n, const int* cards) const;

    PatternRules m_rules;
    int m_lastPlayer = -1;
    int m_lastType = PT_NONE;
    PlayList m_lastPlay = EmptyPlayList();
};

} // namespace rules
