// Whether the raised own cards may be played, whether the own hand can beat the last play at all, the
// card a forced lead puts down, and the sound of a play. The rules are the engine's pattern functions, the
// same the server's table validates with.

#include "client/CardArea.h"

#include "framework/GameApp.h"
#include "framework/GameTableView.h"
#include "platform/ui/Messages.h"
#include "rules/MainPatterns.h"
#include "rules/RecordBytes.h"

namespace client {

namespace {

constexpr std::size_t kBoutOffset = 0; // GameData: the bout number

struct TopPlay {
    int type;
    int value;
};

// The plays nothing dealt in this game can beat: with the 3s, As, 2s, jokers and the king of spades left
// out, the king of hearts is the highest single, a pair or three kings leave no king to answer with,
// and the straight flush of hearts up to the king is the highest five.
constexpr TopPlay kUnbeatablePlays[] = {
    {rules::PT_SINGLE, 46},
    {rules::PT_PAIR, 11},
    {rules::PT_TRIPLE, 11},
    {rules::PT_STRAIGHT_FLUSH, 112},
};

} // namespace

bool CCardArea::IsLegalPlay(int pos, bool freeLead) const {
    if (pos != POS_BOTTOM)
        return false;
    CardList selected{};
    if (GetSelectedCards(POS_BOTTOM, selected) == 0)
        return false;
    const rules::ClassifiedPlay play = rules::ClassifyMainList(selected.data(), kHandSlots);
    if (play.Type() == rules::PT_NONE)
        return false;
    if (freeLead) {
        // The game's first lead must show the diamond four; the server refuses it otherwise.
        const int bout = rules::ReadRecordInt(GetApp().GetGameDataBuffer(), kBoutOffset);
        if (bout == 1 && CountCards(POS_BOTTOM) == kHandSlots && FindCardSlot(POS_BOTTOM, rules::CARD_DIAMOND_4) >= 0)
            return ListContains(selected, rules::CARD_DIAMOND_4);
        return true;
    }
    return rules::BeatsMain(play, rules::ClassifyMainList(m_lastPlay.data(), kHandSlots));
}

bool CCardArea::CanPlayNow() const {
    return m_hooks.canPlay ? m_hooks.canPlay() : IsLegalPlay(POS_BOTTOM, false);
}

void CCardArea::SelectLeadCard(int pos) {
    ClearSelection(pos, 0);
    int slot = FindCardSlot(pos, rules::CARD_DIAMOND_4);
    if (slot < 0)
        slot = LastCardSlot(pos);
    if (slot >= 0)
        SetCardRaised(pos, slot, 1);
}

void CCardArea::CheckUnbeatable() {
    const int own = CountCards(POS_BOTTOM);
    if (own == 0)
        return;
    const rules::PatternRecord last = rules::ClassifyMainList(m_lastPlay.data(), kHandSlots).record;
    const int lastCount = rules::CountValidCards(m_lastPlay.data(), kHandSlots);
    bool unbeatable = own < lastCount;
    for (const TopPlay& top : kUnbeatablePlays)
        unbeatable = unbeatable || (last.type == top.type && last.value == top.value);
    if (!unbeatable)
        return;
    if (auto* view = GetTableView())
        m_unbeatableTimer = platform::SetTimer(view->GetSafeHwnd(), TIMER_UNBEATABLE_PASS, kUnbeatablePassMs);
}

namespace {

void KillViewTimer(framework::CGameTableView* view, platform::UINT_PTR& id) {
    if (id == 0)
        return;
    if (view)
        platform::KillTimer(view->GetSafeHwnd(), id);
    id = 0;
}

} // namespace

void CCardArea::KillUnbeatableTimer() {
    KillViewTimer(GetTableView(), m_unbeatableTimer);
}

void CCardArea::KillActTimer() {
    KillViewTimer(GetTableView(), m_actTimer);
}

bool CCardArea::PlayCardsSound(const CardList& ids, int flags) {
    const bool bankerCard = ListContains(ids, rules::CARD_HEART_K);
    const int count = rules::CountValidCards(ids.data(), kHandSlots);
    const int sound = bankerCard ? SND_BANKER_CARD : (count == 5 ? SND_PLAY_FIVE : SND_PLAY_CARDS);
    // 4 plays the sound from memory, which every game sound is.
    GetApp().PlaySound(sound, flags | 4);
    return bankerCard;
}

} // namespace client
