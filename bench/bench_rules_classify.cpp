// The client checks its selection, and looks for hints, by classifying a set of its cards and comparing it
// with the last play. The worst case is every one of the 8,192 subsets of a full hand: one iteration here
// is that whole hand. The last play is counted and classified once; each subset is counted once and the
// counts serve both its classification and the comparison. The table's path, which counts every list
// again for each question, is measured beside it.

#include "rules/MainPatterns.h"
#include "rules/MainTable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using rules::CMainTable;
using rules::HandList;
using rules::PatternRecord;

// A dealt hand (no "3", "A", "2", jokers or the spade king) with pairs, triples, straights and a flush in it.
constexpr HandList kHand = {1, 14, 27, 2, 3, 16, 4, 18, 31, 6, 20, 34, 36};

HandList LastPlay(int kind) {
    HandList list;
    list.fill(rules::kNoCard);
    switch (kind) {
    case 0: // a single "5"
        list[0] = 2;
        break;
    case 1: // a pair of "4"
        list[0] = 1;
        list[1] = 14;
        break;
    default: // a straight "4" to "8"
        list = {1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1};
        break;
    }
    return list;
}

// The cards of kHand whose bits are set, at the front of the list as the client lists a selection.
HandList Subset(unsigned mask) {
    HandList selection;
    selection.fill(rules::kNoCard);
    std::size_t n = 0;
    for (std::size_t i = 0; i < kHand.size(); ++i)
        if (mask & (1u << i))
            selection[n++] = kHand[i];
    return selection;
}

constexpr unsigned kSubsets = 1u << rules::kHandSize;

// The ids of kHand whose bits are set, as one mask.
std::uint64_t SubsetIds(unsigned mask) {
    std::uint64_t ids = 0;
    for (std::size_t i = 0; i < kHand.size(); ++i)
        if (mask & (1u << i))
            ids |= std::uint64_t{1} << kHand[i];
    return ids;
}

void BM_ClassifyAndCompareEverySubset(benchmark::State& state) {
    const HandList last = LastPlay(static_cast<int>(state.range(0)));
    const rules::ClassifiedPlay lastPlay = rules::ClassifyMainList(last.data(), rules::kHandSize);
    // The hint walks the subsets of a hand the client holds as ids, so the masks are made outside the loop.
    std::vector<std::uint64_t> subsets(kSubsets);
    for (unsigned mask = 0; mask < kSubsets; ++mask)
        subsets[mask] = SubsetIds(mask);

    int wins = 0;
    for (auto _ : state) {
        for (const std::uint64_t ids : subsets) {
            const rules::CardCounts counts = rules::CountIds(ids);
            PatternRecord record;
            rules::ClassifyMain(counts, record);
            if (rules::CompareMain(counts, record, lastPlay.counts, lastPlay.record) > 0)
                ++wins;
        }
        benchmark::DoNotOptimize(wins);
    }
    state.counters["subsets"] =
        benchmark::Counter(kSubsets * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassifyAndCompareEverySubset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same from the 13-entry lists the client sends: each list counted once.
void BM_ClassifyAndCompareEveryListedSubset(benchmark::State& state) {
    const HandList last = LastPlay(static_cast<int>(state.range(0)));
    const rules::ClassifiedPlay lastPlay = rules::ClassifyMainList(last.data(), rules::kHandSize);
    int wins = 0;
    for (auto _ : state) {
        for (unsigned mask = 0; mask < kSubsets; ++mask) {
            const HandList selection = Subset(mask);
            if (rules::BeatsMain(rules::ClassifyMainList(selection.data(), rules::kHandSize), lastPlay))
                ++wins;
        }
        benchmark::DoNotOptimize(wins);
    }
}
BENCHMARK(BM_ClassifyAndCompareEveryListedSubset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ThroughTheTableEverySubset(benchmark::State& state) {
    CMainTable table(-1, -1, 1, 3, 9, 0, 3, 54, 1, 13, 15, 59, 14, 17, rules::MIN_RUN_TABLE, 20, 4, 2, 400, 0, 100);
    const HandList last = LastPlay(static_cast<int>(state.range(0)));
    PatternRecord lastRecord;
    table.ClassifyPlay(rules::kHandSize, last.data(), lastRecord);

    int wins = 0;
    for (auto _ : state) {
        for (unsigned mask = 0; mask < kSubsets; ++mask) {
            const HandList selection = Subset(mask);
            PatternRecord record;
            table.ClassifyPlay(rules::kHandSize, selection.data(), record);
            if (table.ComparePatterns(rules::kHandSize, selection.data(), record, last.data(), lastRecord) > 0)
                ++wins;
        }
        benchmark::DoNotOptimize(wins);
    }
    state.counters["subsets"] =
        benchmark::Counter(kSubsets * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThroughTheTableEverySubset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Classification alone, for comparison: the share of the time that the comparison adds.
void BM_ClassifyOnlyEverySubset(benchmark::State& state) {
    int types = 0;
    for (auto _ : state) {
        for (unsigned mask = 0; mask < kSubsets; ++mask) {
            PatternRecord record;
            types += rules::ClassifyMain(rules::CountIds(SubsetIds(mask)), record);
        }
        benchmark::DoNotOptimize(types);
    }
}
BENCHMARK(BM_ClassifyOnlyEverySubset)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
