// The software mixer: one second of 44100 Hz stereo from 32 playing voices, each resampled from
// its own rate with its own volume and pan, beside the plainest mix one could write (32 voices
// at the output rate added with one gain each), alternately in each iteration; with the share of
// one CPU that mixing takes.
#include "platform/dsound/dsound.h"

#include "platform/dsound/test_hooks.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kRate = 44100;

std::vector<std::int16_t> noise(std::size_t count, unsigned seed)
{
    std::vector<std::int16_t> samples(count);
    for (std::int16_t& s : samples) {
        seed = seed * 214013u + 2531011u;
        s = static_cast<std::int16_t>(((seed >> 16) & 0x7FFF) - 16384);
    }
    return samples;
}

// The baseline: 32 voices at the output rate added with one gain each.
struct PlainSum {
    PlainSum()
    {
        for (int v = 0; v < kVoices; ++v) {
            voices.push_back(noise(static_cast<std::size_t>(kRate) * 2, 17u + v));
            gains.push_back(static_cast<float>(std::pow(10.0, -100.0 * v / 2000.0)));
        }
    }
    void operator()()
    {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const std::int16_t* in = voices[static_cast<std::size_t>(v)].data();
            const float gain = gains[static_cast<std::size_t>(v)];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += static_cast<float>(in[i]) * gain;
        }
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(std::nearbyint(sum[i]), -32768.0f, 32767.0f));
        benchmark::DoNotOptimize(out.data());
    }
    std::vector<std::vector<std::int16_t>> voices;
    std::vector<float> gains;
    std::vector<float> sum = std::vector<float>(static_cast<std::size_t>(kRate) * 2);
    std::vector<std::int16_t> out = std::vector<std::int16_t>(sum.size());
};

void BM_MixResampledVoices(benchmark::State& state)
{
    platform::dsound::test::UseMemoryOutput memory;
    IDirectSound* sound = nullptr;
    DirectSoundCreate(nullptr, &sound, nullptr);
    std::vector<IDirectSoundBuffer*> buffers;
    for (int v = 0; v < kVoices; ++v) {
        const int channels = v % 2 ? 2 : 1;
        const DWORD rate = v % 3 ? 22050 : 44100;
        const std::vector<std::int16_t> samples = noise(static_cast<std::size_t>(rate) * channels, 17u + v);
        WAVEFORMATEX format{WAVE_FORMAT_PCM,
                            static_cast<WORD>(channels),
                            rate,
                            rate * channels * 2,
                            static_cast<WORD>(channels * 2),
                            16,
                            0};
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, static_cast<DWORD>(samples.size() * 2), 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        sound->CreateSoundBuffer(&desc, &buffer, nullptr);
        void* data = nullptr;
        DWORD bytes = 0;
        buffer->Lock(0, desc.dwBufferBytes, &data, &bytes, nullptr, nullptr, 0);
        std::memcpy(data, samples.data(), bytes);
        buffer->Unlock(data, bytes, nullptr, 0);
        buffer->SetFrequency(rate + 37 * v);  // every voice off its own rate
        buffer->SetVolume(-100 * v);
        buffer->SetPan(300 * v - 4800);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(buffer);
    }
    platform::dsound::MemoryOutput* output = memory.last();
    PlainSum plain;
    bench::run_side_by_side(
        state, [&] { benchmark::DoNotOptimize(output->pull(kRate)); }, plain);
    // One iteration mixes one second of audio.
    state.counters["cpu_share_percent"] = state.counters["baseline_us"] * state.counters["ratio"] / 1e4;
    for (IDirectSoundBuffer* buffer : buffers)
        buffer->Release();
    sound->Release();
}

BENCHMARK(BM_MixResampledVoices)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_BASELINE(BM_MixResampledVoices, "a plain sum of 32 voices at the output rate");

}  // namespace
