// The table layer's share of the records: the first part of the snapshot and of the result, and the
// server's reports, game records and score records built from a result.

#include "rules/GameRecords.h"
#include "rules/GameTable.h"
#include "rules/ResultOffsets.h"

#include "platform/core/Cp936.h"

#include <algorithm>

namespace rules {

namespace {

// Writes the table's state and the outcome of a game into flat byte records, with per-chair values
// as columns of 4-byte integers. The result record is also the working space: FinishGame has it
// filled, then either clears its changes or applies them to the players, and only then adds titles
// and the next deposit base. Player reports and game records are copied out of that finished
// result, while score records come straight from the players. ReplayStoredResult goes the other
// way, loading report values back into the stored result and applying them.
constexpr int kTableSnapshotSize = kTableLayerSnapshotSize;
constexpr int kTableResultSize = kTableLayerResultSize;

// Takes the byte offset from the TableSnapshot layout, so moving a field there moves it in the
// record too.
#define SNAPSHOT_AT(field) offsetof(TableSnapshot, field)

// Reads the full width of ChairInts, not just the chairs in play, so a column read and written
// back keeps its unused entries.
ChairInts ReadColumn(ConstRecordBytes record, std::size_t offset) {
    ChairInts column{};
    for (std::size_t c = 0; c < column.size(); ++c)
        column[c] = ReadRecordInt(record, offset + 4 * c);
    return column;
}

void WriteColumn(RecordBytes record, std::size_t offset, const ChairInts& column) {
    WriteRecordInts(record, offset, column.data(), column.size());
}

} // namespace

std::string CGameTable::TitleOf(const LevelTitleMap& map, int level) {
    // The level must be a key of the map. One that is missing gives an empty title, not the
    // nearest lower one.
    const auto it = map.find(level);
    if (it == map.end())
        return {};
    // The field keeps a terminator, so 15 bytes of text, never half a double-byte character.
    return platform::CutCp936(it->second, kTitleField - 1);
}

int CGameTable::GetSnapshotSize() const {
    return kTableSnapshotSize;
}

int CGameTable::GetGameResultSize() const {
    return kTableResultSize;
}

int CGameTable::FillGameTableData(RecordBytes record, int size, int, int) {
    // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned length.
    ZeroRecord(record, static_cast<std::size_t>(std::max(size, 0)));
    return 0;
}

int CGameTable::FillGameStart(RecordBytes record, int size, int, int) {
    ZeroRecord(record, static_cast<std::size_t>(std::max(size, 0)));
    return 0;
}

int CGameTable::FillSnapshot(RecordBytes record, int size, int, int) const {
    return FillTableSnapshot(record, size);
}

int CGameTable::FillTableSnapshot(RecordBytes record, int size) const {
    // Works on the smaller of the buffer and the stated size, and the length of this view is what
    // the method returns. A negative size gives an empty view.
    const RecordBytes r = record.first(std::min(record.size(), static_cast<std::size_t>(std::max(size, 0))));
    // Zeroing comes first, so bytes that no write below covers read as 0 and not as old buffer
    // contents.
    ZeroRecord(r, r.size());
    WriteRecordInt(r, SNAPSHOT_AT(roomValue), m_roomValue);
    WriteRecordInt(r, SNAPSHOT_AT(levelUnit), m_levelUnit);
    WriteRecordInt(r, SNAPSHOT_AT(chairCount), m_chairCount);
    WriteRecordInt(r, SNAPSHOT_AT(options), m_options);
    WriteRecordInt(r, SNAPSHOT_AT(counterLimit), m_counterLimit);
    WriteColumn(r, SNAPSHOT_AT(clearedA), m_clearedOnly[0]);
    WriteColumn(r, SNAPSHOT_AT(stateWords), m_chairState);
    WriteRecordInt(r, SNAPSHOT_AT(allBit2), EveryStateHas(2) ? 1 : 0);
    WriteRecordInt(r, SNAPSHOT_AT(allBit4), EveryStateHas(4) ? 1 : 0);
    WriteRecordInt(r, SNAPSHOT_AT(allBit16384), EveryStateHas(16384) ? 1 : 0);
    // The order of this array is the order in the record, so a new or moved entry changes what a
    // reader finds at each place.
    const int params[5] = {m_params.depositBaseParam, m_params.leastDeposit, m_params.feePer100, m_params.lossCap,
                           m_params.lossPercent};
    WriteRecordInts(r, SNAPSHOT_AT(startParams), params, 5);
    WriteRecordInt(r, SNAPSHOT_AT(boutCount), m_boutCount);
    WriteRecordInt(r, SNAPSHOT_AT(bout), m_boutNumber);
    WriteRecordInt(r, SNAPSHOT_AT(banker), m_banker);
    WriteColumn(r, SNAPSHOT_AT(sides), m_side);
    WriteRecordInts(r, SNAPSHOT_AT(dice), m_dice.data(), m_dice.size());
    WriteRecordInt(r, SNAPSHOT_AT(stateBits), m_stateBits);
    WriteRecordInt(r, SNAPSHOT_AT(currentChair), m_currentChair);
    WriteColumn(r, SNAPSHOT_AT(usedMs), m_usedMs);
    WriteColumn(r, SNAPSHOT_AT(clearedB), m_clearedOnly[1]);
    WriteColumn(r, SNAPSHOT_AT(clearedC), m_clearedOnly[2]);
    WriteColumn(r, SNAPSHOT_AT(chairFlags), m_chairFlags);
    WriteRecordInt(r, SNAPSHOT_AT(baseScore), m_baseScore);
    WriteRecordInt(r, SNAPSHOT_AT(baseDeposit), m_baseDeposit);
    WriteRecordInt(r, SNAPSHOT_AT(endCode), m_endCode);
    WriteColumn(r, SNAPSHOT_AT(points), m_points);
    WriteColumn(r, SNAPSHOT_AT(stakeMultiples), m_stakeMultiple);
    WriteColumn(r, SNAPSHOT_AT(counters), m_counters);
    // The start tick only means something while a chair is on turn and the turn has begun. In
    // other cases the elapsed time is written as 0.
    const bool turning = m_currentChair >= 0 && m_turnBegun;
    WriteRecordInt(r, SNAPSHOT_AT(turnElapsedMs), turning ? static_cast<int>(Now() - m_turnStart) : 0);
    WriteRecordInt(r, SNAPSHOT_AT(lastResultFlags), m_lastResultFlags);
    WriteRecordInt(r, SNAPSHOT_AT(anyStatusBit1), AnyStatusBit1());
    return static_cast<int>(r.size());
}

int CGameTable::FillGameResult(RecordBytes result, int a, int b) {
    return FillTableResult(result, a, b);
}

// Does not clear the record first. Score changes, deposit changes, fees and flags already in it
// are added to, so the caller must pass those fields either zeroed or holding amounts meant to
// count.
int CGameTable::FillTableResult(RecordBytes result, int a, int b) {

    WriteRecordInt(result, res::kEndCode, m_endCode);
    WriteRecordInt(result, res::kChairCount, m_chairCount);
    WriteRecordInt(result, res::kBoutNumber, m_boutNumber);
    WriteRecordInt(result, res::kBanker, m_banker);
    WriteColumn(result, res::kSides, m_side);
    WriteColumn(result, res::kPoints, m_points);
    WriteColumn(result, res::kStakeMultiples, m_stakeMultiple);
    WriteRecordInt(result, res::kBaseScore, m_baseScore);
    WriteRecordInt(result, res::kBaseDeposit, m_baseDeposit);
    // Scores and deposits are read once, before anything is applied to the players, so the
    // "before" columns, the settling and the levels share the same starting values.
    const ChairInts scores = PlayerScores();
    const ChairInts deposits = PlayerDeposits();
    WriteColumn(result, res::kScoreBefore, scores);
    WriteColumn(result, res::kDepositBefore, deposits);
    ChairInts scoreBase{};
    ChairInts depositBase{};
    for (int c = 0; c < m_chairCount; ++c) {
        // A chair's base amount is the table base times its own multiple: a base score of 10 with
        // multiples 2 and -2 gives 20 and -20.
        scoreBase[At(c)] = m_baseScore * m_stakeMultiple[At(c)];
        depositBase[At(c)] = m_stakeMultiple[At(c)] * m_baseDeposit;
    }
    WriteColumn(result, res::kScoreBase, scoreBase);
    WriteColumn(result, res::kDepositBase, depositBase);

    // Starts from what the record already holds, so earlier amounts stay in the total when the
    // base columns are added.
    ChairInts scoreChanges = ReadColumn(result, res::kScoreChange);
    ChairInts depositChanges = ReadColumn(result, res::kDepositChange);
    AddBaseColumns(scoreBase, depositBase, scoreChanges, depositChanges);
    // Stored here as well as at the end, because IsWinningChair and CalcRoundScores are handed the
    // record and would otherwise find the changes without the base amounts.
    WriteColumn(result, res::kScoreChange, scoreChanges);
    WriteColumn(result, res::kDepositChange, depositChanges);
    WriteRecordInt(result, res::kWinning, IsWinningChair(result, a, b));

    CalcRoundScores(result, a, scoreChanges, depositChanges);
    if (EveryStateHas(4) && m_baseDeposit != 0) {
        ChairInts fees = ReadColumn(result, res::kFee);
        // Losses are settled before fees, so a fee is charged on what a winner really gets. A win
        // of 300 cut to 150 counts as one full hundred in fee mode 6, not three.
        SettleLosses(deposits, depositChanges);
        TakeFees(depositChanges, fees);
        WriteColumn(result, res::kFee, fees);
    }
    // Second write of both columns, now with the final amounts. Without it the record would miss
    // the settling and the fees.
    WriteColumn(result, res::kScoreChange, scoreChanges);
    WriteColumn(result, res::kDepositChange, depositChanges);

    ChairInts levels{};
    // Needs the final score changes, since the level is that of the score after the game.
    CalcLevels(scores, scoreChanges, levels);
    WriteColumn(result, res::kLevelAfter, levels);
    // Flags are combined with OR, so bits set earlier survive. The hooks run last and are given a
    // record whose changes and levels are complete.
    const int flags = ReadRecordInt(result, res::kFlags) | ResultHookA(result, a) | ResultHookB(result, a);
    WriteRecordInt(result, res::kFlags, flags);
    return kTableResultSize;
}

void CGameTable::FillLevelTitles(RecordBytes result, int, const LevelTitleMap& map) const {
    // With this status set the title fields are left as they are, not blanked.
    if (AnyStatusBit1())
        return;
    for (int c = 0; c < m_chairCount; ++c) {
        // Titles follow the level column, so it must hold its final values before this method
        // runs.
        const int level = ReadRecordInt(result, res::kLevelAfter + 4 * At(c));
        WriteRecordText(result, res::kTitles + kTitleField * At(c), kTitleField, TitleOf(map, level));
    }
}

void CGameTable::FillResultDepositBase(RecordBytes result) const {
    // Worked out from the deposits at the time of the call. After ApplyResult that is the base for
    // the players' new deposits, not the one this game was played at.
    WriteRecordInt(result, res::kDepositBaseAgain, CalcBaseDeposit(m_params.depositBaseParam));
}

// The order matters: the result must be complete before it is cleared or applied, and titles and
// the deposit base must come after that choice. With clear set, the changes are wiped from the
// record and the players keep their score, level and deposit.
int CGameTable::FinishGame(RecordBytes result, int a, int b, bool clear, const LevelTitleMap& map) {
    FillGameResult(result, a, b);
    if (clear)
        ClearResultChanges(result);
    else
        ApplyResult(result);
    FillLevelTitles(result, a, map);
    FillResultDepositBase(result);
    return 1;
}

// Copies one finished result into an entry per chair. Bytes 4 and 16 of an entry are not touched
// here, because FillGameRecord sets them before it calls this method.
int CGameTable::FillPlayerReports(ConstRecordBytes result, int, RecordBytes out) const {
    int seconds = 0;
    int minutes = 0;
    GetGameDuration(seconds, minutes);
    for (int c = 0; c < m_chairCount; ++c) {
        const std::size_t at = kPlayerReportSize * At(c);
        // An entry is written whole or not at all: the loop ends at the first chair that does not
        // fit in out. The return value is m_chairCount even then.
        if (out.size() < at + kPlayerReportSize)
            break;
        const std::size_t col = 4 * At(c);
        const CTableUser* player = m_players[At(c)];
        const int change = ReadRecordInt(result, res::kScoreChange + col);
        // An empty chair still gets an entry, with user id 0, so the position of an entry always
        // matches its chair.
        WriteRecordInt(out, at + 0, player ? static_cast<int>(player->userId) : 0);
        WriteRecordInt(out, at + 8, m_roomValue);
        WriteRecordInt(out, at + 12, c);
        WriteRecordInt(out, at + 20, m_baseScore);
        WriteRecordInt(out, at + 24, m_baseDeposit);
        WriteRecordInt(out, at + 28, ReadRecordInt(result, res::kScoreBefore + col));
        WriteRecordInt(out, at + 32, ReadRecordInt(result, res::kDepositBefore + col));
        WriteRecordInt(out, at + 36, minutes);
        WriteRecordInt(out, at + 40, seconds);
        WriteRecordInt(out, at + 44, 1);
        WriteRecordInt(out, at + 48, 0);
        // Exactly one of the three fields at 52, 56 and 60 is 1, for a win, a loss or a draw. The
        // score change decides, not the deposit change: -20 gives 0, 1, 0.
        WriteRecordInt(out, at + 52, change > 0 ? 1 : 0);
        WriteRecordInt(out, at + 56, change < 0 ? 1 : 0);
        WriteRecordInt(out, at + 60, change == 0 ? 1 : 0);
        WriteRecordInt(out, at + 64, change);
        WriteRecordInt(out, at + 68, ReadRecordInt(result, res::kDepositChange + col));
        WriteRecordInt(out, at + 72, ReadRecordInt(result, res::kLevelAfter + col));
        const std::size_t title = res::kTitles + kTitleField * At(c);
        // Titles are copied as raw bytes, terminator included, and only if the result is long
        // enough to hold the field. The field takes 16 bytes, from 76 up to the fee at 92.
        if (result.size() >= title + kTitleField)
            std::copy_n(result.begin() + static_cast<std::ptrdiff_t>(title), kTitleField,
                        out.begin() + static_cast<std::ptrdiff_t>(at + 76));
        WriteRecordInt(out, at + 92, ReadRecordInt(result, res::kFee + col));
    }
    return m_chairCount;
}

int CGameTable::FillGameRecord(ConstRecordBytes result, int b, int, int value, RecordBytes head,
                               RecordBytes reports) const {
    WriteRecordInt(head, 0, m_chairCount);
    WriteRecordInt(head, 4, m_tableId);
    WriteRecordInt(head, 8, value);
    // Two conditions packed into one field: 1 for the first, 2 for the second, so both together
    // give 3.
    WriteRecordInt(head, 16, (NotAllHaveBit4() ? 1 : 0) | (HasLargeWin(result) ? 2 : 0));
    WriteRecordInt(head, 24, static_cast<int>(m_creationTick));
    for (int c = 0; c < m_chairCount; ++c) {
        // These two values are not known to FillPlayerReports, so they are put into the entries
        // here. This loop has no size check of its own.
        WriteRecordInt(reports, kPlayerReportSize * At(c) + 4, m_tableId);
        WriteRecordInt(reports, kPlayerReportSize * At(c) + 16, value);
    }
    return FillPlayerReports(result, b, reports);
}

int CGameTable::FillScoreRecords(RecordBytes out, const LevelTitleMap& map) const {
    // One chair without flag 1 is enough to stop: the method returns 0 before writing anything, so
    // out is either filled for the whole table or untouched.
    for (int c = 0; c < m_chairCount; ++c)
        if (!(m_chairFlags[At(c)] & 1))
            return 0;
    WriteRecordInt(out, 0, m_chairCount);
    for (int c = 0; c < m_chairCount; ++c) {
        // Entries follow the 4-byte chair count. The first 16 bytes of each entry are not written
        // here and keep what the caller put there.
        const std::size_t at = 4 + kScoreEntrySize * At(c);
        const CTableUser* player = m_players[At(c)];
        WriteRecordInt(out, at + 16, player ? static_cast<int>(player->userId) : 0);
        WriteRecordInt(out, at + 20, c);
        WriteRecordInt(out, at + 24, player ? player->score : 0);
        WriteRecordInt(out, at + 28, player ? player->deposit : 0);
        WriteRecordInt(out, at + 32, player ? player->level : 0);
        WriteRecordText(out, at + 36, kTitleField, player ? TitleOf(map, player->level) : std::string());
    }
    return 1;
}

// Returns 0 only when there is no stored result. A block for another number of chairs returns 1 as
// well, but changes neither the stored result nor the players.
int CGameTable::ReplayStoredResult(ConstRecordBytes block, const LevelTitleMap& map) {
    if (m_storedResult.empty())
        return 0;
    if (ReadRecordInt(block, 0) != m_chairCount)
        return 1;
    // A view of m_storedResult, not a copy, so the writes below change the member itself.
    const RecordBytes stored(m_storedResult);
    for (int c = 0; c < m_chairCount; ++c) {
        // The block is a game record head followed by player reports. The offsets read below must
        // stay equal to those FillPlayerReports writes: 28, 32, 64, 68, 72 and 92.
        const std::size_t report = kGameRecordHeadSize + kPlayerReportSize * At(c);
        const std::size_t col = 4 * At(c);
        WriteRecordInt(stored, res::kScoreBefore + col, ReadRecordInt(block, report + 28));
        WriteRecordInt(stored, res::kDepositBefore + col, ReadRecordInt(block, report + 32));
        WriteRecordInt(stored, res::kScoreChange + col, ReadRecordInt(block, report + 64));
        WriteRecordInt(stored, res::kDepositChange + col, ReadRecordInt(block, report + 68));
        WriteRecordInt(stored, res::kLevelAfter + col, ReadRecordInt(block, report + 72));
        WriteRecordInt(stored, res::kFee + col, ReadRecordInt(block, report + 92));
    }
    // Runs while the level column still holds the levels from the block, so those are what the
    // players receive. The column is worked out again further down.
    ApplyResult(stored);
    WriteRecordInt(stored, res::kFlags,
                   ReadRecordInt(stored, res::kFlags) | ResultHookA(stored, 0) | ResultHookB(stored, 0));
    // Must follow ApplyResult, or the base would come from the deposits the players had before the
    // replay.
    FillResultDepositBase(stored);
    ChairInts levels{};
    // Levels are worked out again from the loaded scores and the table's own unit, and the titles
    // filled in next go by these.
    CalcLevels(ReadColumn(stored, res::kScoreBefore), ReadColumn(stored, res::kScoreChange), levels);
    WriteColumn(stored, res::kLevelAfter, levels);
    FillLevelTitles(stored, static_cast<int>(stored.size()), map);
    return 1;
}

#undef SNAPSHOT_AT

} // namespace rules
