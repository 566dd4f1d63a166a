// The card layer's share of the snapshot and its result size.

#include "rules/CardTable.h"
#include "rules/GameRecords.h"

#include <algorithm>
#include <cstring>

namespace rules {

namespace {

constexpr int kCardSnapshotSize = kCardLayerSnapshotSize;
constexpr int kCardResultSize = kCardLayerResultSize;

} // namespace

int CCardTable::GetSnapshotSize() const {
    return kCardSnapshotSize;
}

int CCardTable::GetGameResultSize() const {
    return kCardResultSize;
}

int CCardTable::FillSnapshot(RecordBytes record, int size, int chair, int hide) const {
    return FillCardSnapshot(record, size, chair, hide);
}

// The table layer writes its words first, then the card layer adds its own. The result is the
// number of bytes in the usable part of the record, not a success flag.
int CCardTable::FillCardSnapshot(RecordBytes record, int size, int chair, int hide) const {
    FillTableSnapshot(record, size);
    // A negative size is raised to 0 before the cast; as an unsigned number it would become huge
    // and lift the limit.
    const RecordBytes r = record.first(std::min(record.size(), static_cast<std::size_t>(std::max(size, 0))));
    // Written as one run from totalCards, so the order here must match the fields of TableSnapshot
    // exactly. The same holds for the clock and deal arrays below.
    const int figures[] = {m_totalCards, m_decks,        m_cardsPerChair, m_bottomCards,
                           m_cardSlots,  m_slotsPerSuit, m_faceSlots};
    WriteRecordInts(r, offsetof(TableSnapshot, totalCards), figures, std::size(figures));
    WriteRecordInts(r, offsetof(TableSnapshot, minRun), m_minRun.data(), m_minRun.size());
    const int clock[] = {m_turnSeconds, m_timeoutsTolerated, m_autoTurnSeconds, m_highestBid,
                         m_lowestBid,   m_defaultBid,        m_dealChair,       m_firstPlayer};
    WriteRecordInts(r, offsetof(TableSnapshot, turnSeconds), clock, std::size(clock));

    // Cards not dealt are -1, never the 0 a cleared list holds: 0 is a real card.
    const bool dealt = !m_deck.empty();
    // The bottom cards are shown to the banker alone, and only once a deck exists.
    const bool ownBottom = dealt && chair == m_banker;
    for (int i = 0; i < kBottomListSize; ++i)
        WriteRecordInt(r, offsetof(TableSnapshot, bottom) + 4 * static_cast<std::size_t>(i),
                       ownBottom && i < m_bottomCards ? m_bottom[static_cast<std::size_t>(i)] : kNoCard);
    for (int c = 0; c < kMaxChairs; ++c) {
        PlayList held = EmptyPlayList();
        // Other chairs keep a list of -1, so a client never receives their cards. With hide set,
        // the receiving chair's own list stays blank too.
        if (c == chair && !hide)
            GetHeldCards(c, held.data(), kPlayListSize);
        WriteRecordInts(r, offsetof(TableSnapshot, chairCards) + sizeof(PlayList) * static_cast<std::size_t>(c),
                        held.data(), held.size());
    }

    // ProcessBid keeps counting past the last record it stores, so this number can exceed the
    // entries that follow.
    WriteRecordInt(r, offsetof(TableSnapshot, bidCount), m_bidCount);
    for (std::size_t i = 0; i < m_bids.size(); ++i) {
        const BidRecord& bid = m_bids[i];
        const int words[7] = {bid.chair, bid.pass, bid.bid, bid.spare[0], bid.spare[1], bid.spare[2], bid.spare[3]};
        WriteRecordInts(r, offsetof(TableSnapshot, bids) + sizeof(BidRecord) * i, words, 7);
    }
    const int deal[] = {m_currentBid, m_dealStart, m_turnedIndex, m_turnedCard, m_pointPot};
    WriteRecordInts(r, offsetof(TableSnapshot, currentBid), deal, std::size(deal));
    constexpr std::size_t kTables = offsetof(TableSnapshot, chairTables);
    // The tables are copied whole or not at all: memcpy checks no bounds, so a record ending
    // inside them gets none of their bytes.
    if (r.size() >= kTables + m_chairTables.size())
        std::memcpy(r.data() + kTables, m_chairTables.data(), m_chairTables.size());
    WriteRecordInt(r, offsetof(TableSnapshot, playCounter), m_playCounter);
    return static_cast<int>(r.size());
}

} // namespace rules
