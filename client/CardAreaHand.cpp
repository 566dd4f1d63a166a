// Reading and replacing the held hands and the played cards.

#include "client/CardArea.h"

#include <algorithm>

namespace client {

namespace {

int CardCount(const CardList& ids) {
    return static_cast<int>(std::count_if(ids.begin(), ids.end(), [](int id) { return rules::IsCardId(id); }));
}

// Where a centred row of `count` cards starts, moved left as far as the cards really listed need.
int CentredStart(int count, const CardList& ids) {
    // With 13 slots, five cards start at slot 4. If count says 3 but ten ids are listed, 5 is cut
    // to 3 so that the tenth still fits.
    return std::clamp((kHandSlots - count) / 2, 0, kHandSlots - CardCount(ids));
}

// A joker's face would fall on a "3" or a "4"; it is a face of its own above all others.
int RankOf(int id) {
    // Lifting jokers by 14 keeps GroupSize from counting one together with the plain cards whose
    // face number it shares.
    const int face = rules::CardFaceOf(id);
    return rules::CardSuitOf(id) == rules::SUIT_JOKER ? face + 14 : face;
}

// Packs the matching ids at the front of `out` in slot order. The entries behind them are not
// touched, so callers fill `out` with kNoCard first.
template <typename Keep>
int CollectIds(const HandSlots& places, CardList& out, Keep keep) {
    int n = 0;
    for (const CardSlot& slot : places)
        if (slot.present && keep(slot))
            out[n++] = slot.id;
    return n;
}

template <typename Match>
int CountPresent(const HandSlots& places, Match match) {
    return static_cast<int>(
        std::count_if(places.begin(), places.end(), [&](const CardSlot& slot) { return slot.present && match(slot); }));
}

} // namespace

int CCardArea::CountCards(int pos) const {
    return IsPosition(pos) ? CountPresent(m_held[pos], [](const CardSlot&) { return true; }) : 0;
}

int CCardArea::FirstCardSlot(int pos) const {
    if (IsPosition(pos))
        for (int k = 0; k < kHandSlots; ++k)
            if (m_held[pos][k].present)
                return k;
    return -1;
}

// Gives -1 for an empty hand or a bad position; SelectLeadCard relies on that when it falls back
// to this slot.
int CCardArea::LastCardSlot(int pos) const {
    if (IsPosition(pos))
        for (int k = kHandSlots - 1; k >= 0; --k)
            if (m_held[pos][k].present)
                return k;
    return -1;
}

// Only present slots count: an emptied slot may still name the card it held before.
int CCardArea::FindCardSlot(int pos, int id) const {
    // Searching downwards returns the highest matching slot, while FindCardSlotFrom returns the
    // lowest. The two differ only when an id occurs more than once, as the 0 of placeholder hands
    // does.
    if (IsPosition(pos))
        for (int k = kHandSlots - 1; k >= 0; --k)
            if (m_held[pos][k].present && m_held[pos][k].id == id)
                return k;
    return -1;
}

int CCardArea::FindCardSlotFrom(int pos, int id) const {
    if (IsPosition(pos))
        for (int k = 0; k < kHandSlots; ++k)
            if (m_held[pos][k].present && m_held[pos][k].id == id)
                return k;
    return -1;
}

int CCardArea::GetHandIds(int pos, CardList& out) const {
    // Filled before the position is checked, so a bad position still leaves the caller a clean,
    // empty list.
    out.fill(rules::kNoCard);
    return IsPosition(pos) ? CollectIds(m_held[pos], out, [](const CardSlot&) { return true; }) : 0;
}

// The raised cards are the player's selection; IsLegalPlay classifies exactly this list.
int CCardArea::GetSelectedCards(int pos, CardList& out) const {
    out.fill(rules::kNoCard);
    return IsPosition(pos) ? CollectIds(m_held[pos], out, [](const CardSlot& s) { return s.raised != 0; }) : 0;
}

int CCardArea::GetUnselectedCards(int pos, CardList& out) const {
    out.fill(rules::kNoCard);
    return IsPosition(pos) ? CollectIds(m_held[pos], out, [](const CardSlot& s) { return s.raised == 0; }) : 0;
}

int CCardArea::IsCardRaised(int pos, int slot) const {
    return IsPosition(pos) && IsSlot(slot) ? m_held[pos][slot].raised : 0;
}

int CCardArea::CountFace(int pos, int face) const {
    if (!IsPosition(pos))
        return 0;
    // Jokers are excluded because their face number would otherwise match an ordinary card's.
    return CountPresent(m_held[pos], [face](const CardSlot& s) {
        return rules::CardSuitOf(s.id) != rules::SUIT_JOKER && rules::CardFaceOf(s.id) == face;
    });
}

int CCardArea::CountSuit(int pos, int suit) const {
    if (!IsPosition(pos))
        return 0;
    return CountPresent(m_held[pos], [suit](const CardSlot& s) { return rules::CardSuitOf(s.id) == suit; });
}

int CCardArea::GroupSize(int pos, int id) const {
    if (!IsPosition(pos) || !rules::IsCardId(id))
        return 0;
    const int rank = RankOf(id);
    return CountPresent(m_held[pos],
                        [rank](const CardSlot& s) { return rules::IsCardId(s.id) && RankOf(s.id) == rank; });
}

// The first present card answers for the whole hand, which holds as long as faces are turned with
// SetHandHidden. An empty hand counts as face down.
int CCardArea::IsHandFaceUp(int pos) const {
    const int first = FirstCardSlot(pos);
    return first < 0 ? 0 : m_held[pos][first].faceUp;
}

int CCardArea::CountPlayed(int pos) const {
    return IsPosition(pos) ? CountPresent(m_played[pos], [](const CardSlot&) { return true; }) : 0;
}

// `count` only decides where the row starts; the cards themselves come from `ids`. The loop resets
// presence and id alone, leaving each slot's place and face as they were.
void CCardArea::SetHand(int pos, int count, const CardList& ids) {
    if (!IsPosition(pos))
        return;
    ClearSelection(pos, 0);
    for (CardSlot& slot : m_held[pos]) {
        slot.present = 0;
        slot.id = rules::kNoCard;
    }
    PlaceCards(m_held[pos], CentredStart(count, ids), ids);
}

// Renames the cards without changing which slots are present, so the row keeps its place and
// length. The ids are packed from the first present slot on, and those running past the last slot
// are dropped. An empty hand stays as it is.
void CCardArea::ReplaceHandIds(int pos, const CardList& ids) {
    const int first = FirstCardSlot(pos);
    if (first < 0)
        return;
    HandSlots& hand = m_held[pos];
    for (CardSlot& slot : hand)
        slot.id = rules::kNoCard;
    int k = first;
    for (int id : ids)
        if (rules::IsCardId(id) && k < kHandSlots)
            hand[k++].id = id;
}

int CCardArea::HandWithout(int pos, CardList& out, const CardList& remove) const {
    out.fill(rules::kNoCard);
    if (!IsPosition(pos))
        return 0;
    int left = 0;
    for (int k = 0; k < kHandSlots; ++k) {
        const CardSlot& slot = m_held[pos][k];
        if (slot.present && !ListContains(remove, slot.id)) {
            // Written at the card's own slot index, so removed cards leave kNoCard gaps, unlike
            // the packed list of GetHandIds. The hand itself is not changed.
            out[k] = slot.id;
            ++left;
        }
    }
    return left;
}

int CCardArea::MakeHiddenHand(int pos, const CardList& played, CardList& out) const {
    out.fill(rules::kNoCard);
    // Only the number matters for a hand whose cards are unknown: ten held and three played give
    // seven zeros followed by kNoCard. A play longer than the hand gives 0 rather than a negative
    // count.
    const int n = std::clamp(CountCards(pos) - CountCardList(played), 0, kHandSlots);
    std::fill_n(out.begin(), n, 0);
    return n;
}

// Touches every slot, whether or not it names a card, so a nonzero flag makes the hand count as
// full.
void CCardArea::SetHandPresent(int pos, int flag) {
    if (IsPosition(pos))
        for (CardSlot& slot : m_held[pos])
            slot.present = flag;
}

void CCardArea::SetHandHidden(int pos, int hidden) {
    if (IsPosition(pos))
        for (CardSlot& slot : m_held[pos])
            slot.faceUp = hidden ? 0 : 1;
}

void CCardArea::SetPlayedCards(int pos, int count, const CardList& ids) {
    if (!IsPosition(pos))
        return;
    ClearPlayed(pos);
    // Only the top and bottom rows are centred; the side rows fill from slot 0 and ignore `count`.
    const bool centred = pos == POS_TOP || pos == POS_BOTTOM;
    PlaceCards(m_played[pos], centred ? CentredStart(count, ids) : 0, ids);
}

// Changes the data only; ErasePlayed is the variant that also repaints.
void CCardArea::ClearPlayed(int pos) {
    if (IsPosition(pos))
        for (CardSlot& slot : m_played[pos]) {
            slot.id = rules::kNoCard;
            slot.present = 0;
        }
}

// The view paints from this data, so the cards are cleared first and the place they covered is painted
// again without them, with whatever of the other positions and the pile lies there.
void CCardArea::ErasePlayed(int pos) {
    if (CountPlayed(pos) <= 0)
        return;
    // Taken while the cards are still recorded, because the area to repaint is the one they
    // covered.
    const QRect bounds = GetPlayedBounds(pos);
    ClearPlayed(pos);
    RepaintNow(bounds);
}

// A `pos` that matches no position, such as -1, erases the played cards of all positions.
void CCardArea::ClearOtherPlayed(int pos) {
    for (int other = 0; other < kPositionCount; ++other)
        if (other != pos)
            ErasePlayed(other);
}

} // namespace client
