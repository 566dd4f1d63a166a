#pragma once
// The bottom layer of the table model: users and onlookers per chair, the per-chair bookkeeping, state bits
// and the turn clock, the start checks, base stakes and levels, and the money side of a result. The game
// server drives it. The operations some game of the chain changes are virtual; the rest are plain member
// functions, so that a reader sees at the declaration which behaviour a game may replace.

#include "rules/Random.h"
#include "rules/RecordBytes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace rules {

constexpr int kMaxChairs = 8;
using ChairInts = std::array<int, kMaxChairs>;

// Index of a chair or card position already checked to be in range.
constexpr std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Refusals of StartGame.
constexpr int START_ERR_EMPTY_CHAIR = -10010;
constexpr int START_ERR_DEPOSIT_LOW = -10001;
constexpr int START_ERR_VALUE_LOW = -10100;
constexpr int START_ERR_VALUE_HIGH = -10200;
constexpr int START_ERR_PLAY_LIMIT = -10300;
constexpr int START_ERR_ROUND_LIMIT = -10400;

// Option bits of the table's option word that this layer reads.
constexpr int OPT_NO_DEPOSIT_CHECK = 0x400000;
constexpr int OPT_SPECIAL_RESULT = 0x1000000;
constexpr int OPT_LARGE_WIN_TEST = 0x2000000;
constexpr int OPT_OWN_DEPOSIT_LIMIT = 0x4000000;

// Table state bits.
constexpr int STATE_PLAYING = 1;
constexpr int STATE_LEAD = 256;
constexpr int STATE_MUST_BEAT = 512;
constexpr int STATE_8192 = 8192;

extern const int LEVEL_THRESHOLDS[20];
extern const int LEVEL_BASE_STAKES[20];

// One user at the table, owned by the table's user map.
struct CTableUser {
    virtual ~CTableUser() = default;
    std::uint32_t userId = 0;
    int lookOn = 0; // 0 for a player
    int score = 0;
    int deposit = 0;
    int level = 0;
    int minutesPlayed = 0;
    int gamesPlayed = 0;
    // Set by the server; the second is what GetUserWord answers and, with the first, keys the shuffle.
    int serverWord1 = 0;
    int serverWord2 = 0;
};

// The fifteen figures the server passes to StartGame, in the order it passes them.
struct StartParams {
    int depositBaseParam = 0; // what CalcBaseDeposit turns into the deposit stake
    int leastDeposit = 0; // a player with less may not start
    int feePer100 = 0; // the fee per 100 won, in fee mode 6
    int lossCap = 0; // the most a loser pays, 0 for no cap
    int lossPercent = 0; // the share of a capped loss that is paid
    int largeWinThreshold = 0; // a deposit change from here on marks the record
    int feeMode = 0; // 1: a fixed fee, 6: a fee per 100 won
    int fixedFee = 0; // the fee of fee mode 1
    int depositBaseCap = 0; // the most the deposit stake may be, 0 for no cap
    int gameTimeLimit = 0; // seconds
    int givenBase = 0; // what ComputeBase turns into the base score
    int leastScore = 0; // a player below it may not start
    int greatestScore = 0; // nor above it
    int playLimit = 0; // games a player may play
    int boutLimit = 0; // bouts a table may play
};

// Level titles by level, code page 936 text.
using LevelTitleMap = std::map<int, std::string>;

class CGameTable {
public:
    static constexpr int kPlayerReportSize = 116;
    static constexpr int kGameRecordHeadSize = 36;
    static constexpr int kScoreEntrySize = 52;
    static constexpr int kTitleField = 16;

    CGameTable(int tableId, int roomValue, int levelUnit, int chairCount, int options, int spare, int counterLimit);
    virtual ~CGameTable();
    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    virtual void Reset(bool full);
    void ClearChair(int chair);

    // Users and chairs.
    void RemovePlayer(std::uint32_t user, int chair);
    // Without deletion the user object passes to `released` when given (else it is freed): the map owns
    // every user, so nothing can be left behind without an owner.
    void RemoveUser(std::uint32_t user, bool deleteUser, std::unique_ptr<CTableUser>* released = nullptr);
    int LeaveChair(std::uint32_t user, bool deleteUser, std::unique_ptr<CTableUser>* released = nullptr);
    int IsOnlooker(std::uint32_t user) const;
    int IsValidChair(int chair) const;
    CTableUser* FindPlayer(std::uint32_t user) const;
    CTableUser* FindOnlooker(std::uint32_t user) const;

    // A game.
    virtual void SetupRound();
    int PrepareRound() { return 1; }
    void RollDice();
    int StartGame(int& chairOut, const StartParams& params);
    virtual void EndRound(ConstRecordBytes result, int size);

    // Records.
    virtual int GetSnapshotSize() const;
    virtual int FillSnapshot(RecordBytes record, int size, int chair, int hide) const;
    virtual int GetGameTableDataSize() const { return 0; }
    virtual int FillGameTableData(RecordBytes record, int size, int chair, int hide);
    virtual int GetGameStartSize() const { return 0; }
    virtual int FillGameStart(RecordBytes record, int size, int chair, int hide);
    virtual int GetGameResultSize() const;
    virtual int FillGameResult(RecordBytes result, int a, int b);
    int ResultHookA(ConstRecordBytes, int) { return 0; }
    int ResultHookB(ConstRecordBytes, int) { return 0; }

    virtual int IsReadyForNewGame() const;

    // Sides.
    int ChairsNotOnSide(int side) const;
    int NextChairNotOnSide(int chair, int side) const;
    void AssignSides();

    int EndRoundHook(ConstRecordBytes, int) { return 0; }
    int BeginBoutCount();
    virtual int GetBoutCount(ConstRecordBytes result);

    // Turns.
    int GetCurrentChair() const { return m_currentChair; }
    void SetCurrentChair(int chair);
    void RestartTurnClock();
    int NextChair(int chair) const;
    int NextIndex(int chair) const;
    virtual void SetFirstTurn();
    virtual int ChooseBanker();
    virtual int ChooseNextBanker(ConstRecordBytes result, int size);
    int ResultFlags(ConstRecordBytes result) const;

    // State bits.
    void SetStateBits(int bits);
    void ClearStateBits(int bits);
    virtual void MarkGameStarted();
    virtual void ResetLead();

    virtual int IsWinningChair(ConstRecordBytes result, int a, int chair) const;
    virtual int AwardPot() { return 1; }

    // Stakes and levels.
    int ComputeBase(int given) const;
    int CalcBaseDeposit(int parameter) const;
    int GetLevelIndex(int value, int unit) const;
    void CalcLevels(const ChairInts& values, const ChairInts& changes, ChairInts& out) const;
    int GetBaseByLevel(const ChairInts& values, int x) const;
    int GetBaseByMinimum(const ChairInts& values, int x) const;
    void FillLevelTitles(RecordBytes result, int a, const LevelTitleMap& map) const;
    void FillResultDepositBase(RecordBytes result) const;
    int SumChairs(const ChairInts& values) const;

    // Money.
    int SettleLosses(const ChairInts& deposits, ChairInts& changes) const;
    int TakeFees(ChairInts& changes, ChairInts& fees) const;
    int FeeCapPer100() const { return 5; }
    int CheckMoneyBalance(ChairInts& changes, ChairInts& fees, int total) const;
    virtual void ApplyResult(ConstRecordBytes result);
    void ClearResultChanges(RecordBytes result) const;
    int FillPlayerReports(ConstRecordBytes result, int a, RecordBytes out) const;
    void GetGameDuration(int& seconds, int& minutes) const;
    virtual int CalcRoundScores(ConstRecordBytes, int, ChairInts&, ChairInts&) { return 0; }
    void AddBaseColumns(const ChairInts& scoreBase, const ChairInts& depositBase, ChairInts& scoreChanges,
                        ChairInts& depositChanges) const;

    virtual int IsGameInProgress() const;
    virtual int CheckTurnTimeout(int chair, int seconds) const;
    // How `other` stands to `chair`: the negated ownValue for the chair itself, 1 for a chair of another
    // side, else 0.
    virtual int SideRelation(int chair, int other, int ownValue) const;
    int CapLoss(int chair, int multiple, int& out) const;
    int ShareOf(int b, int chair, int total) const;
    int FillScoreRecords(RecordBytes out, const LevelTitleMap& map) const;

    // Questions on the chairs.
    int NotAllHaveBit4() const;
    int HasLargeWin(ConstRecordBytes result) const;
    int AnyStatusBit1() const;
    int HasUsers() const { return m_users.empty() ? 0 : 1; }

    // End of a game.
    int FinishGame(RecordBytes result, int a, int b, bool clear, const LevelTitleMap& map);
    int FillGameRecord(ConstRecordBytes result, int b, int x, int value, RecordBytes head, RecordBytes reports) const;
    void AddMinutesPlayed(ConstRecordBytes reports);
    int ReplayStoredResult(ConstRecordBytes block, const LevelTitleMap& map);

    // The server's side of the table: seating users and setting the words that it owns.
    CTableUser* AddUser(std::unique_ptr<CTableUser> user);
    // The user must be in the user map; 0 when the chair is not valid or the user is unknown.
    int SeatPlayer(std::uint32_t user, int chair);
    int AddOnlooker(std::uint32_t user, int chair);
    CTableUser* PlayerAt(int chair) const;
    void SetStoredResult(std::vector<std::uint8_t> block, int value);
    std::mutex& Lock() { return m_lock; }

    ChairInts& StateWords() { return m_chairState; }
    ChairInts& StatusWords() { return m_chairStatus; }
    ChairInts& Sides() { return m_side; }
    ChairInts& LeaveTicks() { return m_leaveTick; }
    ChairInts& ChairFlags() { return m_chairFlags; }
    ChairInts& StakeMultiples() { return m_stakeMultiple; }
    std::array<int, 4>& ServerTableWords() { return m_serverWords; }
    CRandom& Random() { return m_random; }

    int TableId() const { return m_tableId; }
    int ChairCount() const { return m_chairCount; }
    int Options() const { return m_options; }
    int StateBits() const { return m_stateBits; }
    int BoutNumber() const { return m_boutNumber; }
    int BoutCount() const { return m_boutCount; }
    int Banker() const { return m_banker; }
    void SetBanker(int chair) { m_banker = chair; }
    int BaseScore() const { return m_baseScore; }
    int BaseDeposit() const { return m_baseDeposit; }
    int EndCode() const { return m_endCode; }
    void SetEndCode(int code) { m_endCode = code; }
    int LastResultFlags() const { return m_lastResultFlags; }
    const std::string& GameId() const { return m_gameId; }
    const StartParams& Params() const { return m_params; }
    const ChairInts& PointCounts() const { return m_points; }
    const ChairInts& UsedMs() const { return m_usedMs; }
    const std::array<int, 4>& Dice() const { return m_dice; }
    int AllHaveBit2() const { return m_allBit2; }
    int AllHaveBit4() const { return m_allBit4; }
    int AllHaveBit16384() const { return m_allBit16384; }

protected:
    static std::uint32_t Now();
    bool AnyStateHas(int bit) const;
    bool EveryStateHas(int bit) const;
    // Score and deposit of the chair's player, 0 for an empty chair.
    ChairInts PlayerScores() const;
    ChairInts PlayerDeposits() const;
    int FillTableSnapshot(RecordBytes record, int size) const;
    int FillTableResult(RecordBytes result, int a, int b);
    // The level's title cut to fit its field on a whole character; empty when the map lacks it.
    static std::string TitleOf(const LevelTitleMap& map, int level);
    void FreeStoredResult();
    // What both resets clear: the figures of the game, and the state bits with the turn clock.
    void ClearGameFigures();
    void ClearClock();
    // Drops every seat and onlooker entry that points at the user, before the object goes.
    void ForgetUser(const CTableUser* user);
    std::unique_ptr<CTableUser> TakeFromMap(std::uint32_t user);

    const int m_tableId;
    const int m_roomValue;
    const int m_levelUnit;
    const int m_chairCount;
    const int m_options;
    const int m_spare;
    const int m_counterLimit;

    std::mutex m_lock;
    std::unordered_map<std::uint32_t, std::unique_ptr<CTableUser>> m_users;
    std::array<std::unordered_map<std::uint32_t, CTableUser*>, kMaxChairs> m_onlookers;
    std::array<CTableUser*, kMaxChairs> m_players{};

    ChairInts m_chairState{};
    ChairInts m_chairStatus{};
    ChairInts m_side{};
    ChairInts m_leaveTick{};
    ChairInts m_usedMs{};
    ChairInts m_chairFlags{};
    ChairInts m_points{};
    ChairInts m_stakeMultiple{};
    ChairInts m_counters{};
    // Carried by the snapshot for the server; this model only clears them.
    std::array<ChairInts, 5> m_clearedOnly{};

    int m_allBit2 = 0;
    int m_allBit4 = 0;
    int m_allBit16384 = 0;
    std::array<int, 4> m_serverWords{};

    StartParams m_params;
    std::array<int, 4> m_dice{};

    int m_boutCount = 0;
    int m_boutNumber = 0;
    int m_banker = 0;
    int m_baseScore = 0;
    int m_baseDeposit = 0;
    int m_endCode = 0;

    int m_stateBits = 0;
    std::uint32_t m_stateTick = 0;
    int m_currentChair = -1;
    std::uint32_t m_turnTick = 0;
    std::uint32_t m_turnStart = 0;
    bool m_turnBegun = false;
    std::uint32_t m_gameStartTick = 0;
    std::uint32_t m_creationTick = 0;

    int m_lastResultFlags = 0;
    std::vector<std::uint8_t> m_storedResult;
    int m_storedValue = -1;

    std::string m_gameId;
    CRandom m_random;
};

} // namespace rules
