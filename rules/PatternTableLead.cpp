// The pattern layer's share of the lead and of the records: the last play, the system's play for a chair,
// the finishing order in the result.

#include "rules/GameRecords.h"
#include "rules/PatternTable.h"

#include <algorithm>

namespace rules {

namespace {
// The words of the play request's action record that the system's play fills.
constexpr std::size_t kActionChair = 12;
constexpr std::size_t kActionType = 80;
constexpr std::size_t kActionCount = 100;
// First of kPlayListSize consecutive words: card i sits at 104 + 4 * i, so the third card is at
// byte 112.
constexpr std::size_t kActionCards = 104;
} // namespace

int CPatternTable::RecordPlay(int chair, const int* list, int type) {
    m_lastPlayer = chair;
    m_lastType = type;
    // The whole array is copied whatever the play's length, so the caller's list must hold
    // kPlayListSize entries.
    std::copy(list, list + kPlayListSize, m_lastPlay.begin());
    ++m_playCounter;
    return 1;
}

// Puts the three last-play fields back to their initial values; the play counter that RecordPlay
// advances keeps its count.
int CPatternTable::ClearLastPlay() {
    m_lastPlayer = -1;
    m_lastType = PT_NONE;
    m_lastPlay = EmptyPlayList();
    return 1;
}

// The must-beat bit is not set here, so the opening play has nothing to beat; MarkLeadStarted adds
// it.
void CPatternTable::MarkGameStarted() {
    SetStateBits(STATE_PLAYING | STATE_LEAD);
}

void CPatternTable::MarkLeadStarted() {
    SetStateBits(STATE_LEAD | STATE_MUST_BEAT);
}

void CPatternTable::ResetLead() {
    ClearStateBits(STATE_LEAD | STATE_MUST_BEAT);
    ClearLastPlay();
}

int CPatternTable::AwardPot() {
    AwardPotAndReturn();
    return 1;
}

int CPatternTable::FillAutoPlay(RecordBytes action) {
    const int chair = ReadRecordInt(action, kActionChair);
    // Blank every card entry first: just entry 0 gets a card below, and leftovers in the rest
    // would read as part of the play.
    for (int i = 0; i < kPlayListSize; ++i)
        WriteRecordInt(action, kActionCards + 4 * static_cast<std::size_t>(i), kNoCard);
    WriteRecordInt(action, kActionType, PT_SINGLE);
    WriteRecordInt(action, kActionCount, 1);
    WriteRecordInt(action, kActionCards, GetLeadCard(chair));
    return 1;
}

int CPatternTable::OnPlayerFinished(int chair) {
    // Cleared before the check, so a chair that still holds cards returns 0 and not the code of an
    // earlier call.
    m_endCode = 0;
    if (CountHeld(chair) == 0)
        AppendFinisher(chair);
    return m_endCode;
}

int CPatternTable::GetSnapshotSize() const {
    return kSnapshotSize;
}

int CPatternTable::FillSnapshot(RecordBytes record, int size, int chair, int hide) const {
    const int filled = FillCardSnapshot(record, size, chair, hide);
    // A negative count would turn into a huge unsigned length. Clamped to 0 it gives an empty
    // view, on which the writes below are dropped.
    const RecordBytes r = record.first(static_cast<std::size_t>(std::max(filled, 0)));
    WriteRecordInt(r, offsetof(TableSnapshot, lastPlayer), m_lastPlayer);
    WriteRecordInt(r, offsetof(TableSnapshot, lastType), m_lastType);
    WriteRecordInts(r, offsetof(TableSnapshot, lastPlay), m_lastPlay.data(), m_lastPlay.size());
    WriteRecordInts(r, offsetof(TableSnapshot, finishOrder), m_finishOrder.data(), m_finishOrder.size());
    WriteRecordInt(r, offsetof(TableSnapshot, finishedCount), m_finishedCount);
    return filled;
}

int CPatternTable::GetGameResultSize() const {
    return kPatternLayerResultSize;
}

int CPatternTable::FillGameResult(RecordBytes result, int a, int b) {
    WriteRecordInt(result, offsetof(GameResult, firstFinisher), m_finishOrder[0]);
    int lastHolder = -1;
    // A last holder exists just when one chair is left: with 4 chairs that means 3 finishers.
    // Otherwise the word stays -1.
    if (m_finishedCount == m_chairCount - 1) {
        for (int c = 0; c < m_chairCount; ++c) {
            if (CountHeld(c) > 0) {
                lastHolder = c;
                break;
            }
        }
    }
    WriteRecordInt(result, offsetof(GameResult, lastHolder), lastHolder);
    return CCardTable::FillGameResult(result, a, b);
}

} // namespace rules
