#pragma once
// Times a case and its plain baseline alternately within each iteration of one benchmark, so
// both see the same machine state, and declares the goal of the case's time over the baseline's.
// The benchmark's time is the case's (register it with UseManualTime()); the counters give the
// baseline's time per iteration and the ratio case / baseline. The programs' shared main
// (side_by_side_main.cpp) sets the heap up as the game does and prints one ratio line per case
// after the table, with its goal, in every mode (repetitions and aggregates included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <type_traits>

namespace bench {

// The case's time over the baseline's should be at most `most`; `baseline` names the baseline in
// the ratio line. Keyed by the benchmark function's name.
bool set_goal(const char* benchmark, double most, const char* baseline);

// A ratio line without a goal: the figure is for information.
bool describe_baseline(const char* benchmark, const char* baseline);

// Seconds one side takes: a side that returns a double has timed itself (leaving out work that is
// neither side's, such as handing a shared context over), any other is timed around the call.
template <class Side>
double time_side(Side& side)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Side&>, double>) {
        return side();
    } else {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        side();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(clock::now() - start).count();
    }
}

// The two sides alternate, and so does which of them goes first, so that neither always inherits
// the other's caches.
template <class Case, class Baseline>
void run_side_by_side(benchmark::State& state, Case&& run_case, Baseline&& run_baseline)
{
    double caseSeconds = 0, baselineSeconds = 0;
    bool caseFirst = true;
    for (auto _ : state) {
        double c, b;
        if (caseFirst) {
            c = time_side(run_case);
            b = time_side(run_baseline);
        } else {
            b = time_side(run_baseline);
            c = time_side(run_case);
        }
        caseFirst = !caseFirst;
        caseSeconds += c;
        baselineSeconds += b;
        state.SetIterationTime(c);
    }
    const double n = double(state.iterations());
    using benchmark::Counter;
    state.counters["baseline_us"] = Counter(n > 0 ? baselineSeconds / n * 1e6 : 0.0, Counter::kAvgThreads);
    state.counters["ratio"] = Counter(baselineSeconds > 0 ? caseSeconds / baselineSeconds : 0.0, Counter::kAvgThreads);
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

// The shared main: heap options as the game sets them, the benchmarks, the ratio lines, then
// `beforeShutdown` (programs drop objects there that must go before the library shuts down).
int run_main(int argc, char** argv, void (*beforeShutdown)() = nullptr);

}  // namespace bench

#define BENCH_GOAL(function, most, baseline)                                                                           \
    [[maybe_unused]] static const bool function##_goal = ::bench::set_goal(#function, most, baseline)
#define BENCH_BASELINE(function, baseline)                                                                             \
    [[maybe_unused]] static const bool function##_baseline = ::bench::describe_baseline(#function, baseline)
