// What marking a scope and recording into a demo cost: both run many times every frame.
#include "velto/time/profile.h"

#include "kit/util/buffer.h"

#include <benchmark/benchmark.h>

namespace {

// A scope entered before (its node exists): the steady state of a frame.
void BM_ProfileScopeOpenClose(benchmark::State& state)
{
    for (auto _ : state) {
        velto::ProfileScope scope("bench.scope");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProfileScopeOpenClose);

// A scope nested two deep under siblings, as the main loop's scopes are.
void BM_ProfileScopeNested(benchmark::State& state)
{
    velto::ProfileScope outer("bench.outer");
    for (int i = 0; i < 8; ++i)
        velto::ProfileScope sibling(i % 2 ? "bench.a" : "bench.b");
    for (auto _ : state) {
        velto::ProfileScope middle("bench.middle");
        velto::ProfileScope inner("bench.inner");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProfileScopeNested);

// One update record (10 bits) into the demo's bit buffer.
void BM_DemoUpdateRecord(benchmark::State& state)
{
    Kit::Buffer buffer;
    for (auto _ : state) {
        buffer.WriteBits(1, 4);
        buffer.WriteBits(0, 1);
        buffer.WriteBits(9, 5);
        if (buffer.mWriteBitPos > (1 << 20))
            buffer.Clear();
    }
    benchmark::DoNotOptimize(buffer.mData.data());
}
BENCHMARK(BM_DemoUpdateRecord);

}  // namespace
