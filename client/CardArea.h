#pragma once
// Every card the table shows: the held hand and the played cards of each screen position, the deal pile,
// the player's selection and the last play the selection has to beat. The table view performs its hand
// operations here (raising and lowering on clicks, replacing hands on pushes, sorting, selecting by group
// or suit) and asks the rule checks whether the raised cards may be played, which cards a hint or the
// automatic play should put down and whether the own hand can beat the last play at all.
//
// The card logic needs no window: it is plain data over fixed arrays, and the rule checks build a
// short-lived rules table for each call. Only the deal animation and the drawing (CardAreaDeal*.cpp,
// CardAreaDraw*.cpp) paint.

#include "client/RoundInfoBase.h"

#include "platform/ui/CardImages.h"
#include "platform/ui/WindowTypes.h"
#include "rules/Cards.h"
#include "rules/GameRecords.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class QPainter;

namespace client {

class CDealTableHooks;

inline constexpr int kHandSlots = 13;
inline constexpr int kDealPileSize = 39;
inline constexpr int kCardWidth = 71;
inline constexpr int kCardHeight = 96;
// How far a raised own card stands above the lowered ones.
inline constexpr int kRaiseOffset = 14;

// The table view's timers that the card area starts or keeps the ids of.
inline constexpr platform::UINT_PTR TIMER_UNBEATABLE_PASS = 8;
inline constexpr platform::UINT_PTR TIMER_ACT_FOR_CHAIR = 11;
inline constexpr platform::UINT_PTR TIMER_NOTICE_FADE = 50;
inline constexpr unsigned kUnbeatablePassMs = 1000;

// Sounds of a play.
inline constexpr int SND_PLAY_CARDS = 2001;
inline constexpr int SND_PLAY_FIVE = 2018;
inline constexpr int SND_BANKER_CARD = 2020;

// A card list of one hand: ids in order, -1 padded.
using CardList = rules::HandList;

// One card place; a hidden hand holds the placeholder id 0.
struct CardSlot {
    std::int32_t id = rules::kNoCard;
    std::int32_t x = 0; // offsets of the card's top-left corner from its area's origin
    std::int32_t y = 0;
    std::int32_t present = 0;
    std::int32_t faceUp = 0;
    std::int32_t clickable = 0; // only the own hand
    std::int32_t raised = 0;
};

using HandSlots = std::array<CardSlot, kHandSlots>;

// What the card area asks of the table view and the game's settings, which it cannot name from here.
struct CardAreaHooks {
    // The user's SortFlag: 0 descending, 1 ascending, 2 by group; none given sorts descending.
    std::function<int()> sortFlag;
    // Whether the raised own cards may be played now (the view's test with its clock position and free
    // lead); none given asks IsLegalPlay for the own position without a free lead, the only turn a hint
    // is wanted for.
    std::function<bool()> canPlay;
};

class CCardArea : public CRoundInfoBase {
public:
    explicit CCardArea(framework::CGameApp& app, framework::CGameTableView* view = nullptr, CardAreaHooks hooks = {});
    ~CCardArea() override;

    void SetHooks(CardAreaHooks hooks) { m_hooks = std::move(hooks); }

    // Layout: every held / played slot emptied and placed; the own cards are clickable and shown face
    // up unless the user only looks on.
    void ResetHandLayout();
    void ResetPlayedLayout();
    // Area rectangles in view client coordinates from the view's current size; empty for a position
    // outside 0 to 3.
    QRect GetHandRect(int pos) const;
    QRect GetPlayedRect(int pos) const;
    // Union of the 71 x 96 rectangles of the present held / played cards; empty when there are none.
    QRect GetHandBounds(int pos) const;
    QRect GetPlayedBounds(int pos) const;
    // The fading notice drawn just above the own hand.
    QRect GetOverlayRect() const;

    // Reading a hand. Out lists hold the ids in slot order, -1 padded; the answer is their count.
    int CountCards(int pos) const;
    int FirstCardSlot(int pos) const; // -1 when empty
    int LastCardSlot(int pos) const;
    // The present slot holding that card, -1 when none; searched from slot 12 down / from slot 0 up.
    int FindCardSlot(int pos, int id) const;
    int FindCardSlotFrom(int pos, int id) const;
    int GetHandIds(int pos, CardList& out) const;
    int GetSelectedCards(int pos, CardList& out) const;
    int GetUnselectedCards(int pos, CardList& out) const;
    int IsCardRaised(int pos, int slot) const;
    int CountFace(int pos, int face) const; // jokers excluded
    int CountSuit(int pos, int suit) const;
    int GroupSize(int pos, int id) const; // present cards of that card's face (a joker is a face of its own)
    int IsHandFaceUp(int pos) const;
    int CountPlayed(int pos) const;

    // Changing a hand. SetHand centres the listed cards; `count` only places them.
    void SetHand(int pos, int count, const CardList& ids);
    // Writes new ids over a hand from its first present slot, leaving what is present as it is: a hidden
    // hand's placeholders become its real cards.
    void ReplaceHandIds(int pos, const CardList& ids);
    // The held ids slot by slot (-1 for empty slots) with every listed one taken out; the count left.
    int HandWithout(int pos, CardList& out, const CardList& remove) const;
    // Placeholders for a hidden hand after it played `played`; their number.
    int MakeHiddenHand(int pos, const CardList& played, CardList& out) const;
    void SetHandPresent(int pos, int flag);
    void SetHandHidden(int pos, int hidden);

    // Played cards: from slot 0 on the sides, centred at the top and bottom.
    void SetPlayedCards(int pos, int count, const CardList& ids);
    void ClearPlayed(int pos);
    // Clears the played cards and repaints where they lay.
    void ErasePlayed(int pos);
    void ClearOtherPlayed(int pos);

    // Selection. Raising a card cancels the fading notice at once.
    void SetCardRaised(int pos, int slot, int raised);
    void ClearSelection(int pos, int raised);
    void RaiseCards(int pos, const CardList& ids); // lowers all first
    void RaiseListed(int pos, const CardList& ids);
    // Raises every card whose face is held exactly n times (a joker counts as held once); the number
    // raised. The other cards keep their state.
    int SelectByCount(int pos, int n);
    int RaiseSuit(int pos, int suit);
    // The own card under a point given relative to the own held area, topmost first; -1 for none.
    int HitTestCard(int x, int y) const;

    // Sorting: unique keys, larger first; within a face 黑桃 > 红心 > 梅花 > 方块, jokers on top.
    static int GetCardSortKey(int id);
    static int CompareCardsDescending(int a, int b);
    // The own hand by the user's setting, the others always descending.
    void SortHand(int pos);
    // 0 descending, 1 ascending, 2 by group (largest groups first); the raised cards stay raised.
    void SortByMode(int pos, int mode);

    // The rule checks of the own hand against the last play.
    bool IsLegalPlay(int pos, bool freeLead) const;
    static bool CanPass(bool freeLead) { return !freeLead; }
    // Raises the diamond four when held, else the rightmost card.
    void SelectLeadCard(int pos);
    // Raises cards that beat the last single, pair or triple and lists them; false (all lowered) when
    // there are none or the last play is of five cards.
    bool SelectHint(CardList& out);
    // Starts the automatic pass when the own hand cannot beat the last play.
    void CheckUnbeatable();
    void KillUnbeatableTimer();
    void KillActTimer();
    // The play sound; true when the play showed the banker's card, so the caller knows the banker.
    bool PlayCardsSound(const CardList& ids, int flags);

    // List helpers over the first n entries.
    static bool ListContains(std::span<const int> list, int id);
    static void ClearCardList(CardList& list) { list.fill(rules::kNoCard); }
    static int CountCardList(const CardList& list);
    static bool IsBigJoker(int id) { return id == rules::CARD_BIG_JOKER; }
    static bool IsSmallJoker(int id) { return id == rules::CARD_SMALL_JOKER; }
    static int GetCardImageIndex(int id) { return id; }

    // State the table view keeps here.
    const CardList& GetLastPlay() const { return m_lastPlay; }
    void SetLastPlay(const CardList& ids) { m_lastPlay = ids; }
    int GetLastPlayChair() const { return m_lastPlayChair; }
    void SetLastPlayChair(int chair) { m_lastPlayChair = chair; }
    int IsAutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(int flag) { m_autoPlay = flag; }
    platform::UINT_PTR GetUnbeatableTimer() const { return m_unbeatableTimer; }
    platform::UINT_PTR GetActTimer() const { return m_actTimer; }
    int GetActPosition() const { return m_actPosition; }
    void SetActTimer(platform::UINT_PTR id, int position) {
        m_actTimer = id;
        m_actPosition = position;
    }
    int GetOverlayLevel() const { return m_overlayLevel; }
    void SetOverlayLevel(int level) { m_overlayLevel = level; }

    const HandSlots& HeldSlots(int pos) const;
    const HandSlots& PlayedSlots(int pos) const;

protected:
    static bool IsPosition(int pos) { return pos >= 0 && pos < kPositionCount; }
    static bool IsSlot(int slot) { return slot >= 0 && slot < kHandSlots; }
    // The raised flag and, for the own hand, the card's height; no notice is cancelled.
    void ApplyRaised(int pos, int slot, int raised);
    bool CanPlayNow() const;
    void CancelOverlay();
    // Places the listed cards in consecutive slots from `first`, as many as fit.
    static void PlaceCards(HandSlots& places, int first, const CardList& ids);

    CardAreaHooks m_hooks;

    std::array<HandSlots, kPositionCount> m_held{};
    std::array<HandSlots, kPositionCount> m_played{};

    // The deal (CardAreaDeal*.cpp).
    std::array<CardSlot, kDealPileSize> m_dealPile{};
    int m_dealNextSlot = 0;
    int m_dealPosition = 0;
    int m_dealtCount = 0;

    CardList m_lastPlay{};
    int m_lastPlayChair = -1;
    int m_autoPlay = 0;
    platform::UINT_PTR m_unbeatableTimer = 0;
    platform::UINT_PTR m_actTimer = 0;
    int m_actPosition = -1;
    int m_overlayLevel = -1;

private:
    // The hint's finders over one look at the hand and the last play; each lowers all own cards first
    // and again when it gives up.
    struct HintSearch;
    bool FindSingle(const HintSearch& search, bool exact, CardList& out);
    bool FindGroup(const HintSearch& search, int size, bool exact, CardList& out);
    // Raises the cards and keeps them when the view would play them.
    bool OfferCards(const CardList& cards, CardList& out);

    // ---- The deal, the rebuilding from the game-table record and the drawing (CardAreaDeal*.cpp,
    // ---- CardAreaDraw*.cpp).
public:
    // What the deal asks of the seat panel, the view's buttons and the panes; null leaves it all out.
    void SetDealHooks(CDealTableHooks* hooks) { m_dealHooks = hooks; }

    // The deal pile: two stacks of pairs 2 px apart in the centre box.
    void LayoutDealPile();
    void ShowDealPile();
    void ClearDealPile();
    QRect GetCenterRect() const;
    const CardSlot& DealPileSlot(int index) const { return m_dealPile.at(static_cast<std::size_t>(index)); }
    int GetDealtCount() const { return m_dealtCount; }

    // A new hand: the pile, empty hands, then the 39 cards one by one, 15 ms apart, and the first turn.
    void StartDeal();
    void DealAll();
    void DealOneCard();
    void FinishDeal();

    // The table as the game-table record has it: on entering a running game, watching, resynchronising.
    void RestoreFromGameData();
    void RebuildHands();
    void RestoreLastPlay();

    // Drawing in view client coordinates; a later card covers an earlier one.
    void DrawHand(QPainter& painter, int pos) const;
    void DrawPlayed(QPainter& painter, int pos) const;
    void DrawDealPile(QPainter& painter) const;
    const platform::CardPictureSet& GetPictures() const { return m_pictures; }

    // Repainting now what a change touched.
    void RedrawPosition(int pos);
    void RedrawPlayed(int pos);
    // The screen under the played cards without them; the cards themselves stay until cleared.
    void ErasePlayedDisplay(int pos);
    // After the n-th card has left the pile.
    void RedrawDealStep(int n);
    void DrawDealtCard(int pos, int slot);

private:
    rules::GameData ReadGameData() const;
    void WriteStateWord(int state);
    int DealStartPosition() const;
    int StakeSlideStart(int baseScore) const;
    void DrawCard(QPainter& painter, QPoint at, QSize size, const QImage& picture, const QImage& mask) const;

    platform::CardPictureSet m_pictures;
    CDealTableHooks* m_dealHooks = nullptr;
};

} // namespace client
