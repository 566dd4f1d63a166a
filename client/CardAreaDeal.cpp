// The deal that opens every hand and the end-of-deal setup of the first turn.

#include "client/CardArea.h"
#include "client/CardAreaDealHooks.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "platform/ui/BlockingWait.h"

#include <algorithm>
#include <string>

namespace client {

namespace {

constexpr int kDealSound = 2000;
constexpr int kDealEndSound = 2008;
constexpr int kSoundAsync = 5;
constexpr unsigned kDealPauseMs = 15;
constexpr int kStateCardsInPlay = 256;
// Records 0 to 18 form the left stack, 19 to 38 the right one.
constexpr int kDealPileLeft = 19;

} // namespace

rules::GameData CCardArea::ReadGameData() const {
    rules::GameData data{};
    if (!rules::ReadRecord(GetApp().GetGameDataBuffer(), data)) {
        // No record: nobody's turn, nothing held, no game.
        data = rules::GameData{};
        data.currentChair = data.dealChair = data.banker = data.lastPlayer = -1;
        std::fill(std::begin(data.ownCards), std::end(data.ownCards), rules::kNoCard);
        std::fill(std::begin(data.lastPlay), std::end(data.lastPlay), rules::kNoCard);
    }
    return data;
}

void CCardArea::WriteStateWord(int state) {
    const auto buffer = GetApp().GetGameDataBuffer();
    rules::GameData data{};
    if (!rules::ReadRecord(buffer, data))
        return;
    data.stateBits = state;
    rules::WriteRecord(data, buffer);
}

void CCardArea::LayoutDealPile() {
    for (int k = 0; k < kDealPileSize; ++k) {
        const bool left = k < kDealPileLeft;
        const int j = left ? k : k - kDealPileLeft;
        CardSlot& slot = m_dealPile[static_cast<std::size_t>(k)];
        slot = CardSlot{};
        slot.x = left ? 0 : 58;
        slot.y = 2 * (j / 2);
    }
}

void CCardArea::ShowDealPile() {
    for (CardSlot& slot : m_dealPile)
        slot.present = 1;
}

void CCardArea::ClearDealPile() {
    for (CardSlot& slot : m_dealPile)
        slot.present = 0;
}

QRect CCardArea::GetCenterRect() const {
    return QRect(GetViewWidth() / 2 - 54, GetViewHeight() / 2 - 93, 108, 86);
}

void CCardArea::StartDeal() {
    ResetPlayedLayout();
    ResetHandLayout();
    LayoutDealPile();
    ShowDealPile();
    const rules::GameData data = ReadGameData();
    for (int k = 0; k < kHandSlots; ++k)
        m_held[POS_BOTTOM][static_cast<std::size_t>(k)].id = data.ownCards[k];
    m_dealNextSlot = 0;
    m_dealPosition = 0;
    m_dealtCount = 0;
    DealAll();
}

int CCardArea::DealStartPosition() const {
    const int position = ChairToPosition(ReadGameData().dealChair);
    // A deal chair that sits nowhere still deals all 39 cards, from the left.
    return position < 0 ? POS_LEFT : position;
}

void CCardArea::DealAll() {
    m_dealNextSlot = 0;
    m_dealPosition = DealStartPosition();
    for (int k = 0; k < kDealPileSize; ++k) {
        DealOneCard();
        // Input and posted messages wait until the deal is over; the table still paints.
        platform::BlockingSleep(kDealPauseMs);
    }
}

void CCardArea::DealOneCard() {
    if (m_dealtCount >= kDealPileSize || !IsSlot(m_dealNextSlot) || !IsPosition(m_dealPosition))
        return;
    m_dealPile[static_cast<std::size_t>(m_dealtCount)].present = 0;
    ++m_dealtCount;
    RedrawDealStep(m_dealtCount);
    const int position = m_dealPosition;
    const int slot = m_dealNextSlot;
    m_held[position][static_cast<std::size_t>(slot)].present = 1;
    if (position == POS_BOTTOM)
        GetApp().PlaySound(kDealSound, kSoundAsync);
    DrawDealtCard(position, slot);
    m_dealPosition = NextPosition(position);
    if (m_dealPosition == DealStartPosition())
        ++m_dealNextSlot;
    if (m_dealtCount == kDealPileSize)
        FinishDeal();
}

void CCardArea::FinishDeal() {
    ClearDealPile();
    SortHand(POS_LEFT);
    SortHand(POS_RIGHT);
    SortHand(POS_BOTTOM);
    const rules::GameData data = ReadGameData();
    const int turn = ChairToPosition(data.currentChair);
    WriteStateWord(kStateCardsInPlay);
    const bool player = !GetApp().IsLookOn();
    CDealTableHooks none;
    CDealTableHooks& table = m_dealHooks ? *m_dealHooks : none;
    table.StartTurnClock(turn, data.turnSeconds, true);
    if (player)
        table.ShowPlayerControls();
    if (auto* view = GetTableView())
        view->StartClock();
    if (turn == POS_BOTTOM && player)
        table.ShowTurnButtons();
    // An onlooker's own chair is the watched one; the banker's choice is that player's, not the onlooker's.
    if (data.banker == GetOwnChair() && player)
        table.ShowBankerButtons();
    GetApp().PlaySound(kDealEndSound, kSoundAsync);
    table.StartStakeSlide(StakeSlideStart(data.baseScore));
}

int CCardArea::StakeSlideStart(int baseScore) const {
    const int n = static_cast<int>(std::to_string(baseScore).size());
    // The panel stops short of the top seat bar's left edge.
    const int topBarLeft = GetViewWidth() / 2 - GetSeatPanelLength() / 2;
    return std::min(12 * n + 80, topBarLeft - 12 * n - 64);
}

} // namespace client
