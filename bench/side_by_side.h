#pragma once
// Times a case and its plain baseline alternately within each iteration of one benchmark, so
// both see the same machine state. The benchmark's time is the case's (register it with
// UseManualTime()); the counters give the baseline's time per iteration and the ratio
// case / baseline.
#include <benchmark/benchmark.h>

#include <chrono>

template <class Case, class Baseline>
void run_side_by_side(benchmark::State& state, Case&& run_case, Baseline&& run_baseline)
{
    using clock = std::chrono::steady_clock;
    double caseSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        run_case();
        benchmark::ClobberMemory();
        const auto t1 = clock::now();
        run_baseline();
        benchmark::ClobberMemory();
        const auto t2 = clock::now();
        const double c = std::chrono::duration<double>(t1 - t0).count();
        caseSeconds += c;
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(c);
    }
    const double n = double(state.iterations());
    state.counters["baseline_us"] = n > 0 ? baselineSeconds / n * 1e6 : 0.0;
    state.counters["ratio"] = baselineSeconds > 0 ? caseSeconds / baselineSeconds : 0.0;
}

// For frame benchmarks: frames per second of the case and of the baseline, from the counters
// run_side_by_side leaves.
inline void add_frame_rates(benchmark::State& state)
{
    const double baselineSeconds = state.counters["baseline_us"] / 1e6;
    const double caseSeconds = baselineSeconds * state.counters["ratio"];
    state.counters["baseline_fps"] = baselineSeconds > 0 ? 1.0 / baselineSeconds : 0.0;
    state.counters["fps"] = caseSeconds > 0 ? 1.0 / caseSeconds : 0.0;
}
