/*
 * Keeps one game table running from seating to the end of a round: who sits or watches where,
 * whether a game may start, whose turn it is and for how long. m_users owns the user objects,
 * while seats and onlooker lists hold borrowed pointers, so a user has to be dropped from both
 * before the object is freed. Users are added first and seated after; StartGame then checks the
 * chairs, raises the counters, picks a banker and opens the first turn. EndRound reads what it
 * needs from the result and clears the round, leaving users, seats and bout counters for the next
 * start.
 */
#include "rules/GameTable.h"

#include "net/SystemUtil.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace rules {

const int LEVEL_THRESHOLDS[20] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                                  2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int LEVEL_BASE_STAKES[20] = {1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

CGameTable::CGameTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare,
                       int counterLimit)
    : m_tableId(tableId), m_roomValue(roomValue), m_levelUnit(levelUnit),
      // Every per-chair array has room for eight; a count outside 1..8 would walk past them.
      m_chairCount(std::clamp(chairCount, 1, kMaxChairs)), m_options(options), m_spare(spare),
      m_counterLimit(counterLimit) {
    // The member initialisers leave sides at 0; this call sets them to -1 and stamps the creation
    // tick. Naming the class makes plain that no override runs during construction.
    CGameTable::Reset(true);
}

CGameTable::~CGameTable() {
    CGameTable::Reset(true);
}

std::uint32_t CGameTable::Now() {
    return platform::GetTickCount();
}

void CGameTable::FreeStoredResult() {
    m_storedResult.clear();
    m_storedValue = -1;
}

// A partial reset, as EndRound uses it, keeps users, seats, chair state, sides, banker, start
// parameters and bout counters. A full reset drops those too.
void CGameTable::Reset(bool full) {
    if (full) {
        // Onlooker lists and seats are emptied before m_users frees the objects they point at.
        for (auto& onlookers : m_onlookers)
            onlookers.clear();
        m_players.fill(nullptr);
        m_users.clear();
        m_chairState.fill(0);
        m_chairStatus.fill(0);
        m_leaveTick.fill(0);
        m_clearedOnly[0].fill(0);
        // -1 means no side, since 0 is a real side number.
        m_side.fill(-1);
        ClearGameFigures();
        m_creationTick = Now();
    }
    // An empty id makes the next StartGame draw a new one.
    m_gameId.clear();
    m_dice.fill(0);
    ClearClock();
    m_usedMs.fill(0);
    m_chairFlags.fill(0);
    m_points.fill(0);
    m_stakeMultiple.fill(0);
    m_counters.fill(0);
    // Starts at 1 because the first of these arrays outlives a round and is cleared by the full
    // reset above.
    for (std::size_t i = 1; i < m_clearedOnly.size(); ++i)
        m_clearedOnly[i].fill(0);
    m_endCode = 0;
    FreeStoredResult();
}

// Empties the seat and its figures but leaves the user objects in m_users; freeing or handing them
// over is up to the caller.
void CGameTable::ClearChair(int chair) {
    if (!IsValidChair(chair))
        return;
    const auto c = static_cast<std::size_t>(chair);
    m_players[c] = nullptr;
    m_onlookers[c].clear();
    for (ChairInts* array : {&m_chairState, &m_chairStatus, &m_leaveTick, &m_usedMs, &m_chairFlags, &m_points,
                             &m_stakeMultiple, &m_counters})
        (*array)[c] = 0;
    for (auto& array : m_clearedOnly)
        array[c] = 0;
    m_side[c] = -1;
}

void CGameTable::ClearGameFigures() {
    m_allBit2 = m_allBit4 = m_allBit16384 = 0;
    m_serverWords.fill(0);
    m_params = StartParams{};
    m_boutCount = 0;
    m_boutNumber = 0;
    m_banker = 0;
    m_baseScore = 0;
    m_baseDeposit = 0;
    m_lastResultFlags = 0;
}

// With no current chair and m_turnBegun false, the next SetCurrentChair starts a turn without
// charging time to anyone.
void CGameTable::ClearClock() {
    m_stateBits = 0;
    m_stateTick = Now();
    m_currentChair = -1;
    m_turnTick = m_turnStart = m_gameStartTick = 0;
    m_turnBegun = false;
}

// ---- users and chairs ----

CTableUser* CGameTable::AddUser(std::unique_ptr<CTableUser> user) {
    if (!user)
        return nullptr;
    const std::uint32_t id = user->userId;
    // A second user with the same id replaces the first. The old pointers go while the old object
    // still exists, because the assignment below frees it; the new user holds no seat until
    // SeatPlayer is called.
    if (auto old = m_users.find(id); old != m_users.end())
        ForgetUser(old->second.get());
    auto& slot = m_users[id];
    slot = std::move(user);
    return slot.get();
}

int CGameTable::SeatPlayer(std::uint32_t user, int chair) {
    const auto it = m_users.find(user);
    if (it == m_users.end() || !IsValidChair(chair))
        return 0;
    m_players[static_cast<std::size_t>(chair)] = it->second.get();
    return 1;
}

int CGameTable::AddOnlooker(std::uint32_t user, int chair) {
    const auto it = m_users.find(user);
    if (it == m_users.end() || !IsValidChair(chair))
        return 0;
    m_onlookers[static_cast<std::size_t>(chair)][user] = it->second.get();
    return 1;
}

CTableUser* CGameTable::PlayerAt(int chair) const {
    return IsValidChair(chair) ? m_players[static_cast<std::size_t>(chair)] : nullptr;
}

void CGameTable::SetStoredResult(std::vector<std::uint8_t> block, int value) {
    m_storedResult = std::move(block);
    m_storedValue = value;
}

// Matches by address rather than id and scans all eight places, so it finds a user in several
// lists at once. Null is accepted, which lets callers pass on the result of a failed TakeFromMap.
void CGameTable::ForgetUser(const CTableUser* user) {
    if (!user)
        return;
    for (auto& player : m_players)
        if (player == user)
            player = nullptr;
    for (auto& onlookers : m_onlookers)
        std::erase_if(onlookers, [user](const auto& entry) { return entry.second == user; });
}

// Moves ownership to the caller before erasing the entry, so the object stays alive while
// ForgetUser removes the pointers to it.
std::unique_ptr<CTableUser> CGameTable::TakeFromMap(std::uint32_t user) {
    const auto it = m_users.find(user);
    if (it == m_users.end())
        return nullptr;
    std::unique_ptr<CTableUser> taken = std::move(it->second);
    m_users.erase(it);
    return taken;
}

// An invalid chair skips only the first erase; the user is still removed from the table. Unlike
// LeaveChair, this leaves the chair's figures as they are.
void CGameTable::RemovePlayer(std::uint32_t user, int chair) {
    if (IsValidChair(chair))
        m_onlookers[static_cast<std::size_t>(chair)].erase(user);
    // The object is freed, so no seat or other chair's onlooker list may keep pointing at it.
    std::unique_ptr<CTableUser> gone = TakeFromMap(user);
    ForgetUser(gone.get());
}

void CGameTable::RemoveUser(std::uint32_t user, bool deleteUser, std::unique_ptr<CTableUser>* released) {
    for (auto& onlookers : m_onlookers)
        onlookers.erase(user);
    // With neither deletion nor a place to hand the object to, only the onlooker entries go and
    // the user stays in the map.
    if (!deleteUser && !released)
        return;
    std::unique_ptr<CTableUser> gone = TakeFromMap(user);
    ForgetUser(gone.get());
    if (!deleteUser && released)
        *released = std::move(gone);
}

// Looks for the user among the seats, so an onlooker gives -1 and nothing changes. Otherwise the
// vacated chair is returned after its figures, onlooker list and side are cleared.
int CGameTable::LeaveChair(std::uint32_t user, bool deleteUser, std::unique_ptr<CTableUser>* released) {
    int chair = -1;
    for (int c = 0; c < m_chairCount; ++c) {
        const CTableUser* player = m_players[static_cast<std::size_t>(c)];
        if (player && player->userId == user) {
            chair = c;
            break;
        }
    }
    if (chair < 0)
        return -1;
    m_players[static_cast<std::size_t>(chair)] = nullptr;
    std::unique_ptr<CTableUser> gone = TakeFromMap(user);
    ForgetUser(gone.get());
    // If the object is not handed over here, it is freed when gone leaves scope.
    if (!deleteUser && released)
        *released = std::move(gone);
    ClearChair(chair);
    return chair;
}

int CGameTable::IsOnlooker(std::uint32_t user) const {
    return FindOnlooker(user) ? 1 : 0;
}

// The limit is this table's chair count, not the array size: with four chairs, 4 is refused
// although the arrays have room for it.
int CGameTable::IsValidChair(int chair) const {
    return chair >= 0 && chair < m_chairCount ? 1 : 0;
}

// Goes by the user's lookOn value and not by the seats, so a player who has not been seated yet is
// found too.
CTableUser* CGameTable::FindPlayer(std::uint32_t user) const {
    const auto it = m_users.find(user);
    return it != m_users.end() && it->second->lookOn == 0 ? it->second.get() : nullptr;
}

CTableUser* CGameTable::FindOnlooker(std::uint32_t user) const {
    const auto it = m_users.find(user);
    return it != m_users.end() && it->second->lookOn != 0 ? it->second.get() : nullptr;
}

ChairInts CGameTable::PlayerScores() const {
    ChairInts values{};
    for (int c = 0; c < m_chairCount; ++c)
        if (const CTableUser* p = m_players[static_cast<std::size_t>(c)])
            values[static_cast<std::size_t>(c)] = p->score;
    return values;
}

ChairInts CGameTable::PlayerDeposits() const {
    ChairInts values{};
    for (int c = 0; c < m_chairCount; ++c)
        if (const CTableUser* p = m_players[static_cast<std::size_t>(c)])
            values[static_cast<std::size_t>(c)] = p->deposit;
    return values;
}

bool CGameTable::AnyStateHas(int bit) const {
    for (int c = 0; c < m_chairCount; ++c)
        if (m_chairState[static_cast<std::size_t>(c)] & bit)
            return true;
    return false;
}

// A mask of several bits passes for a chair that has just one of them; the calls here pass single
// bits.
bool CGameTable::EveryStateHas(int bit) const {
    for (int c = 0; c < m_chairCount; ++c)
        if (!(m_chairState[static_cast<std::size_t>(c)] & bit))
            return false;
    return true;
}

int CGameTable::AnyStatusBit1() const {
    for (int c = 0; c < m_chairCount; ++c)
        if (m_chairStatus[static_cast<std::size_t>(c)] & 1)
            return 1;
    return 0;
}

int CGameTable::NotAllHaveBit4() const {
    return EveryStateHas(4) ? 0 : 1;
}

// The result holds one int per chair from byte 320, so chair 2 is read at 328. A threshold of 0
// turns the test off.
int CGameTable::HasLargeWin(ConstRecordBytes result) const {
    if (!(m_options & OPT_LARGE_WIN_TEST) || m_params.largeWinThreshold == 0)
        return 0;
    for (int c = 0; c < m_chairCount; ++c)
        if (ReadRecordInt(result, 320 + 4 * static_cast<std::size_t>(c)) >= m_params.largeWinThreshold)
            return 1;
    return 0;
}

// ---- a game ----

void CGameTable::SetupRound() {
    m_banker = ChooseBanker();
}

int CGameTable::ChooseBanker() {
    return m_random.Below(m_chairCount);
}

void CGameTable::RollDice() {
    for (int& die : m_dice)
        die = m_random.Below(6) + 1;
}

int CGameTable::StartGame(int& chairOut, const StartParams& params) {
    // Has to come first, since the later loops use every seat's pointer without testing it.
    for (int c = 0; c < m_chairCount; ++c) {
        if (!m_players[static_cast<std::size_t>(c)]) {
            chairOut = c;
            return START_ERR_EMPTY_CHAIR;
        }
    }
    ++m_boutNumber;
    m_gameStartTick = Now();
    m_params = params;
    m_baseScore = ComputeBase(params.givenBase);
    // These are fixed at the start; later changes to the chair state words don't alter them.
    m_allBit2 = EveryStateHas(2) ? 1 : 0;
    m_allBit4 = EveryStateHas(4) ? 1 : 0;
    m_allBit16384 = EveryStateHas(16384) ? 1 : 0;

    if (m_allBit4 && !(m_options & OPT_NO_DEPOSIT_CHECK)) {
        m_baseDeposit = CalcBaseDeposit(params.depositBaseParam);
        for (int c = 0; c < m_chairCount; ++c) {
            if (m_players[static_cast<std::size_t>(c)]->deposit < params.leastDeposit) {
                chairOut = c;
                return START_ERR_DEPOSIT_LOW;
            }
        }
    }
    // Both limits are inclusive: with 100 and 500, scores of 100 and 500 may play, 99 is too low
    // and 501 too high.
    for (int c = 0; c < m_chairCount; ++c) {
        const int score = m_players[static_cast<std::size_t>(c)]->score;
        if (score < params.leastScore) {
            chairOut = c;
            return START_ERR_VALUE_LOW;
        }
        if (score > params.greatestScore) {
            chairOut = c;
            return START_ERR_VALUE_HIGH;
        }
    }
    for (int c = 0; c < m_chairCount; ++c) {
        // The count includes the game about to start, so a limit of 3 admits three games and
        // refuses the fourth.
        if (++m_players[static_cast<std::size_t>(c)]->gamesPlayed > params.playLimit) {
            chairOut = c;
            return START_ERR_PLAY_LIMIT;
        }
    }
    // No single chair is to blame here, so chairOut keeps the caller's value.
    if (m_boutNumber > params.boutLimit)
        return START_ERR_ROUND_LIMIT;

    // Order matters: SetupRound chooses the banker, and SetFirstTurn then gives that chair the
    // turn.
    RollDice();
    SetupRound();
    PrepareRound();
    MarkGameStarted();
    SetFirstTurn();
    AssignSides();
    BeginBoutCount();
    if (m_gameId.empty()) {
        std::array<char, 31> id{};
        net::MakeRandomIdIfEmpty(id);
        m_gameId = id.data();
    }
    return 1;
}

// Everything that depends on the round runs before Reset(false) clears it. The banker and the
// result flags are stored in fields that this reset leaves alone.
void CGameTable::EndRound(ConstRecordBytes result, int size) {
    m_banker = ChooseNextBanker(result, size);
    EndRoundHook(result, size);
    GetBoutCount(result);
    m_lastResultFlags = ResultFlags(result);
    Reset(false);
}

int CGameTable::ChooseNextBanker(ConstRecordBytes, int) {
    return m_banker;
}

int CGameTable::IsReadyForNewGame() const {
    return (m_stateBits & STATE_PLAYING) ? 0 : 1;
}

int CGameTable::IsGameInProgress() const {
    return (m_stateBits & STATE_PLAYING) ? 1 : 0;
}

// The first bout sets the count to 1; later bouts return it unchanged, leaving any further
// counting to GetBoutCount overrides.
int CGameTable::BeginBoutCount() {
    if (m_boutNumber == 1)
        m_boutCount = 1;
    return m_boutCount;
}

int CGameTable::GetBoutCount(ConstRecordBytes) {
    return m_boutCount;
}

int CGameTable::ResultFlags(ConstRecordBytes result) const {
    return ReadRecordInt(result, 4);
}

// Bit 1 of the code means the banker's side won, and bits 4 or 8 mean the others did; bit 1 is
// tested first. With sides 0,1,0,1 and banker 2, code 1 gives 1 for chairs 0 and 2, code 4 for
// chairs 1 and 3.
int CGameTable::IsWinningChair(ConstRecordBytes result, int, int chair) const {
    if (!IsValidChair(chair))
        return 0;
    const int code = ReadRecordInt(result, 0);
    const int side = m_side[static_cast<std::size_t>(chair)];
    const int bankerSide = IsValidChair(m_banker) ? m_side[static_cast<std::size_t>(m_banker)] : -1;
    if (code & 1)
        return side == bankerSide ? 1 : 0;
    if (code & (4 | 8))
        return side != bankerSide ? 1 : 0;
    return 0;
}

// ---- sides ----

void CGameTable::AssignSides() {
    // Every chair gets a side of its own, so any two different chairs are opponents.
    for (int c = 0; c < m_chairCount; ++c)
        m_side[static_cast<std::size_t>(c)] = c;
}

// Chairs without a side are not counted: sides 0,1,0,-1 asked about side 0 give 1.
int CGameTable::ChairsNotOnSide(int side) const {
    int count = 0;
    for (int c = 0; c < m_chairCount; ++c) {
        const int s = m_side[static_cast<std::size_t>(c)];
        if (s != side && s != -1)
            ++count;
    }
    return count;
}

// Walks in NextChair order, so downwards, and stops on returning to the start, which is not tested
// itself. With sides 0,1,0,1, from chair 0 and avoiding side 1, chair 3 is passed over and 2
// returned.
int CGameTable::NextChairNotOnSide(int chair, int side) const {
    if (!IsValidChair(chair))
        return -1;
    for (int c = NextChair(chair); c != chair; c = NextChair(c))
        if (m_side[static_cast<std::size_t>(c)] != side)
            return c;
    return -1;
}

// ---- turns and state bits ----

void CGameTable::SetCurrentChair(int chair) {
    // Naming the current chair again leaves its clock running.
    if (chair == m_currentChair)
        return;
    // One reading ends the old turn and starts the new one, so no time is lost between them. The
    // unsigned difference stays right when the tick counter wraps.
    const std::uint32_t now = Now();
    if (IsValidChair(m_currentChair) && m_turnBegun)
        m_usedMs[static_cast<std::size_t>(m_currentChair)] += static_cast<int>(now - m_turnStart);
    m_currentChair = chair;
    m_turnTick = m_turnStart = now;
    m_turnBegun = true;
}

// Moves only the tick that CheckTurnTimeout reads; m_turnStart stays, so the chair is still
// charged for its whole turn.
void CGameTable::RestartTurnClock() {
    m_turnTick = Now();
}

// Play passes to the next lower chair. Adding the count covers the negative remainder: with four
// chairs, 0 gives -1, then 3.
int CGameTable::NextChair(int chair) const {
    return ((chair - 1) % m_chairCount + m_chairCount) % m_chairCount;
}

int CGameTable::NextIndex(int chair) const {
    return ((chair + 1) % m_chairCount + m_chairCount) % m_chairCount;
}

void CGameTable::SetFirstTurn() {
    SetCurrentChair(m_banker);
}

// A result other than the chair passed in names the overdue chair. The limit must be exceeded: for
// 30 seconds, 30000 ms is still in time and 30001 is not. The current chair gets itself back.
int CGameTable::CheckTurnTimeout(int chair, int seconds) const {
    if (chair != m_currentChair && Now() - m_turnTick > static_cast<std::uint32_t>(seconds) * 1000u)
        return m_currentChair;
    return chair;
}

// The tick is stamped even if the bits were already set.
void CGameTable::SetStateBits(int bits) {
    m_stateBits |= bits;
    m_stateTick = Now();
}

void CGameTable::ClearStateBits(int bits) {
    m_stateBits &= ~bits;
    m_stateTick = Now();
}

void CGameTable::MarkGameStarted() {
    SetStateBits(STATE_PLAYING);
}

void CGameTable::ResetLead() {
    ClearStateBits(STATE_LEAD);
}

// Equality is tested before validity, so the same number given twice yields -ownValue even when it
// is no chair of this table.
int CGameTable::SideRelation(int chair, int other, int ownValue) const {
    if (chair == other)
        return -ownValue;
    if (!IsValidChair(chair) || !IsValidChair(other))
        return 0;
    return m_side[static_cast<std::size_t>(chair)] != m_side[static_cast<std::size_t>(other)] ? 1 : 0;
}

} // namespace rules
