#include "platform/dsound/mixer.h"

#include "platform/dsound/dsound.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::dsound {

namespace {

std::atomic<std::uint16_t> the_master_level{65535};

inline float sample_at(const std::uint8_t* bytes, int bits, std::size_t index)
{
    if (bits == 8)
        return static_cast<float>((static_cast<int>(bytes[index]) - 128) * 256);
    const std::uint8_t* p = bytes + index * 2;
    return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
}

inline float attenuation(long hundredths_db)
{
    if (hundredths_db <= DSBVOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
}

}  // namespace

void set_master_level(std::uint16_t level) { the_master_level.store(level); }
std::uint16_t master_level() { return the_master_level.load(); }

std::uint32_t Voice::frame_count() const
{
    if (!samples || channels <= 0 || (bits != 8 && bits != 16))
        return 0;
    return static_cast<std::uint32_t>(samples->size() / (static_cast<std::size_t>(channels) * (bits / 8)));
}

void voice_gains(long volume, long pan, float* left, float* right)
{
    const float gain = attenuation(volume);
    *left = gain * (pan > 0 ? attenuation(-pan) : 1.0f);
    *right = gain * (pan < 0 ? attenuation(pan) : 1.0f);
}

void mix_voice(Voice& voice, float* accumulator, int frames, int output_rate)
{
    const std::uint32_t count = voice.frame_count();
    if (!voice.playing || count == 0) {
        voice.playing = false;
        return;
    }
    const std::uint8_t* bytes = voice.samples->data();
    const int channels = voice.channels;
    const int bits = voice.bits;
    const std::uint64_t step = (static_cast<std::uint64_t>(voice.frequency) << 32) /
                               static_cast<std::uint64_t>(output_rate);
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    // A loop start past the end loops the whole voice.
    const std::uint32_t loop_start = voice.loop_start < count ? voice.loop_start : 0;
    const std::uint64_t loop_from = static_cast<std::uint64_t>(loop_start) << 32;
    const float left = voice.left, right = voice.right;
    std::uint64_t position = voice.position;
    constexpr float kFraction = 1.0f / 4294967296.0f;

    for (int f = 0; f < frames; ++f) {
        if (position >= end) {
            if (!voice.looping) {
                voice.playing = false;
                position = 0;
                break;
            }
            position = loop_from + (position - end) % (end - loop_from);
        }
        const std::size_t index = static_cast<std::size_t>(position >> 32);
        const float t = static_cast<float>(position & 0xFFFFFFFFu) * kFraction;
        std::size_t next = index + 1;
        if (next >= count)
            next = voice.looping ? loop_start : index;
        float l, r;
        if (channels == 1) {
            const float a = sample_at(bytes, bits, index), b = sample_at(bytes, bits, next);
            l = r = a + (b - a) * t;
        } else {
            const float a0 = sample_at(bytes, bits, index * 2), b0 = sample_at(bytes, bits, next * 2);
            const float a1 = sample_at(bytes, bits, index * 2 + 1), b1 = sample_at(bytes, bits, next * 2 + 1);
            l = a0 + (b0 - a0) * t;
            r = a1 + (b1 - a1) * t;
        }
        accumulator[2 * f] += l * left;
        accumulator[2 * f + 1] += r * right;
        position += step;
        if (position >= end && !voice.looping) {
            voice.playing = false;  // a finished voice starts again from its beginning
            position = 0;
            break;
        }
    }
    voice.position = position;
}

Mixer::Mixer(std::unique_ptr<AudioOutput> output) : output_(std::move(output))
{
    const auto pull = [this](std::int16_t* out, int frames) { mix(out, frames); };
    device_open_ = output_ && output_->open(kRate, kChannels, kFrames, pull);
    if (!device_open_) {
        output_ = std::make_unique<NullOutput>();
        output_->open(kRate, kChannels, kFrames, pull);
    }
}

Mixer::~Mixer() { output_->close(); }

void Mixer::add(Voice* voice) { voices_.push_back(voice); }

void Mixer::remove(Voice* voice) { voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end()); }

void Mixer::mix(std::int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
    for (Voice* voice : voices_)
        if (voice->playing)
            mix_voice(*voice, accumulator_.data(), frames, kRate);
    const float gain = static_cast<float>(master_level()) / 65535.0f;
    for (std::size_t i = 0; i < accumulator_.size(); ++i) {
        const float value = std::nearbyint(accumulator_[i] * gain);
        out[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
    }
}

}  // namespace platform::dsound
