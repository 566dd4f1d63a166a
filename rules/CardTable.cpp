// The card layer's deck: building, shuffling, the debug deal and dealing, and the round around them.

#include "rules/CardTable.h"
#include "rules/GameRecords.h"

#include "platform/core/Ini.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <charconv>

namespace rules {

namespace {

// Bounds on what a settings file can make the debug deal parse: characters of the Total value
// first, then the number of fields.
constexpr std::size_t kTotalKeyLimit = 4096;
constexpr std::size_t kTotalFieldLimit = 514;

} // namespace

std::vector<int> CCardTable::SplitProfileInts(const std::string& text, std::size_t limit) {
    std::vector<int> values;
    std::size_t start = 0;
    // A trailing separator adds no field, because start then equals the size: "3|7|" gives 3 and
    // 7. An empty field ends the reading, so "3||7" gives just 3.
    while (values.size() < limit && start < text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        // from_chars doesn't skip blanks itself, so leading spaces are passed over here.
        while (first < last && *first == ' ')
            ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // A number too large for int stops the reading too. Text after the digits is ignored:
        // "12x|5" gives 12 and 5.
        if (ec != std::errc() || ptr == first)
            break;
        values.push_back(value);
        start = end + 1;
    }
    return values;
}

CCardTable::CCardTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                       int counterLimit, int totalCards, int decks, int cardsPerChair, int bottomCards, int cardSlots,
                       int slotsPerSuit, int faceSlots, const int* minRunTable, int turnSeconds, int timeoutsTolerated,
                       int autoTurnSeconds, int highestBid, int lowestBid, int defaultBid)
    : CGameTable(tableId, roomValue, levelUnit, chairCount, options, spare, counterLimit),
      m_totalCards(std::max(totalCards, 0)), m_decks(decks), m_cardsPerChair(cardsPerChair),
      // The bottom list has room for 32 ids; histograms for 64 slots.
      m_bottomCards(std::clamp(bottomCards, 0, kBottomListSize)), m_cardSlots(std::clamp(cardSlots, 0, kHistogramSize)),
      m_slotsPerSuit(slotsPerSuit), m_faceSlots(std::clamp(faceSlots, 0, kHistogramSize)), m_turnSeconds(turnSeconds),
      m_timeoutsTolerated(timeoutsTolerated), m_autoTurnSeconds(autoTurnSeconds), m_highestBid(highestBid),
      m_lowestBid(lowestBid), m_defaultBid(defaultBid) {
    // With no table given, the minimum runs stay at zero.
    if (minRunTable)
        std::copy_n(minRunTable, kMinRunSize, m_minRun.begin());
    CCardTable::Reset(true);
}

CCardTable::~CCardTable() {
    CCardTable::Reset(true);
}

// A partial reset keeps the deal chair and first player. The debug switch and settings folder
// survive both kinds. Bottom entries are cleared to 0, which is also a card id, so m_bottomCards
// and not the content tells how many count.
void CCardTable::Reset(bool full) {
    CGameTable::Reset(full);
    if (full) {
        m_dealChair = -1;
        m_firstPlayer = -1;
    }
    m_deck.clear();
    for (auto& row : m_held)
        row.fill(0);
    m_bottom.fill(0);
    m_bidCount = 0;
    m_bids.fill(BidRecord{});
    m_currentBid = m_defaultBid;
    m_dealStart = 0;
    m_turnedIndex = -1;
    m_turnedCard = -1;
    m_pointPot = 0;
    m_chairTables.fill(0);
    m_lastPlayTick = 0;
    m_playCounter = 0;
    m_finishOrder.fill(0);
    m_finishedCount = 0;
}

// The order matters: the deck must exist before dealing, the deal chair must be known or DealCards
// returns at once, and the banker must be chosen before ChooseFirstPlayer, which returns it. The
// deck has to be empty on entry, since BuildDeck appends.
void CCardTable::SetupRound() {
    ShuffleDeck();
    m_banker = ChooseBanker();
    m_dealStart = GetDealStart();
    m_dealChair = ChooseDealChair();
    DealCards();
    m_turnedIndex = GetTurnedCardIndex();
    m_turnedCard = CardIdAt(m_turnedIndex);
    m_firstPlayer = ChooseFirstPlayer();
}

// Both picks come before the base class ends the round, so they see the banker as the round left
// it.
void CCardTable::EndRound(ConstRecordBytes result, int size) {
    m_dealChair = ChooseNextDealChair(result, size);
    m_firstPlayer = ChooseNextFirstPlayer(result, size);
    CGameTable::EndRound(result, size);
}

// This changes the count as well as returning it: with 3 bouts and 2 added, a first call gives 5
// and a second call with the same result gives 7.
int CCardTable::GetBoutCount(ConstRecordBytes result) {
    if (const int added = ReadRecordInt(result, offsetof(GameResult, boutsAdded)); added != 0)
        m_boutCount += added;
    return m_boutCount;
}

int CCardTable::ChooseDealChair() {
    return m_random.Below(m_chairCount);
}

int CCardTable::ChooseFirstPlayer() {
    return m_banker;
}

int CCardTable::ChooseNextDealChair(ConstRecordBytes, int) {
    return m_random.Below(m_chairCount);
}

int CCardTable::ChooseNextFirstPlayer(ConstRecordBytes, int) {
    return m_banker;
}

std::string CCardTable::SettingsPath(const char* file) const {
    return (m_settingsDir.empty() ? platform::ExecutableDir() : m_settingsDir) + file;
}

// The debug deal works on the order of ids, so it has to run before the items are built.
void CCardTable::ShuffleDeck() {
    std::vector<int> order = m_random.Permutation(m_totalCards);
    ApplyDebugDeal(order);
    BuildDeck(order);
}

void CCardTable::BuildDeck(std::span<const int> order) {
    for (const int id : order)
        m_deck.push_back(CardItem{id, GetCardSuit(id), GetCardFace(id), CARD_IN_DECK, -1, -1, 0});
}

// A non-zero "Made" replays the order stored in "Total"; otherwise the current shuffle is written
// there, ready to be replayed by setting "Made".
void CCardTable::ApplyDebugDeal(std::vector<int>& order) {
    if (!m_debugDeal)
        return;
    const std::string path = SettingsPath("test.ini");
    if (platform::GetPrivateProfileInt("Card", "Made", 0, path) != 0) {
        std::string total = platform::GetPrivateProfileString("Card", "Total", "", path);
        if (total.size() > kTotalKeyLimit)
            total.resize(kTotalKeyLimit);
        const std::vector<int> fields = SplitProfileInts(total, kTotalFieldLimit);
        std::vector<int> fixed = order;
        // A short list replaces only the front. For the shuffle 2, 0, 1, the value "0|2" gives 0,
        // 2, 1 and is accepted; "1|2" gives 1, 2, 1 and the shuffle stays.
        const std::size_t given = std::min(fields.size(), fixed.size());
        std::copy_n(fields.begin(), given, fixed.begin());
        // Only a whole deck, each id once, may replace the shuffle; anything else would deal a card twice.
        std::vector<int> sorted = fixed;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != static_cast<int>(i))
                return;
        order = std::move(fixed);
        return;
    }
    std::string text;
    for (const int id : order)
        text += std::to_string(id) + '|';
    platform::WritePrivateProfileString("Card", "Total", text, path);
}

// While replaying, a key missing from the file gives 0, not the value passed in.
int CCardTable::ApplyDebugValue(const std::string& key, int value) {
    if (!m_debugDeal)
        return value;
    const std::string path = SettingsPath("test.ini");
    if (platform::GetPrivateProfileInt("Card", "Made", 0, path) != 0)
        return platform::GetPrivateProfileInt("Card", key, 0, path);
    platform::WritePrivateProfileString("Card", key, std::to_string(value), path);
    return value;
}

// Leftover cards are rounded away: 54 cards, 3 for the bottom and 3 chairs give 17 rounds. The
// chair count must not be zero.
int CCardTable::RoundsToDeal() const {
    return (m_totalCards - m_bottomCards) / m_chairCount;
}

Histogram* CCardTable::Row(int chair) {
    return IsValidChair(chair) ? &m_held[static_cast<std::size_t>(chair)] : nullptr;
}

// An invalid chair gets a shared all-zero histogram, so callers can read the result without a
// check.
const Histogram& CCardTable::HeldHistogram(int chair) const {
    static const Histogram kEmpty{};
    return IsValidChair(chair) ? m_held[static_cast<std::size_t>(chair)] : kEmpty;
}

// The deck item and the count matrix change together here to stay in step. The index isn't checked
// and must lie inside the deck.
void CCardTable::GiveCard(std::size_t index, int chair) {
    CardItem& item = m_deck[index];
    item.state = CARD_HELD;
    item.owner = chair;
    const int slot = CardSlot(item.id);
    if (Histogram* row = Row(chair); row && slot >= 0 && slot < kHistogramSize)
        ++(*row)[static_cast<std::size_t>(slot)];
}

// One card goes to each chair in turn, starting at the deal chair. The position keeps running and
// wraps at the deck's end: for 54 cards, 51 of them dealt from position 10, the bottom starts at
// 61 % 54 = 7.
void CCardTable::DealCards() {
    if (m_deck.empty() || !IsValidChair(m_dealChair))
        return;
    const std::size_t size = m_deck.size();
    std::size_t p = static_cast<std::size_t>(std::max(m_dealStart, 0));
    for (int round = 0; round < RoundsToDeal(); ++round) {
        int chair = m_dealChair;
        for (int k = 0; k < m_chairCount; ++k) {
            GiveCard(p % size, chair);
            ++p;
            chair = NextChair(chair);
        }
    }
    // Bottom cards are only copied by id; their deck items stay CARD_IN_DECK without an owner.
    for (int i = 0; i < m_bottomCards; ++i, ++p)
        m_bottom[static_cast<std::size_t>(i)] = m_deck[p % size].id;
}

int CCardTable::IsDeckComplete() const {
    Histogram counts{};
    for (const CardItem& item : m_deck) {
        const int slot = CardSlot(item.id);
        if (slot >= 0 && slot < kHistogramSize)
            ++counts[static_cast<std::size_t>(slot)];
    }
    // Slots that are multiples of m_slotsPerSuit are not checked: with 14 per suit, 0, 14 and 28
    // are passed over. Other slots need exactly one card per deck. If m_slotsPerSuit is zero,
    // nothing is checked and the result is 1.
    for (int s = 0; s < m_cardSlots; ++s)
        if (m_slotsPerSuit != 0 && s % m_slotsPerSuit != 0 && counts[static_cast<std::size_t>(s)] != m_decks)
            return 0;
    return 1;
}

int CCardTable::FindCardIndex(int id) const {
    for (std::size_t i = 0; i < m_deck.size(); ++i)
        if (m_deck[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Returns -1 outside the deck, so SetupRound gets no turned card from an empty one.
int CCardTable::CardIdAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_deck.size() ? m_deck[static_cast<std::size_t>(index)].id
                                                                         : -1;
}

} // namespace rules
