// The records this game sends: the game-start record, the game-table record and this game's words of the
// game result.

#include "rules/GameRecords.h"
#include "rules/MainTable.h"
#include "rules/ResultOffsets.h"

#include <algorithm>
#include <cstring>

namespace rules {

namespace {

// A negative size becomes 0 before the cast, which would otherwise turn it into a huge length. A
// 200-byte buffer with size 120 gives 120 bytes, and with size -1 none.
RecordBytes Bounded(RecordBytes record, int size) {
    return record.first(std::min(record.size(), static_cast<std::size_t>(std::max(size, 0))));
}

// As much of the record as the caller's buffer holds; the rest of the buffer stays zeroed.
template <GameRecord Record>
int CopyInto(const Record& record, RecordBytes r) {
    const std::size_t n = std::min(r.size(), sizeof(Record));
    std::memcpy(r.data(), &record, n);
    // Reports the bounded buffer's length, not the bytes copied: a 200-byte buffer taking a
    // 150-byte record returns 200.
    return static_cast<int>(r.size());
}

} // namespace

int CMainTable::FillGameStart(RecordBytes record, int size, int chair, int hide) {
    // The number of bouts is read again for each game-start record, so a changed setting takes
    // hold here, and the progress tests and FillGameResult use it from then on.
    ReadLeastBout();
    const RecordBytes r = Bounded(record, size);
    ZeroRecord(r, r.size());
    GameStartRecord start{};
    start.bout = m_boutNumber;
    start.baseDeposit = m_baseDeposit;
    start.baseScore = m_baseScore;
    start.currentChair = m_currentChair;
    start.banker = m_banker;
    start.dealChair = m_dealChair;
    start.firstPlayer = m_firstPlayer;
    start.turnSeconds = m_turnSeconds;
    start.timeoutsTolerated = m_timeoutsTolerated;
    start.autoTurnSeconds = m_autoTurnSeconds;
    start.anyChairBit16384 = AnyStateHas(16384) ? 1 : 0;
    // Hidden or not dealt, the places hold -1: 0 would be a card.
    FillNoCards(start.hand, kHandSize);
    if (!hide)
        GetHeldCards(chair, start.hand, kHandSize);
    return CopyInto(start, r);
}

int CMainTable::FillGameTableData(RecordBytes record, int size, int chair, int hide) {
    const RecordBytes r = Bounded(record, size);
    ZeroRecord(r, r.size());
    GameData data{};
    data.bout = m_boutNumber;
    data.baseDeposit = m_baseDeposit;
    data.baseScore = m_baseScore;
    data.currentChair = m_currentChair;
    data.stateBits = m_stateBits;
    data.dealChair = m_dealChair;
    data.firstPlayer = m_firstPlayer;
    data.banker = m_banker;
    data.turnSeconds = m_turnSeconds;
    data.timeoutsTolerated = m_timeoutsTolerated;
    data.autoTurnSeconds = m_autoTurnSeconds;
    data.anyChairBit16384 = AnyStateHas(16384) ? 1 : 0;
    data.playCounter = m_playCounter;
    data.lastPlayer = GetLastPlayer();
    data.lastType = LastType();
    std::copy_n(LastPlay().begin(), kHandSize, data.lastPlay);
    // Every chair's card count is sent even when `hide` is set; the flag holds back only the card
    // ids in ownCards.
    for (int c = 0; c < kMainChairs; ++c)
        data.heldCounts[c] = CountHeld(c);
    FillNoCards(data.ownCards, kHandSize);
    if (!hide)
        GetHeldCards(chair, data.ownCards, kHandSize);
    data.word176 = m_serverInts[0];
    data.word180 = m_serverInts[1];
    for (int c = 0; c < kMainChairs; ++c)
        std::copy_n(m_chairGroups[At(c)].begin(), 4, data.chairGroups[c]);
    // A chair outside 0 to 2 gets 0 here, because it must not index the array.
    data.chairWord = chair >= 0 && chair < kMainChairs ? m_chairWords[At(chair)] : 0;
    data.bankerCardSeen = m_bankerCardSeen;
    std::copy_n(m_boutScores.begin(), kMainChairs, data.boutScores);
    std::copy_n(m_totals.begin(), kMainChairs, data.runningTotals);
    return CopyInto(data, r);
}

// The base writes its part first and this game's words go on top, so the order of the two must
// stay.
int CMainTable::FillGameResult(RecordBytes result, int a, int b) {
    CPatternTable::FillGameResult(result, a, b);
    // With 4 bouts per game, bouts 1 to 3 write 1 and bout 4 writes 2; with a single bout it is 2
    // straight away. The range is the same one IsGameInProgress uses for the pause between bouts.
    const bool goesOn = m_boutNumber >= 1 && m_boutNumber <= m_boutsPerGame - 1;
    WriteRecordInt(result, res::kFlags, goesOn ? 1 : 2);
    for (int c = 0; c < kMainChairs; ++c) {
        HandList left;
        GetHeldCards(c, left.data(), kHandSize);
        // The three hands lie one after another, each a full HandList long, so chair 2 starts two
        // lists past the offset.
        WriteRecordInts(result, res::kHeldCards + sizeof(HandList) * At(c), left.data(), left.size());
    }
    // The multiplier, bout scores and totals are whatever CalcRoundScores left behind, so it has
    // to run before this record is filled for the values to belong to this bout.
    WriteRecordInt(result, res::kMultiplier, m_multiplier);
    WriteRecordInts(result, res::kBoutScores, m_boutScores.data(), m_boutScores.size());
    WriteRecordInts(result, res::kRunningTotals, m_totals.data(), m_totals.size());
    return kGameResultSize;
}

} // namespace rules
