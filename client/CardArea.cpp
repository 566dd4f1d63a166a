/*
 * Gives each card slot its place and works out where the four hands and their played cards lie in
 * the view. Slot offsets are relative to the area's origin, so a resize changes only the
 * rectangles from GetHandRect and GetPlayedRect, while the slots keep their values. The two reset
 * methods set offsets and flags; PlaceCards then fills in ids and presence without touching them,
 * so the layout has to be in place first. The bounds methods join both parts into view
 * coordinates.
 */
#include "client/CardArea.h"

#include "framework/GameApp.h"

#include <algorithm>

namespace client {

namespace {

// Windows-style rectangles: right and bottom lie just outside.
QRect Ltrb(int left, int top, int right, int bottom) {
    // QRect takes a width and height, so Ltrb(0, 0, 71, 96) covers x from 0 to 70, and its right()
    // is 70.
    return QRect(left, top, right - left, bottom - top);
}

QRect BoundsOf(const HandSlots& places, const QRect& area) {
    // Uniting with a null rectangle yields the other one, so the first present card sets the
    // bounds and an empty hand leaves them null.
    QRect bounds;
    for (const CardSlot& slot : places)
        if (slot.present)
            bounds |= QRect(area.left() + slot.x, area.top() + slot.y, kCardWidth, kCardHeight);
    return bounds;
}

} // namespace

CCardArea::CCardArea(framework::CGameApp& app, framework::CGameTableView* view, CardAreaHooks hooks)
    : CRoundInfoBase(app, view), m_hooks(std::move(hooks)) {
    // The member starts out filled with 0, which is not the empty mark, so it has to be filled
    // with kNoCard.
    m_lastPlay.fill(rules::kNoCard);
}

CCardArea::~CCardArea() = default;

void CCardArea::ResetHandLayout() {
    for (auto& hand : m_held)
        for (CardSlot& slot : hand)
            slot = CardSlot{};
    ClearSelection(POS_BOTTOM, 0);
    const int faceUp = GetApp().IsLookOn() ? 0 : 1;
    for (int k = 0; k < kHandSlots; ++k) {
        m_held[POS_LEFT][k].y = 12 * k;
        // The top and right hands run backwards: slot 0 lies at 144 and slot 12 at 0.
        m_held[POS_TOP][k].x = 12 * (12 - k);
        m_held[POS_RIGHT][k].y = 12 * (12 - k);
        CardSlot& own = m_held[POS_BOTTOM][k];
        own.x = 15 * k;
        // A lowered card sits 14 px below the area's top, which leaves room for a raised one
        // inside the same rectangle.
        own.y = kRaiseOffset;
        own.clickable = 1;
        own.faceUp = faceUp;
    }
}

void CCardArea::ResetPlayedLayout() {
    for (int pos = 0; pos < kPositionCount; ++pos)
        for (int k = 0; k < kHandSlots; ++k) {
            CardSlot& slot = m_played[pos][k];
            slot = CardSlot{};
            // The right-hand row grows leftward, toward the table's middle.
            slot.x = pos == POS_RIGHT ? 168 - 14 * k : 14 * k;
            slot.faceUp = 1;
        }
}

QRect CCardArea::GetHandRect(int pos) const {
    const int w = GetViewWidth();
    const int h = GetViewHeight();
    const int m = GetMargin();
    switch (pos) {
    case POS_LEFT:
        return Ltrb(m, h / 2 - 147, m + 68, h / 2 + 47);
    case POS_TOP:
        return Ltrb(w / 2 - 97, m, w / 2 + 97, m + 68);
    case POS_RIGHT:
        return Ltrb(w - m - 68, h / 2 - 147, w - m, h / 2 + 47);
    case POS_BOTTOM:
        // The size follows from the slots: 12 steps of 15 plus a 71 px card make 251 wide, and 14
        // plus 96 make 110 high. Changing the step or the raise means changing this too.
        return Ltrb(w / 2 - 125, h - m - 110, w / 2 + 126, h - m);
    default:
        return {};
    }
}

QRect CCardArea::GetPlayedRect(int pos) const {
    const int w = GetViewWidth();
    const int h = GetViewHeight();
    const int m = GetMargin();
    switch (pos) {
    case POS_LEFT:
        // Played areas start 10 px beyond the 68 px hand; 12 steps of 14 plus 71 give the width of
        // 239.
        return Ltrb(m + 78, h / 2 - 98, m + 317, h / 2 - 2);
    case POS_TOP:
        return Ltrb(w / 2 - 119, m + 78, w / 2 + 120, m + 174);
    case POS_RIGHT:
        return Ltrb(w - m - 317, h / 2 - 98, w - m - 78, h / 2 - 2);
    case POS_BOTTOM:
        return Ltrb(w / 2 - 119, h - m - 228, w / 2 + 120, h - m - 132);
    default:
        return {};
    }
}

QRect CCardArea::GetHandBounds(int pos) const {
    return IsPosition(pos) ? BoundsOf(m_held[pos], GetHandRect(pos)) : QRect();
}

QRect CCardArea::GetPlayedBounds(int pos) const {
    return IsPosition(pos) ? BoundsOf(m_played[pos], GetPlayedRect(pos)) : QRect();
}

QRect CCardArea::GetOverlayRect() const {
    // The notice reaches 9 px into the hand area, less than the 14 px raise strip, so lowered
    // cards stay clear of it.
    return QRect((GetViewWidth() - 262) / 2, GetHandRect(POS_BOTTOM).top() - 20, 262, 29);
}

const HandSlots& CCardArea::HeldSlots(int pos) const {
    // A reference needs a real hand behind it, so a position out of range is moved to the nearest
    // valid one, unlike the bounds methods, which answer with an empty rectangle.
    return m_held[std::clamp(pos, 0, kPositionCount - 1)];
}

const HandSlots& CCardArea::PlayedSlots(int pos) const {
    return m_played[std::clamp(pos, 0, kPositionCount - 1)];
}

void CCardArea::PlaceCards(HandSlots& places, int first, const CardList& ids) {
    int k = std::max(first, 0);
    for (int id : ids) {
        if (k >= kHandSlots)
            break;
        // An invalid id uses up no slot: from slot 5, a valid id, -1 and another valid id fill
        // slots 5 and 6. Ids beyond slot 12 are dropped.
        if (!rules::IsCardId(id))
            continue;
        places[k].id = id;
        places[k].present = 1;
        ++k;
    }
}

bool CCardArea::ListContains(std::span<const int> list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

int CCardArea::CountCardList(const CardList& list) {
    // Every entry is looked at, so ids behind a gap of -1 still count.
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](int id) { return id != rules::kNoCard; }));
}

} // namespace client
