/*
 * Turns the voices into 16-bit stereo for the output. The constructor hands the output a pull
 * callback that calls mix, which zeroes a float accumulator, passes each playing voice to
 * mix_voice and then rounds the scaled sum into the output buffer. mix_voice chooses SampleFrames
 * or StreamFrames for a voice, and one mix_frames loop resamples, loops and pans both kinds.
 * Voices are registered with add and remove under Mixer::Lock; the master level is one atomic
 * value shared by every mixer.
 */
#include "platform/dsound/mixer.h"

#include "platform/dsound/dsound.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::dsound {

namespace {

// Atomic because set_master_level can run on any thread while mix reads the level on the audio
// thread, and the mixer's lock does not guard it.
std::atomic<std::uint16_t> the_master_level{65535};

// `index` counts samples, not frames. 8-bit samples are unsigned around 128 and are scaled by 256
// to share the 16-bit range: byte 0 gives -32768 and byte 255 gives 32512. 16-bit samples are read
// little-endian, byte by byte.
inline float sample_at(const std::uint8_t* bytes, int bits, std::size_t index)
{
    if (bits == 8)
        return static_cast<float>((static_cast<int>(bytes[index]) - 128) * 256);
    const std::uint8_t* p = bytes + index * 2;
    return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
}

// Hundredths of a decibel to linear amplitude: 0 gives 1.0 and -600 gives 10^-0.3, about 0.501. At
// or below -10000 the result is exactly 0.
inline float attenuation(long hundredths_db)
{
    if (hundredths_db <= DSBVOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
}

}  // namespace

void set_master_level(std::uint16_t level) { the_master_level.store(level); }
std::uint16_t master_level() { return the_master_level.load(); }

// A stream's length is capped to 32 bits. For samples, any trailing partial frame is dropped: 1001
// bytes of 16-bit stereo make 250 frames. Missing samples or an unsupported width give 0.
std::uint32_t Voice::frame_count() const
{
    if (stream)
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(stream->length(), UINT32_MAX));
    if (!samples || channels <= 0 || (bits != 8 && bits != 16))
        return 0;
    return static_cast<std::uint32_t>(samples->size() / (static_cast<std::size_t>(channels) * (bits / 8)));
}

// Pan only lowers the opposite side: pan +1000 keeps the right channel at the full gain and sets
// the left to gain times 10^-0.5, about 0.316.
void voice_gains(long volume, long pan, float* left, float* right)
{
    const float gain = attenuation(volume);
    *left = gain * (pan > 0 ? attenuation(-pan) : 1.0f);
    *right = gain * (pan < 0 ? attenuation(pan) : 1.0f);
}

namespace {

// A voice's frames as the mixing loop reads them: `at` gives a frame's two channels (a mono
// frame twice), false past the end; `end` is the frame count, exact once `at` found the end.
class SampleFrames {
public:
    explicit SampleFrames(const Voice& voice)
        : bytes_(voice.samples->data()), bits_(voice.bits), stereo_(voice.channels == 2), count_(voice.frame_count())
    {}
    bool at(std::uint64_t index, float* first, float* second) const
    {
        if (index >= count_)
            return false;
        if (stereo_) {
            *first = sample_at(bytes_, bits_, static_cast<std::size_t>(index) * 2);
            *second = sample_at(bytes_, bits_, static_cast<std::size_t>(index) * 2 + 1);
        } else {
            *first = *second = sample_at(bytes_, bits_, static_cast<std::size_t>(index));
        }
        return true;
    }
    bool has(std::uint64_t index) const { return index < count_; }
    std::uint64_t end() const { return count_; }

private:
    const std::uint8_t* bytes_;
    int bits_;
    bool stereo_;
    std::uint32_t count_;
};

class StreamFrames {
public:
    explicit StreamFrames(FrameStream& stream) : stream_(stream), stereo_(stream.channels() == 2) {}
    bool at(std::uint64_t index, float* first, float* second)
    {
        std::int16_t samples[2];
        if (!stream_.frame(index, samples))
            return false;
        *first = static_cast<float>(samples[0]);
        *second = static_cast<float>(samples[stereo_ ? 1 : 0]);
        return true;
    }
    bool has(std::uint64_t index)
    {
        std::int16_t samples[2];
        return stream_.frame(index, samples);
    }
    std::uint64_t end() const { return stream_.length(); }

private:
    FrameStream& stream_;
    bool stereo_;
};

// One loop for both kinds of voice, so that a streamed song sounds as the same song decoded whole.
template <class Frames>
void mix_frames(Voice& voice, Frames& frames, float* accumulator, int count, int output_rate)
{
    // Source frames advanced per output frame, in 32.32 fixed point: 22050 Hz at a 44100 output
    // rate gives 0x80000000, half a frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(voice.frequency) << 32) /
                               static_cast<std::uint64_t>(output_rate);
    // A loop start past the end loops the whole voice.
    const auto loop_start = [&voice](std::uint64_t end) -> std::uint64_t {
        return voice.loop_start < end ? voice.loop_start : 0;
    };
    const float left = voice.left, right = voice.right;
    std::uint64_t position = voice.position;
    constexpr float kFraction = 1.0f / 4294967296.0f;

    for (int f = 0; f < count; ++f) {
        float a0, a1, b0, b1;
        std::uint64_t index = position >> 32;
        if (!frames.at(index, &a0, &a1)) {
            const std::uint64_t end = frames.end();
            if (!voice.looping || end == 0) {
                voice.playing = false;
                position = 0;
                break;
            }
            // Folds an overshoot past the end back into the loop and keeps the fraction: with end
            // 100, loop start 20 and position 103.5, the result is 20 + 3.5 % 80 = 23.5.
            const std::uint64_t end_position = end << 32, loop_from = loop_start(end) << 32;
            position = loop_from + (position - end_position) % (end_position - loop_from);
            index = position >> 32;
            if (!frames.at(index, &a0, &a1)) {
                voice.playing = false;  // a stream that cannot go back to its loop
                position = 0;
                break;
            }
        }
        // The frame to interpolate toward. A looping voice's last frame blends into its loop
        // start; otherwise the frame repeats.
        if (!frames.at(index + 1, &b0, &b1) && !(voice.looping && frames.at(loop_start(frames.end()), &b0, &b1))) {
            b0 = a0;
            b1 = a1;
        }
        const float t = static_cast<float>(position & 0xFFFFFFFFu) * kFraction;
        accumulator[2 * f] += (a0 + (b0 - a0) * t) * left;
        accumulator[2 * f + 1] += (a1 + (b1 - a1) * t) * right;
        position += step;
        // Checked after advancing, so a non-looping voice stops as soon as its next position holds
        // no frame.
        if (!voice.looping && !frames.has(position >> 32)) {
            voice.playing = false;  // a finished voice starts again from its beginning
            position = 0;
            break;
        }
    }
    voice.position = position;
}

}  // namespace

// A playing voice with an empty stream or no frames is marked stopped, so mix skips it from then
// on.
void mix_voice(Voice& voice, float* accumulator, int frames, int output_rate)
{
    if (voice.playing && voice.stream && !voice.stream->empty()) {
        StreamFrames source(*voice.stream);
        mix_frames(voice, source, accumulator, frames, output_rate);
    } else if (voice.playing && !voice.stream && voice.frame_count() > 0) {
        SampleFrames source(voice);
        mix_frames(voice, source, accumulator, frames, output_rate);
    } else {
        voice.playing = false;
    }
}

// When the given output is null or fails to open, a null output is opened with the same
// parameters. device_open_ stays false in that case, and mix is still pulled.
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

// Removes every copy of the pointer, so a voice added twice is still fully removed.
void Mixer::remove(Voice* voice) { voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end()); }

void Mixer::mix(std::int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    // Reset to zero on each pull; assign reuses the vector's capacity.
    accumulator_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
    for (Voice* voice : voices_)
        if (voice->playing)
            mix_voice(*voice, accumulator_.data(), frames, kRate);
    const float gain = static_cast<float>(master_level()) / 65535.0f;
    for (std::size_t i = 0; i < accumulator_.size(); ++i) {
        // The sum of several voices can exceed the 16-bit range, so the value is rounded and then
        // clamped.
        const float value = std::nearbyint(accumulator_[i] * gain);
        out[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
    }
}

}  // namespace platform::dsound
