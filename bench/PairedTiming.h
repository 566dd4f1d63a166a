#pragma once
// Our code and the bare primitives timed side by side in one benchmark: each round runs a batch of one
// and then a batch of the other, taking turns at going first, so that what else the machine does slows
// both alike. Counters: ours_ns and raw_ns per call, ratio = raw / ours (1 means as fast as raw).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

template <class Ours, class Raw>
void RunPaired(benchmark::State& state, Ours&& ours, Raw&& raw, int batch = 16) {
    using Clock = std::chrono::steady_clock;
    const auto timed = [batch](auto& call) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            call();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    double oursNs = 0;
    double rawNs = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        double o = 0;
        double r = 0;
        if (rounds % 2 == 0) {
            o = timed(ours);
            r = timed(raw);
        } else {
            r = timed(raw);
            o = timed(ours);
        }
        oursNs += o;
        rawNs += r;
        ++rounds;
        state.SetIterationTime((o + r) / 1e9);
    }
    if (rounds == 0)
        return;
    const double calls = static_cast<double>(rounds) * batch;
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["raw_ns"] = rawNs / calls;
    state.counters["ratio"] = rawNs / oursNs;
}

} // namespace bench
