#pragma once
// The pattern layer of the table chain: what kind of combination a play is, whether it beats another, and
// whether it may be played, under the generic rules of the platform's card games (runs, bombs, joker bombs,
// wild cards). A game replaces any of these operations, and because the generic ones always call the
// virtual versions, a replacement takes effect everywhere. Nothing here allocates: every list and histogram
// is a fixed 64-entry array.

#include "rules/CardTable.h"
#include "rules/Cards.h"
#include "rules/PatternTypes.h"

#include <array>

namespace rules {

class CPatternTable : public CCardTable {
public:
    CPatternTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                  int counterLimit, int totalCards, int decks, int cardsPerChair, int bottomCards, int cardSlots,
                  int slotsPerSuit, int faceSlots, const int* minRunTable, int turnSeconds, int timeoutsTolerated,
                  int autoTurnSeconds, int highestBid, int lowestBid, int defaultBid);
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

    // Cards and their order.
    virtual int FoldToFaces(const Histogram& hist, Histogram& faces) const;
    virtual int GetHighestCard(const int* list, int n) const;
    virtual int BeatsOrTiesHighest(int card, const int* list, int n) const;
    virtual int CompareValues(int a, int b) const;
    virtual int CompareCards(int a, int b) const;
    virtual int GetSingleValue(int card) const;

    // Classification and comparison; n is the number of entries of each list.
    virtual int ClassifyPlay(int n, const int* cards, PatternRecord& record) const;
    virtual int ComparePatterns(int n, const int* newCards, const PatternRecord& newRecord, const int* oldCards,
                                const PatternRecord& oldRecord) const;
    virtual int ComparePlaysEx(int n, const int* a, const int* b) const;
    // Out gets 64 entries: -1 throughout, the play's ids when it is legal.
    int ValidatePlay(int x, const int* cards, int count, int declaredType, int* out) override;

    // Run machinery.
    virtual int HasUniformCounts(const Histogram& faces, int n, int k) const;
    virtual int CheckRun(const Histogram& faces, int n, int k, int& low) const;
    virtual int CheckRunStart(const Histogram& faces, int n, int k, int low) const;
    virtual int FindConsecutive(const Histogram& faces, int n, int k, int start) const;
    int CheckHistogramRun(const Histogram& hist, int n, int k) const override;

    // Tests on a face histogram.
    virtual int IsSingle(const Histogram& faces) const;
    virtual int IsPair(const Histogram& faces) const;
    virtual int IsTriple(const Histogram& faces) const;
    virtual int IsStraight(const Histogram& faces, int least) const;
    virtual int IsPairRun(const Histogram& faces, int least) const;
    virtual int IsTripleRun(const Histogram& faces, int least) const;
    virtual int IsBomb(const Histogram& faces, int& face, int leastSize) const;
    virtual int IsBombRun(const Histogram& faces, int leastBombs, int leastSize) const;
    virtual int IsJokerBomb(const Histogram& faces) const;
    virtual int IsFullHouse(const Histogram& faces) const;
    virtual int IsFullHouseRun(const Histogram& faces, int leastGroups) const;

    // Recognizers: on a match they write type and value and answer the type; else 0, record untouched.
    virtual int RecognizeSingle(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizePair(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeTriple(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeStraight(const Histogram& hist, PatternRecord& record, int least) const;
    virtual int RecognizePairRun(const Histogram& hist, PatternRecord& record, int leastPairs) const;
    virtual int RecognizeTripleRun(const Histogram& hist, PatternRecord& record, int leastTriples) const;
    virtual int RecognizeBomb(const Histogram& hist, PatternRecord& record, int leastSize) const;
    virtual int RecognizeBombRun(const Histogram& hist, PatternRecord& record, int leastBombs, int leastSize) const;
    virtual int RecognizeJokerBomb(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeFullHouse(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeFullHouseRun(const Histogram& hist, PatternRecord& record, int leastGroups) const;

    // Face operations; 0 stands for no face.
    virtual int GetLowestFace(const Histogram& faces) const;
    virtual int GetHighestFace(const Histogram& faces) const;
    virtual int GetFaceWithCount(const Histogram& faces, int count) const;
    virtual int GetLowestFaceWithCount(const Histogram& faces, int count) const;
    virtual int GetBombSize(const Histogram& faces) const;
    virtual int CopiesOfLowestFace(const Histogram& faces) const;
    virtual int GetLowestFaceOfHistogram(const Histogram& hist) const;
    virtual int GetPatternValue(const Histogram& faces, int type) const;
    virtual int GetRunValue(const Histogram& faces, int k) const;
    virtual int IsWildFace(int x) const;

    // Wild cards: slots of the card histogram that stand for any card.
    virtual void SetWildList(const int* list, int count);
    virtual int CountWildCards(const Histogram& hist) const;
    virtual void RemoveWildCards(Histogram& hist) const;
    virtual int MissingFaces(const Histogram& faces, int k, int* out) const;
    virtual int RecognizeWildPair(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeWildTriple(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeWildBomb(const Histogram& hist, PatternRecord& record, int leastSize) const;
    virtual int RecognizeWildFullHouse(const Histogram& hist, PatternRecord& record) const;
    virtual int RecognizeWildStraight(const Histogram& hist, PatternRecord& record, int least) const;
    virtual int RecognizeWildPairRun(const Histogram& hist, PatternRecord& record, int least) const;
    virtual int RecognizeWildTripleRun(const Histogram& hist, PatternRecord& record, int least) const;
    virtual int FillWildCards(int wildCount, int k, const Histogram& faces, const int* missing, int missingCount,
                              int& value) const;
    virtual int TryOneWild(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const;
    virtual int TryTwoWilds(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const;
    virtual int TryThreeWilds(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const;
    virtual int TryFourWilds(int k, const Histogram& faces, const int* missing, int missingCount, int& value) const;
    virtual int TestRunWith(int k, const Histogram& faces, int& value) const;

    int WildCount() const { return m_wildCount; }
    const PlayList& LastPlay() const { return m_lastPlay; }
    int LastType() const { return m_lastType; }

protected:
    // Card and face histograms of the first n entries of a list, zeroed first.
    Histogram HistogramOf(int n, const int* cards) const;
    Histogram FacesOf(const Histogram& hist) const;
    // The recognizers' common course: fold, test, and on a match write the type and its value.
    template <typename Test>
    int RecognizeBy(const Histogram& hist, PatternRecord& record, int type, Test test) const
    {
        const Histogram faces = FacesOf(hist);
        return test(faces) ? MatchedFaces(faces, record, type) : 0;
    }
    // Writes the type and its value from the faces; answers the type.
    int MatchedFaces(const Histogram& faces, PatternRecord& record, int type) const
    {
        record.type = type;
        record.value = GetPatternValue(faces, type);
        return type;
    }
    // The face itself, or the slots-per-suit value when the face is wild.
    int WildAdjusted(int face) const;
    // The common part of both games' ValidatePlay: refuses what can never be a play, then a play that does
    // not match its declared type or does not beat the last play. 1 when it passes so far.
    int CheckPlayAgainstTable(const int* cards, int declaredType) const;
    // The wild cards of a histogram counted and taken out; false when nothing is wild at this table.
    struct WildSplit {
        int wilds = 0;
        int total = 0;
        Histogram rest{};
        Histogram restFaces{};
    };
    bool SplitWilds(const Histogram& hist, WildSplit& split) const;
    // Wild straights, pair runs and triple runs differ only in the copies per face, k.
    int RecognizeWildRun(int k, const Histogram& hist, PatternRecord& record, int least) const;
    // Places `wilds` more wild cards on entries from `from` on, each at most once.
    int TryWilds(int wilds, int from, int k, Histogram& faces, const int* missing, int missingCount,
                 int& value) const;

    std::array<int, kHistogramSize> m_wildList{};
    int m_wildCount = 0;
    int m_lastPlayer = -1;
    int m_lastType = PT_NONE;
    PlayList m_lastPlay = EmptyPlayList();
};

} // namespace rules
