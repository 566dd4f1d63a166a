// The card layer's hands and histograms, the turn between chairs that hold cards, and bidding.

#include "rules/CardTable.h"

#include <algorithm>

namespace rules {

// ---- hands ----

int CCardTable::CountHeld(int chair) const {
    // The count is the sum of the chair's histogram row, not a scan of the deck. It is right only
    // while every change of a card's state or owner is matched by DecCount and IncCount.
    const Histogram& row = HeldHistogram(chair);
    return SumSlots(row, kHistogramSize);
}

int CCardTable::IsHeldBy(int chair, int id) const {
    if (id == kNoCard)
        return 0;
    const int index = FindCardIndex(id);
    if (index < 0)
        return 0;
    const CardItem& item = m_deck[At(index)];
    return item.state == CARD_HELD && item.owner == chair ? 1 : 0;
}

int CCardTable::HoldsAll64(int chair, const int* list) const {
    return HoldsAll(chair, list, kPlayListSize);
}

// Entries of -1 are skipped, but a list with no card at all is refused. Duplicates must be ruled
// out first because each id is tested on its own: {5, 5} would otherwise pass for a chair that
// holds card 5 once.
int CCardTable::HoldsAll(int chair, const int* list, int n) const {
    if (CountValidCards(list, n) == 0 || !HasNoDuplicates(list, n))
        return 0;
    for (int i = 0; i < n; ++i)
        if (list[i] >= 0 && !IsHeldBy(chair, list[i]))
            return 0;
    return 1;
}

// The ids come out in deck order and the places left over stay -1. If the chair holds more than n
// cards, the scan stops early and the result is n, not the size of the hand.
int CCardTable::GetHeldCards(int chair, int* out, int n) const {
    FillNoCards(out, n);
    int count = 0;
    for (const CardItem& item : m_deck) {
        if (count >= n)
            break;
        if (item.state == CARD_HELD && item.owner == chair)
            out[count++] = item.id;
    }
    return count;
}

int CCardTable::GetLeadCard(int chair) const {
    for (const CardItem& item : m_deck)
        if (item.state == CARD_HELD && item.owner == chair)
            return item.id;
    return kNoCard;
}

int CCardTable::OwnerOf(int id) const {
    const int index = FindCardIndex(id);
    return index < 0 ? -1 : m_deck[At(index)].owner;
}

// An unknown id gives -999999 because -1 is already a real state, CARD_PLAYED.
int CCardTable::StateOf(int id) const {
    const int index = FindCardIndex(id);
    return index < 0 ? -999999 : m_deck[At(index)].state;
}

// Moves a held card from its owner to another chair; a card already played, or already with that
// chair, gives 0 and changes nothing.
int CCardTable::MoveCard(int id, int chair) {
    const int index = FindCardIndex(id);
    if (index < 0 || !IsValidChair(chair))
        return 0;
    CardItem& item = m_deck[At(index)];
    if (item.state != CARD_HELD || item.owner == chair)
        return 0;
    // The old owner's counter has to drop before the owner is overwritten, or the wrong row would
    // lose the card.
    DecCount(item.owner, index);
    item.owner = chair;
    IncCount(chair, index);
    return 1;
}

// Reads all 64 places, so a shorter play needs -1 in the rest. The ids are taken as cards the
// chair holds: ownership is not tested here. The owner field is kept, so OwnerOf still answers for
// a played card.
int CCardTable::RemovePlayedCards(int chair, const int* list) {
    for (int i = 0; i < kPlayListSize; ++i) {
        if (list[i] == kNoCard)
            continue;
        const int index = FindCardIndex(list[i]);
        if (index < 0)
            continue;
        m_deck[At(index)].state = CARD_PLAYED;
        DecCount(chair, index);
    }
    m_lastPlayTick = Now();
    return 1;
}

int CCardTable::DecCount(int chair, int index) {
    Histogram* row = Row(chair);
    const int slot = CardSlot(CardIdAt(index));
    // A counter at 0 is left alone, so a row never goes negative through this method.
    if (!row || index < 0 || slot < 0 || slot >= kHistogramSize || (*row)[At(slot)] <= 0)
        return 0;
    --(*row)[At(slot)];
    return 1;
}

int CCardTable::IncCount(int chair, int index) {
    Histogram* row = Row(chair);
    const int slot = CardSlot(CardIdAt(index));
    if (!row || index < 0 || slot < 0 || slot >= kHistogramSize)
        return 0;
    ++(*row)[At(slot)];
    return 1;
}

// ---- histograms ----

int CCardTable::CardSlot(int id) const {
    // With 14 slots per suit, suit 2 and face 11 give 2 * 14 + 11 = 39. A suit of -1 with face 0
    // gives -14, which is why callers check the range before using the slot as an index.
    return GetCardSuit(id) * m_slotsPerSuit + GetCardFace(id);
}

// Adds to whatever hist already holds, so it must be cleared first for a fresh count. The result
// can be smaller than n, since empty places and ids without a slot are left out.
int CCardTable::CardsToHistogram(const int* list, int n, Histogram& hist) const {
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        if (list[i] < 0)
            continue;
        // An id without a slot counts nowhere rather than outside the histogram.
        const int slot = CardSlot(list[i]);
        if (slot < 0 || slot >= m_cardSlots)
            continue;
        ++hist[At(slot)];
        ++counted;
    }
    return counted;
}

// The histogram only chooses which slots appear; its counts set no limit. With 1 in a slot and two
// such cards in the list, both are copied, in list order. The output is blanked first, so out must
// not overlap list.
int CCardTable::CardsInSlotOrder(const Histogram& hist, const int* list, int n, int* out) const {
    FillNoCards(out, n);
    int count = 0;
    for (int s = 0; s < m_cardSlots; ++s) {
        if (hist[At(s)] == 0)
            continue;
        for (int i = 0; i < n && count < n; ++i)
            if (list[i] >= 0 && CardSlot(list[i]) == s)
                out[count++] = list[i];
    }
    return count;
}

int CCardTable::PickCard(std::vector<CardItem>& deck, int chair, int slot) const {
    for (CardItem& item : deck) {
        if (item.state == CARD_HELD && item.owner == chair && CardSlot(item.id) == slot) {
            // Marking the card in the deck passed in makes the next call for the same slot find a
            // different card.
            item.state = CARD_PICKED;
            return item.id;
        }
    }
    return kNoCard;
}

int CCardTable::PickCardsForHistogram(const Histogram& hist, int* out, int chair) const {
    FillNoCards(out, kPlayListSize);
    // The picking marks go into a copy, so the table's own deck keeps its states and the method
    // can stay const.
    std::vector<CardItem> deck = m_deck;
    int count = 0;
    for (int s = 0; s < m_cardSlots; ++s) {
        for (int k = 0; k < hist[At(s)] && count < kPlayListSize; ++k) {
            const int id = PickCard(deck, chair, s);
            // The chair has no more cards of this slot, so the shortfall is dropped and the next
            // slot is tried. A caller that needs a full match must compare the result with the
            // histogram's total.
            if (id == kNoCard)
                break;
            out[count++] = id;
        }
    }
    return count;
}

int CCardTable::CountDistinctSlots(const Histogram& hist) const {
    return CountNonZeroSlots(hist, m_cardSlots);
}

int CCardTable::CountDistinctFaces(const Histogram& faces) const {
    return CountNonZeroSlots(faces, m_faceSlots);
}

int CCardTable::CountHistogram(const Histogram& hist) const {
    return SumSlots(hist, m_cardSlots);
}

int CCardTable::FirstSlot(const Histogram& hist) const {
    return FirstNonZeroSlot(hist, m_cardSlots);
}

int CCardTable::GetCardPoints(int id) const {
    return FacePoints(GetCardFace(id));
}

// The chair and the length are ignored: 64 places are always read, so unused ones must be
// negative.
int CCardTable::SumCardPoints(int, const int* list, int) const {
    int points = 0;
    for (int i = 0; i < kPlayListSize; ++i)
        if (list[i] >= 0)
            points += GetCardPoints(list[i]);
    return points;
}

// ---- lead and turn ----

int CCardTable::FillAutoPlay(RecordBytes) {
    return 1;
}

int CCardTable::IsLeadFree() const {
    return (m_stateBits & STATE_MUST_BEAT) ? 0 : 1;
}

void CCardTable::MarkLeadStarted() {
    SetStateBits(STATE_LEAD);
}

int CCardTable::RecordPlay(int, const int*, int) {
    return 1;
}

// The pot is emptied even when there is no valid last player, in which case no chair is credited.
// The result is the old pot either way.
int CCardTable::AwardPotAndReturn() {
    const int pot = m_pointPot;
    const int last = GetLastPlayer();
    if (IsValidChair(last))
        m_points[At(last)] += pot;
    m_pointPot = 0;
    return pot;
}

int CCardTable::OnPlayerFinished(int) {
    m_endCode = 0;
    return 0;
}

void CCardTable::AppendFinisher(int chair) {
    if (m_finishedCount < kMaxChairs)
        m_finishOrder[At(m_finishedCount++)] = chair;
}

// Never answers with the starting chair itself: -1 means that no other chair holds cards.
int CCardTable::NextChairWithCards(int chair) const {
    int c = chair;
    // A bounded walk: a chair outside the table would never come round again.
    for (int step = 0; step < m_chairCount; ++step) {
        c = NextChair(c);
        if (c == chair)
            break;
        if (CountHeld(c) > 0)
            return c;
    }
    return -1;
}

// Unlike NextChairWithCards, this moves the turn as it walks and may settle on the starting chair
// again.
int CCardTable::MoveToNextHolder() {
    for (int step = 0; step < m_chairCount; ++step) {
        SetCurrentChair(NextChair(m_currentChair));
        if (CountHeld(m_currentChair) > 0)
            return m_currentChair;
    }
    // Nobody holds cards: the walk ends here instead of going round for ever.
    return -1;
}

// Passes the turn to the next chair with cards. Reaching the last player first means no chair in
// between can answer, so leadBack becomes 1 and the lead returns there. If chairs run 0, 1, 2,
// chair 0 played last and chair 1 is empty, the turn goes from 0 to 2, and from 2 back to 0 with
// leadBack set.
int CCardTable::AdvanceTurn(int& leadBack) {
    leadBack = 0;
    const int last = GetLastPlayer();
    SetCurrentChair(NextChair(m_currentChair));
    for (int step = 0; m_currentChair != last; ++step) {
        if (CountHeld(m_currentChair) > 0)
            return m_currentChair;
        // Every chair visited, none holding cards and the last player never met (no last play).
        if (step + 1 >= m_chairCount)
            return -1;
        SetCurrentChair(NextChair(m_currentChair));
    }
    leadBack = 1;
    // A last player who is out of cards cannot lead, so the lead goes to the next holder. If there
    // is none, the turn stays on the last player.
    if (CountHeld(last) == 0)
        if (const int next = NextChairWithCards(last); next != -1)
            SetCurrentChair(next);
    return m_currentChair;
}

int CCardTable::ValidatePlay(int, const int* cards, int, int, int* out) {
    std::copy_n(cards, kPlayListSize, out);
    return 1;
}

// ---- bidding ----

int CCardTable::ProcessBid(const BidAction& action, int& done) {
    done = 0;
    // The records have room for 32 bids; later ones still decide but are not kept.
    if (m_bidCount < kMaxBids)
        m_bids[At(m_bidCount)] = BidRecord{action.chair, action.pass, action.bid, {}};
    // Counted even when the record was not kept, because the end of the round is judged by this
    // number.
    ++m_bidCount;

    const bool falling = (m_options & OPT_BIDS_FALL) != 0;
    const auto wins = [falling](int bid, int against) { return falling ? bid <= against : bid >= against; };
    // A bid that reaches the limit ends the bidding at once. With rising bids and a highest bid of
    // 3, a 3 makes its chair the banker without waiting for the others.
    if (!action.pass && wins(action.bid, falling ? m_lowestBid : m_highestBid)) {
        m_currentBid = action.bid;
        m_banker = action.chair;
        done = 1;
    } else if ((m_options & OPT_BID_ENDS_AFTER_ROUND) && m_bidCount >= m_chairCount) {
        done = 1;
        bool everyonePassed = true;
        const int scanned = std::min(m_chairCount, kMaxBids);
        // Bids below the limit were only recorded so far and are compared here. Ties go to the
        // later bidder: starting from a current bid of 1, rising bids of 1, 2 and 2 leave the
        // third chair as banker.
        for (int r = 0; r < scanned; ++r) {
            const BidRecord& record = m_bids[At(r)];
            if (record.pass)
                continue;
            everyonePassed = false;
            if (wins(record.bid, m_currentBid)) {
                m_banker = record.chair;
                m_currentBid = record.bid;
            }
        }
        // Only the bid falls back to its default; m_banker keeps the value it had.
        if (everyonePassed)
            m_currentBid = m_defaultBid;
    }
    if (!done)
        SetCurrentChair(NextChair(m_currentChair));
    return 1;
}

int CCardTable::AssignBankerSides() {
    for (int c = 0; c < m_chairCount; ++c)
        m_side[At(c)] = c == m_banker ? 0 : 1;
    return 2;
}

// The banker must be settled before this call, since both the turn and the sides are taken from
// m_banker.
int CCardTable::EndBidding() {
    ClearStateBits(2);
    SetCurrentChair(m_banker);
    AssignBankerSides();
    return 1;
}

} // namespace rules
