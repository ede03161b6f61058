#pragma once
// The software mixer: sums every playing voice into 16-bit stereo at the output rate. Each voice
// reads shared PCM samples at its own position and rate (linear interpolation) and applies its
// volume and pan; the process-level gain applies to the sum. A voice that streams reads its frames
// from its stream instead, decoded as they are mixed. Resampling, volume and pan are done here and
// nowhere else.
//
// Voice state is read by the output's pull (the SDL audio thread) and written by the buffers'
// calls: every access holds the output's lock, taken through Mixer::Lock.
#include "platform/dsound/audio_output.h"
#include "platform/dsound/frame_stream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::dsound {

// Immutable once shared: a new lock of a buffer gives the buffer new samples.
typedef std::shared_ptr<const std::vector<std::uint8_t>> Samples;

struct Voice {
    Samples samples;
    std::unique_ptr<FrameStream> stream;  // in place of the samples: 16-bit frames decoded on demand
    int channels = 1;
    int bits = 16;
    std::uint32_t frequency = 44100;
    std::uint64_t position = 0;  // frames, 32.32 fixed point
    float left = 1.0f;           // gains from volume and pan
    float right = 1.0f;
    bool playing = false;
    bool looping = false;
    std::uint32_t loop_start = 0;  // frame a looping voice wraps to from its end

    std::uint32_t frame_count() const;
};

// Gains of a volume and pan in hundredths of a decibel (-10000: silent).
void voice_gains(long volume, long pan, float* left, float* right);

class Mixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kFrames = 1024;

    // Opens the output; one that cannot open is replaced by a null output.
    explicit Mixer(std::unique_ptr<AudioOutput> output);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Guard of every voice's state.
    class Lock {
    public:
        explicit Lock(Mixer& mixer) : output_(*mixer.output_) { output_.lock(); }
        ~Lock() { output_.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AudioOutput& output_;
    };

    // Under the lock.
    void add(Voice* voice);
    void remove(Voice* voice);

    // Mixes `frames` frames of all playing voices into `out` (interleaved stereo); called by the
    // output under its lock.
    void mix(std::int16_t* out, int frames);

    AudioOutput& output() { return *output_; }
    bool device_open() const { return device_open_; }

private:
    std::unique_ptr<AudioOutput> output_;
    std::vector<Voice*> voices_;
    std::vector<float> accumulator_;
    bool device_open_ = false;
};

// Adds one voice's next `frames` frames into `accumulator` (interleaved stereo) and advances it;
// a non-looping voice stops at its end, a looping one goes on from its loop start. A streamed
// voice sounds exactly as the same frames decoded whole would.
void mix_voice(Voice& voice, float* accumulator, int frames, int output_rate);

}  // namespace platform::dsound
