// Base stakes, levels, and the money side of a result: settling losses against deposits and taking fees.

#include "rules/GameTable.h"
#include "rules/ResultOffsets.h"

#include "net/SystemUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rules {

// Derives base stakes and levels from what the seated players hold, and turns the deposit changes
// of a result into amounts the table can pay. A stake follows the poorest chair: a given positive
// base wins, otherwise the lowest score picks it. On the deposit side, SettleLosses runs before
// TakeFees, and both edit the same changes array in place. ApplyResult then moves the finished
// record into the players. Loops stop at m_chairCount, so array entries past it stay as they were.
int CGameTable::ComputeBase(int given) const {
    return given > 0 ? given : GetBaseByLevel(PlayerScores(), 0);
}

// With a smallest deposit of 850, x = 20 and parameter 5, GetBaseByMinimum gives 8 * 3 = 24 and
// the product is 120. A depositBaseCap of 100 lowers that to 100, but only in fee modes 0 and 1,
// and a cap of 0 means no cap.
int CGameTable::CalcBaseDeposit(int parameter) const {
    const int x = EveryStateHas(2) ? 0 : m_roomValue;
    std::int64_t base = static_cast<std::int64_t>(GetBaseByMinimum(PlayerDeposits(), x)) * parameter;
    if ((m_params.feeMode == 0 || m_params.feeMode == 1) && m_params.depositBaseCap != 0)
        base = std::min<std::int64_t>(base, m_params.depositBaseCap);
    // The product is held in 64 bits so that it can be capped and clamped before it is narrowed to
    // int.
    return static_cast<int>(std::clamp<std::int64_t>(base, INT32_MIN, INT32_MAX));
}

int CGameTable::GetLevelIndex(int value, int unit) const {
    if (value <= 0)
        return 0;
    // Scans down from the top, so the highest threshold reached decides the level. The 64-bit
    // product keeps a large unit from overflowing.
    for (int i = 19; i >= 0; --i)
        if (static_cast<std::int64_t>(value) >= static_cast<std::int64_t>(unit) * LEVEL_THRESHOLDS[i])
            return i;
    return 0;
}

void CGameTable::CalcLevels(const ChairInts& values, const ChairInts& changes, ChairInts& out) const {
    for (int c = 0; c < m_chairCount; ++c)
        out[At(c)] = GetLevelIndex(values[At(c)] + changes[At(c)], m_levelUnit);
}

int CGameTable::GetBaseByLevel(const ChairInts& values, int) const {
    // The range ends at m_chairCount, or an entry for a chair not in play could set the minimum.
    const int smallest = *std::min_element(values.begin(), values.begin() + m_chairCount);
    return LEVEL_BASE_STAKES[GetLevelIndex(smallest, m_levelUnit)];
}

int CGameTable::GetBaseByMinimum(const ChairInts& values, int x) const {
    const int smallest = *std::min_element(values.begin(), values.begin() + m_chairCount);
    // The floor of 100 keeps the argument of FloorLog2 at 1 or more, so a zero or negative minimum
    // gives power 1 and not a bad shift. The power doubles at 200, 400, 800 and so on.
    const int power = 1 << net::FloorLog2(std::max(smallest, 100) / 100);
    return power * (x / 10 + 1);
}

int CGameTable::SumChairs(const ChairInts& values) const {
    int sum = 0;
    for (int c = 0; c < m_chairCount; ++c)
        sum += values[At(c)];
    return sum;
}

// Limits losses to a deposit and takes the uncovered part back from the winners by their share of
// the winnings. With changes 300, 100, -400 and a limit of 200, the shortfall is 200: the winners
// give back 150 and 50, leaving 150, 50, -200.
int CGameTable::SettleLosses(const ChairInts& deposits, ChairInts& changes) const {
    // Shares are worked out from the amounts on entry, because changes shrinks as each loser is
    // handled.
    const ChairInts entry = changes;
    double won = 0;
    for (int c = 0; c < m_chairCount; ++c)
        if (entry[At(c)] > 0)
            won += entry[At(c)];
    const int smallestDeposit = *std::min_element(deposits.begin(), deposits.begin() + m_chairCount);

    for (int c = 0; c < m_chairCount; ++c) {
        // Without the option, the smallest deposit at the table limits the loss of each chair,
        // even one that could pay more.
        const int limit = (m_options & OPT_OWN_DEPOSIT_LIMIT) ? deposits[At(c)] : smallestDeposit;
        int& change = changes[At(c)];
        if (change >= 0 || -change <= limit)
            continue;
        const int shortfall = -(change + limit);
        change = -limit;
        // With nobody ahead there is no winner to hand the shortfall back from.
        if (won <= 0)
            continue;
        for (int w = 0; w < m_chairCount; ++w) {
            if (entry[At(w)] <= 0)
                continue;
            // Rounding up means the winners never keep more than was paid in. A shortfall of 100
            // over three equal wins of 100 takes back 34 each, 102 in total.
            const auto back = static_cast<int>(std::ceil(shortfall / won * entry[At(w)]));
            changes[At(w)] = std::max(changes[At(w)] - back, 0);
        }
    }
    return SumChairs(changes);
}

// What leaves changes is added to both fees and total, so money is moved and not created. Fee
// modes other than 6 and 1 take nothing and return 0.
int CGameTable::TakeFees(ChairInts& changes, ChairInts& fees) const {
    int total = 0;
    if (m_params.feeMode == 6) {
        for (int c = 0; c < m_chairCount; ++c) {
            const int d = changes[At(c)];
            if (d <= 0)
                continue;
            const std::int64_t k = d / 100;
            const std::int64_t perHundred = m_params.feePer100;
            std::int64_t fee = 0;
            // Only full hundreds count. With feePer100 = 2, a win of 45000 has k = 450 and a
            // factor of ceil(2.25) = 3, so the fee is 2700 before the cap below.
            if (d <= 100)
                fee = 0;
            else if (d <= 10000)
                fee = perHundred * k;
            else if (d <= 100000)
                fee = static_cast<std::int64_t>(std::ceil(d * 0.00005)) * perHundred * k;
            else
                fee = 5 * perHundred * k;
            fee = std::min<std::int64_t>(fee, FeeCapPer100() * k);
            changes[At(c)] -= static_cast<int>(fee);
            fees[At(c)] += static_cast<int>(fee);
            total += static_cast<int>(fee);
        }
    } else if (m_params.feeMode == 1) {
        const ChairInts deposits = PlayerDeposits();
        int owed = 0;
        for (int c = 0; c < m_chairCount; ++c) {
            // The fixed fee comes out of what the chair will hold after the change, so a chair
            // with 5 left pays 5 of a fee of 10 and the other 5 is owed.
            const int has = std::max(deposits[At(c)] + changes[At(c)], 0);
            const int paid = std::min(m_params.fixedFee, has);
            changes[At(c)] -= paid;
            fees[At(c)] += paid;
            total += paid;
            owed += m_params.fixedFee - paid;
        }
        // Winners cover the unpaid part in chair order, each down to a change of 0 at most. What
        // they cannot cover is not charged.
        for (int c = 0; c < m_chairCount && owed > 0; ++c) {
            const int taken = std::min(std::max(changes[At(c)], 0), owed);
            changes[At(c)] -= taken;
            fees[At(c)] += taken;
            total += taken;
            owed -= taken;
        }
    }
    return total;
}

int CGameTable::CheckMoneyBalance(ChairInts& changes, ChairInts& fees, int total) const {
    // A positive sum means more is handed out than was lost, so both columns are wiped. A negative
    // sum, as rounding up can leave, passes.
    if (total + SumChairs(changes) > 0) {
        changes.fill(0);
        fees.fill(0);
        return 0;
    }
    return 1;
}

// Losses are negative here. Base 50 with multiple -8 gives -400, a deposit of 300 makes it -300, a
// lossCap of 250 makes it -250, and a lossPercent of 10 sets out to 25.
int CGameTable::CapLoss(int chair, int multiple, int& out) const {
    int loss = m_baseDeposit * multiple;
    const CTableUser* player = PlayerAt(chair);
    const int deposit = player ? player->deposit : 0;
    if (deposit < -loss)
        loss = -deposit;
    if (m_params.lossCap != 0 && -loss > m_params.lossCap)
        loss = -m_params.lossCap;
    out = -(m_params.lossPercent * loss / 100);
    return loss;
}

int CGameTable::ShareOf(int b, int chair, int total) const {
    if (b == chair || !IsValidChair(chair))
        return 0;
    const int side = m_side[At(chair)];
    const int others = ChairsNotOnSide(side);
    // No chair on another side: nobody to share with.
    if (others == 0)
        return 0;
    // The remainder goes to one chair so the parts add up: 100 over three chairs is 33 each, with
    // 34 for the chair NextChairNotOnSide picks.
    int share = total / others;
    if (total % others != 0 && b == NextChairNotOnSide(chair, side))
        share += total % others;
    return share;
}

void CGameTable::AddBaseColumns(const ChairInts& scoreBase, const ChairInts& depositBase, ChairInts& scoreChanges,
                                ChairInts& depositChanges) const {
    // FillTableResult and ApplyResult make the same test. Keep the three alike, or deposits would
    // be added without being settled or applied.
    const bool deposits = EveryStateHas(4) && m_baseDeposit != 0;
    for (int c = 0; c < m_chairCount; ++c) {
        scoreChanges[At(c)] += scoreBase[At(c)];
        if (deposits)
            depositChanges[At(c)] += depositBase[At(c)];
    }
}

void CGameTable::GetGameDuration(int& seconds, int& minutes) const {
    const int limit = m_params.gameTimeLimit > 0 ? m_params.gameTimeLimit : 60000;
    seconds = static_cast<int>((Now() - m_gameStartTick) / 1000u);
    // A duration over the limit is reported as 0, not cut to the limit. Otherwise seconds is the
    // whole duration: 150 seconds gives 150 and 2 minutes.
    if (seconds > limit)
        seconds = 0;
    minutes = seconds / 60;
}

void CGameTable::ApplyResult(ConstRecordBytes result) {
    const bool deposits = EveryStateHas(4) && m_baseDeposit != 0;
    for (int c = 0; c < m_chairCount; ++c) {
        CTableUser* player = m_players[At(c)];
        if (!player)
            continue;
        const std::size_t at = 4 * At(c);
        // The sum uses the score stored in the record, not the player's current one, so applying
        // the same record twice gives the same score.
        player->score = ReadRecordInt(result, res::kScoreBefore + at) + ReadRecordInt(result, res::kScoreChange + at);
        player->level = ReadRecordInt(result, res::kLevelAfter + at);
        if (deposits)
            player->deposit = std::max(
                ReadRecordInt(result, res::kDepositBefore + at) + ReadRecordInt(result, res::kDepositChange + at), 0);
    }
}

void CGameTable::ClearResultChanges(RecordBytes result) const {
    for (int c = 0; c < m_chairCount; ++c) {
        const std::size_t at = 4 * At(c);
        const CTableUser* player = m_players[At(c)];
        WriteRecordInt(result, res::kScoreChange + at, 0);
        WriteRecordInt(result, res::kDepositChange + at, 0);
        // The level goes back to the player's current one, so titles filled in later match a game
        // that changed nothing.
        WriteRecordInt(result, res::kLevelAfter + at, player ? player->level : 0);
    }
}

void CGameTable::AddMinutesPlayed(ConstRecordBytes reports) {
    // Offset 36 is where FillPlayerReports puts the minutes, so reports must start at the first
    // player entry, without a head.
    for (int c = 0; c < m_chairCount; ++c)
        if (CTableUser* player = m_players[At(c)])
            player->minutesPlayed += ReadRecordInt(reports, kPlayerReportSize * At(c) + 36);
}

} // namespace rules
