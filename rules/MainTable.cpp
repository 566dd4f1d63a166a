/*
 * Runs a hand on the table from the deal to the scores. SetupRound builds the deck, picks a
 * provisional banker as the point where the deal starts, and DealCards then replaces that banker
 * with whoever receives the king of hearts. During play, OnPlayerFinished turns the finishing
 * order and the multiplier into an end code, and CalcRoundScores reads all three to settle the
 * bout, so it has to run after them and before the next SetupRound. The first player out is kept
 * in m_firstLeader and leads the next bout. Bout number 1 marks a new game, which is when the
 * per-game state is cleared.
 */
#include "rules/MainTable.h"

#include "platform/core/Ini.h"

#include <algorithm>
#include <string>

namespace rules {

namespace {

constexpr int kChairWordAfterReset = 2;
// The text of the "Bottom" key is cut to this many characters before it is split into ids.
constexpr std::size_t kBottomKeyLimit = 255;

} // namespace

CMainTable::CMainTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                       int counterLimit, int totalCards, int decks, int cardsPerChair, int bottomCards, int cardSlots,
                       int slotsPerSuit, int faceSlots, const int* minRunTable, int turnSeconds, int timeoutsTolerated,
                       int autoTurnSeconds, int highestBid, int lowestBid, int defaultBid)
    : CPatternTable(tableId, roomValue, levelUnit, chairCount, options, spare, counterLimit, totalCards, decks,
                    cardsPerChair, bottomCards, cardSlots, slotsPerSuit, faceSlots, minRunTable, turnSeconds,
                    timeoutsTolerated, autoTurnSeconds, highestBid, lowestBid, defaultBid) {
    // While the base constructor runs, a virtual call cannot reach this class's Reset, so this
    // game's wild list, multiplier and chair words are set here, once the base part exists.
    CMainTable::Reset(true);
}

CMainTable::~CMainTable() {
    CMainTable::Reset(true);
}

// The base is reset first so that the wild list and the other values set here stand last. These
// lines leave the scores, totals, first leader and bouts per game as they were, whatever `full`
// says; the scores and totals are cleared by ChooseFirstPlayer in bout 1.
void CMainTable::Reset(bool full) {
    CPatternTable::Reset(full);
    std::array<int, kHistogramSize> wild{};
    wild[0] = kNoWildSlot;
    SetWildList(wild.data(), 1);
    m_multiplier = 2;
    m_serverInts = {-1, -1};
    m_bankerCardSeen = 0;
    for (int c = 0; c < kMainChairs; ++c) {
        m_chairGroups[At(c)] = {c, -1, -1, 0};
        m_chairWords[At(c)] = kChairWordAfterReset;
    }
    RestartTurnClock();
}

// From a 54-card deck this takes out twelve 3s, As and 2s, two jokers and one king, which leaves
// 39 cards: exactly three hands of 13. Changing the set without the hand size would leave hands
// short or cards undealt.
bool CMainTable::IsDealable(int suit, int face) {
    if (suit == SUIT_JOKER || face == FACE_3 || face == FACE_A || face == FACE_2)
        return false;
    return !(suit == SUIT_SPADES && face == FACE_K);
}

// ---- the round ----

void CMainTable::SetupRound() {
    // Cleared only for the first bout, so ValidatePlay asks for the diamond four once per game and
    // not once per bout.
    if (m_boutNumber == 1)
        m_card1Played = 0;
    m_multiplier = 2;
    m_bankerCardSeen = 0;

    DealHands hands;
    for (HandList& hand : hands)
        hand.fill(kNoCard);
    DealBottom bottom;
    bottom.fill(kNoCard);
    const bool debugDeal = ReadDebugDeal(hands, bottom) != 0;

    m_deck.clear();
    for (auto& row : m_held)
        row.fill(0);
    if (debugDeal)
        BuildDeckFromLists(hands, bottom);
    else
        ShuffleDeck();

    // The order matters. ChooseDealChair returns the banker just chosen, DealCards starts from
    // that chair and then overwrites m_banker and, in bout 1, m_firstLeader, and ChooseFirstPlayer
    // reads m_firstLeader after that.
    m_banker = ChooseBanker();
    m_dealStart = 0;
    m_dealChair = ChooseDealChair();
    DealCards();
    m_turnedIndex = GetTurnedCardIndex();
    m_turnedCard = CardIdAt(m_turnedIndex);
    m_firstPlayer = ChooseFirstPlayer();
}

// Walks the deck as a ring from m_dealStart and hands one card at a time to each chair in turn.
// Cards that are not dealable, or no longer in the deck, are stepped over without using up the
// receiver's turn, so the hands stay even.
void CMainTable::DealCards() {
    if (m_deck.empty() || !IsValidChair(m_dealChair))
        return;
    const std::size_t size = m_deck.size();
    std::size_t p = static_cast<std::size_t>(std::max(m_dealStart, 0));
    // A deck that runs out of cards to deal ends the deal: a whole lap without a card given means there is
    // none left, and the lap must not start again.
    std::size_t sinceGiven = 0;
    for (int round = 0; round < m_cardsPerChair && sinceGiven < size; ++round) {
        int receiver = m_dealChair;
        for (int given = 0; given < m_chairCount && sinceGiven < size;) {
            const std::size_t index = p++ % size;
            const CardItem& item = m_deck[index];
            ++sinceGiven;
            if (!IsDealable(item.suit, item.face) || item.state != CARD_IN_DECK)
                continue;
            // In bout 1 the diamond four decides who leads; in later bouts m_firstLeader keeps the
            // first finisher of the bout before.
            if (item.id == CARD_DIAMOND_4 && m_boutNumber == 1)
                m_firstLeader = receiver;
            // Replaces the provisional banker in every bout. The deal itself is not disturbed,
            // because the receiver was taken from m_dealChair and not from m_banker.
            if (item.id == CARD_HEART_K)
                m_banker = receiver;
            GiveCard(index, receiver);
            receiver = NextChair(receiver);
            ++given;
            sinceGiven = 0;
        }
    }
    for (int i = 0; i < m_bottomCards; ++i, ++p)
        m_bottom[At(i)] = m_deck[p % size].id;
}

// Interleaves the hands in dealing order: lists a, b and c become a0 b0 c0 a1 b1 c1 and so on,
// with the bottom cards last. The round-robin deal then gives each list back to one chair, the
// first list to m_dealChair, provided the lists hold only dealable cards.
void CMainTable::BuildDeckFromLists(const DealHands& hands, const DealBottom& bottom) {
    const auto append = [this](int id) {
        m_deck.push_back(CardItem{id, GetCardSuit(id), GetCardFace(id), CARD_IN_DECK, -1, 0, 0});
    };
    for (int index = 0; index < kHandSize; ++index)
        for (const HandList& hand : hands)
            append(hand[At(index)]);
    for (const int id : bottom)
        append(id);
}

int CMainTable::ChooseBanker() {
    return m_boutNumber == 1 ? m_random.Below(m_chairCount) : m_banker;
}

int CMainTable::ChooseDealChair() {
    return m_banker;
}

// Also starts the score sheet of a new game: in bout 1 the bout scores and running totals go back
// to zero before the first lead.
int CMainTable::ChooseFirstPlayer() {
    if (m_boutNumber == 1) {
        m_boutScores.fill(0);
        m_totals.fill(0);
    }
    return m_firstLeader;
}

int CMainTable::FirstFinisherOf(ConstRecordBytes result) const {
    const int first = ReadRecordInt(result, 580);
    return IsValidChair(first) ? first : m_banker;
}

int CMainTable::ChooseNextBanker(ConstRecordBytes result, int) {
    return FirstFinisherOf(result);
}

int CMainTable::ChooseNextDealChair(ConstRecordBytes result, int) {
    return FirstFinisherOf(result);
}

int CMainTable::ChooseNextFirstPlayer(ConstRecordBytes result, int) {
    return FirstFinisherOf(result);
}

void CMainTable::MarkGameStarted() {
    SetStateBits(STATE_PLAYING | STATE_LEAD | STATE_8192);
}

void CMainTable::SetFirstTurn() {
    SetCurrentChair(m_firstPlayer);
}

// The pause between two bouts counts as in progress even without the playing bit. With 4 bouts per
// game, bouts 1 to 3 give 1 at once, while in bout 4 the bit decides. IsReadyForNewGame is the
// exact opposite, so the two conditions must change together.
int CMainTable::IsGameInProgress() const {
    if (m_boutNumber > 0 && m_boutNumber < m_boutsPerGame)
        return 1;
    return (m_stateBits & STATE_PLAYING) ? 1 : 0;
}

int CMainTable::IsReadyForNewGame() const {
    if ((m_stateBits & STATE_PLAYING) || (m_boutNumber > 0 && m_boutNumber < m_boutsPerGame))
        return 0;
    return 1;
}

// ---- plays ----

int CMainTable::GetLeadCard(int chair) const {
    if (IsHeldBy(chair, CARD_DIAMOND_4))
        return CARD_DIAMOND_4;
    return CCardTable::GetLeadCard(chair);
}

// Returns 1 for the one play of a bout that shows the king of hearts and 0 for the rest, since
// m_bankerCardSeen stays set until the next setup or reset. The list must have at least kHandSize
// entries.
int CMainTable::RecordPlay(int chair, const int* list, int type) {
    CPatternTable::RecordPlay(chair, list, type);
    if (m_bankerCardSeen)
        return 0;
    for (int i = 0; i < kHandSize; ++i) {
        if (list[i] == CARD_HEART_K) {
            m_bankerCardSeen = 1;
            return 1;
        }
    }
    return 0;
}

int CMainTable::OnPlayerFinished(int chair) {
    m_endCode = 0;
    if (!IsValidChair(chair) || CountHeld(chair) > 0)
        return 0;
    const auto finished = m_finishOrder.begin() + m_finishedCount;
    // A chair goes out once; a repeated report must not count it twice.
    if (std::find(m_finishOrder.begin(), finished, chair) == finished) {
        AppendFinisher(chair);
        if (m_finishedCount == 1)
            m_firstLeader = chair;
    }
    // At multiplier 4 the first player out ends the hand. At 2 it ends when the banker goes out
    // first or when two chairs are out: with banker 1, chair 0 going out first lets play go on,
    // and the next finisher ends it.
    if (m_multiplier == 4)
        m_endCode = END_FIRST_OUT;
    else if (m_multiplier == 2 && (m_finishedCount >= 2 || m_finishOrder[0] == m_banker))
        m_endCode = END_HAND_OVER;
    return m_endCode;
}

// ---- scoring ----

int CMainTable::CalcRoundScores(ConstRecordBytes, int, ChairInts& scoreChanges, ChairInts&) {
    const int b = m_baseScore;
    const int m = m_multiplier;
    const int first = m_finishedCount >= 1 ? m_finishOrder[0] : -1;
    const int second = m_finishedCount >= 2 ? m_finishOrder[1] : -1;
    int banker = 0;
    int other = 0;
    // Each branch sets `other` to minus half of `banker`, so three chairs sum to zero. With a base
    // of 10 and multiplier 2, the banker gets 40 for going out first, -20 for second and -40 for
    // last, and each opponent gets -20, 10 or 20.
    if (m_endCode == END_SPECIAL) {
        banker = -2 * b;
        other = b;
    } else if (m == 4) {
        banker = first == m_banker ? 8 * b : -8 * b;
        other = -banker / 2;
    } else if (first == m_banker) {
        banker = 2 * m * b;
        other = -m * b;
    } else if (second == m_banker) {
        banker = -2 * b;
        other = b;
        // Changes the member, not the copy m used above, so a result record filled afterwards
        // carries 1 for this bout.
        m_multiplier = 1;
    } else {
        banker = -2 * m * b;
        other = m * b;
    }
    for (int c = 0; c < std::min(m_chairCount, kMainChairs); ++c) {
        const int score = c == m_banker ? banker : other;
        scoreChanges[At(c)] = score;
        m_boutScores[At(c)] = score;
        // The totals accumulate, so a second call for the same bout would count its score twice.
        m_totals[At(c)] += score;
    }
    return 0;
}

int CMainTable::IsWinningChair(ConstRecordBytes, int, int chair) const {
    return chair == m_banker ? 1 : 0;
}

int CMainTable::SideRelation(int chair, int other, int ownValue) const {
    return chair != other ? 0 : -std::max(m_serverInts[0], ownValue);
}

// Returning the asking chair means that nobody has timed out. During a game an overdue turn names
// the current chair; outside one, a chair whose flag 2 is set is given the first chair without
// that flag, or 0 when every chair has it.
int CMainTable::CheckTurnTimeout(int chair, int seconds) const {
    if (chair == m_currentChair)
        return chair;
    // The comparison is strict: with 20 seconds, a difference of 20000 is still in time and 20001
    // is overdue.
    const bool overdue = Now() - m_turnTick > static_cast<std::uint32_t>(seconds) * 1000u;
    if (IsGameInProgress())
        return overdue ? m_currentChair : chair;
    if (IsValidChair(chair) && (m_chairFlags[At(chair)] & 2) && overdue) {
        for (int c = 0; c < m_chairCount; ++c)
            if (!(m_chairFlags[At(c)] & 2))
                return c;
        return 0;
    }
    return chair;
}

// ---- settings files ----

void CMainTable::ReadLeastBout() {
    m_boutsPerGame =
        platform::GetPrivateProfileInt("leastbout", std::to_string(m_tableId), 1, SettingsPath("KmQtSvr.ini"));
}

int CMainTable::ReadDebugDeal(DealHands& hands, DealBottom& bottom) const {
    if (!m_debugDeal)
        return 0;
    const std::string path = SettingsPath("test.ini");
    std::string text = platform::GetPrivateProfileString("StartDeal", "Bottom", "", path);
    if (text.empty())
        return 0;
    text.resize(std::min(text.size(), kBottomKeyLimit));

    DealHands readHands;
    DealBottom readBottom;
    // Places the text does not fill keep kNoCard, and the returned count shows that the list was
    // short. The copy relies on SplitProfileInts giving at most n ids.
    const auto readInto = [](const std::string& field, int* out, std::size_t n) {
        std::fill_n(out, n, kNoCard);
        const std::vector<int> ids = SplitProfileInts(field, n);
        std::copy(ids.begin(), ids.end(), out);
        return ids.size();
    };
    std::size_t count = readInto(text, readBottom.data(), readBottom.size());
    bool whole = count == readBottom.size();
    for (int c = 0; c < kMainChairs; ++c) {
        const std::string key = "Chair" + std::to_string(c);
        const std::string hand = platform::GetPrivateProfileString("StartDeal", key, "", path);
        whole = whole && readInto(hand, readHands[At(c)].data(), kHandSize) == kHandSize;
    }
    // Only a whole deck, every id once, is dealt; anything else could not be walked by the deal.
    std::array<int, kTotalCards> seen{};
    // The range test comes first because the id indexes `seen`. The old count is 0 the first time
    // an id turns up, so it passes, and 1 the second time, so a duplicate fails the whole deal.
    const auto mark = [&seen](int id) {
        if (!IsCardId(id) || seen[At(id)]++)
            return false;
        return true;
    };
    for (const int id : readBottom)
        whole = whole && mark(id);
    for (const HandList& hand : readHands)
        for (const int id : hand)
            whole = whole && mark(id);
    if (!whole || m_totalCards != kTotalCards)
        return 0;
    // The caller's lists are written only here, after every check, so a refused deal leaves them
    // as they were passed in.
    hands = readHands;
    bottom = readBottom;
    return 1;
}

} // namespace rules
