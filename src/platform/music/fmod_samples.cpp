// FSOUND samples and the numbered channels that play them, over the music layer's engine.
#include "platform/music/detail/engine.h"
#include "platform/music/detail/file_bytes.h"
#include "platform/music/fmod.h"

#include <algorithm>
#include <map>
#include <mutex>

// A sample owns its raw frames in the format that bits and channels describe. Lock hands out
// pointers straight into bytes, and PlaySound copies frames out of it.
struct FSOUND_SAMPLE {
    std::vector<std::uint8_t> bytes;
    int channels = 2;
    int bits = 16;
    int frequency = 44100;
    unsigned int mode = FSOUND_16BITS | FSOUND_STEREO;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;  // the last frame played, inclusive

    // Bytes per frame are 4 for 16-bit stereo and 1 for 8-bit mono. length truncates, so 4001
    // bytes of 16-bit stereo count 1000 frames.
    std::size_t frame_bytes() const { return static_cast<std::size_t>(channels) * (bits / 8); }
    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes.size() / frame_bytes()); }
};

namespace {

using platform::music::Channel;
using platform::music::Engine;

// Channel numbers to the engine's handles; the music runs on one thread, the guard only keeps
// the table whole.
std::mutex the_channels_mutex;
// Maps FSOUND channel numbers to engine handles. Any number, FSOUND_FREE included, is used as a
// key exactly as given.
std::map<int, std::uint32_t> the_channels;

std::uint32_t handle_of(int channel)
{
    std::lock_guard<std::mutex> guard(the_channels_mutex);
    const auto it = the_channels.find(channel);
    return it == the_channels.end() ? 0 : it->second;
}

template <class Change>
signed char change_channel(int channel, Change change)
{
    const std::uint32_t handle = handle_of(channel);
    // handle_of releases the table mutex before the engine's locks are taken, so the two are never
    // held together. Handle 0 means no channel, since the engine never hands it out.
    return handle && Engine::instance().with(handle, change) ? 1 : 0;
}

unsigned int mode_of(int channels, int bits)
{
    return (bits == 8 ? FSOUND_8BITS : FSOUND_16BITS) | (channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
}

}  // namespace

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* name, unsigned int, int)
{
    std::vector<std::uint8_t> file;
    if (!name || !platform::music::read_whole(name, &file, std::int64_t(256) << 20))
        return nullptr;
    platform::music::Pcm pcm;
    if (!platform::music::decode_stream(file.data(), file.size(), &pcm) || pcm.bytes.empty())
        return nullptr;
    auto* sample = new FSOUND_SAMPLE;
    sample->bytes = std::move(pcm.bytes);
    sample->channels = pcm.channels;
    sample->frequency = pcm.rate;
    sample->mode = mode_of(pcm.channels, 16);
    // The loop end is the last frame and the mode carries no loop flag, so channels play a loaded
    // sample once unless FSOUND_SetLoopMode turns looping on.
    sample->loop_end = sample->length() - 1;
    return sample;
}

FSOUND_SAMPLE* FSOUND_Sample_Alloc(int, int length, unsigned int mode, int frequency, int, int, int)
{
    // length counts frames and may not exceed kMaxFrames (43200000 frames).
    if (length <= 0 || static_cast<std::uint64_t>(length) > platform::music::kMaxFrames || frequency <= 0)
        return nullptr;
    auto* sample = new FSOUND_SAMPLE;
    sample->channels = (mode & FSOUND_MONO) ? 1 : 2;
    sample->bits = (mode & FSOUND_8BITS) ? 8 : 16;
    sample->frequency = frequency;
    // Of the caller's mode, only FSOUND_LOOP_NORMAL is kept beside the format bits; mono and 8-bit
    // apply only when their flags are set.
    sample->mode = mode_of(sample->channels, sample->bits) | (mode & FSOUND_LOOP_NORMAL);
    // Silence is 128 for unsigned 8-bit and 0 for 16-bit. Example: 1000 frames of 16-bit stereo
    // take 4000 zero bytes.
    sample->bytes.assign(static_cast<std::size_t>(length) * sample->frame_bytes(), sample->bits == 8 ? 128 : 0);
    sample->loop_end = static_cast<std::uint32_t>(length) - 1;
    return sample;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) { delete sample; }

signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                               unsigned int* len1, unsigned int* len2)
{
    // offset and length are bytes, summed in 64 bits so that large ints cannot wrap. On a
    // 4000-byte sample, offset 3000 with length 1000 passes and length 1001 fails.
    if (!sample || !ptr1 || !len1 || offset < 0 || length <= 0 ||
        static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > sample->bytes.size())
        return 0;
    *ptr1 = sample->bytes.data() + offset;
    *len1 = static_cast<unsigned int>(length);
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return 1;
}

signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void*, void*, unsigned int, unsigned int)
{
    // Writes went straight into the sample's bytes, so unlocking has nothing to copy; they reach a
    // channel only at its next FSOUND_PlaySound.
    return sample ? 1 : 0;
}

signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int start, int end)
{
    // Points are frames and end is inclusive: for 1000 frames, 0..999 passes and an end of 1000
    // fails. New points take effect at the next FSOUND_PlaySound.
    if (!sample || start < 0 || start > end || static_cast<std::uint32_t>(end) >= sample->length())
        return 0;
    sample->loop_start = static_cast<std::uint32_t>(start);
    sample->loop_end = static_cast<std::uint32_t>(end);
    return 1;
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample) { return sample ? sample->length() : 0; }

signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority)
{
    if (!sample)
        return 0;
    if (frequency)
        *frequency = sample->frequency;
    if (volume)
        *volume = 255;
    if (pan)
        *pan = 128;
    if (priority)
        *priority = 0;
    return 1;
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample) { return sample ? sample->mode : 0; }

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (!sample || sample->bytes.empty())
        return -1;
    // Whatever this channel number played is removed first, so the number never maps to two engine
    // channels.
    FSOUND_StopSound(channel);
    Engine& engine = Engine::instance();
    engine.open();
    platform::music::Pcm pcm;
    pcm.channels = sample->channels;
    pcm.rate = sample->frequency;
    // Only frames up to the loop end are copied, (loop_end + 1) * frame_bytes bytes; a loop end of
    // 999 in 16-bit stereo gives 4000 bytes. Frames after the loop end never reach the mixer.
    pcm.bytes.assign(sample->bytes.begin(), sample->bytes.begin() + static_cast<std::ptrdiff_t>((sample->loop_end + 1) *
                                                                                                sample->frame_bytes()));
    const std::uint32_t handle = engine.add(std::move(pcm), platform::music::Group::music);
    if (!handle)
        return -1;
    const int bits = sample->bits;
    const std::uint32_t loop_start = sample->loop_start;
    const bool looping = (sample->mode & FSOUND_LOOP_NORMAL) != 0;
    // The engine's channel starts stopped. Bits, loop start and looping are set, and playback
    // starts, in one pass under its locks.
    engine.with(handle, [&](Channel& played) {
        played.voice.bits = bits;
        played.voice.loop_start = loop_start;
        played.voice.looping = looping;
        played.voice.playing = true;
    });
    std::lock_guard<std::mutex> guard(the_channels_mutex);
    the_channels[channel] = handle;
    return channel;
}

signed char FSOUND_StopSound(int channel)
{
    std::uint32_t handle = 0;
    {
        std::lock_guard<std::mutex> guard(the_channels_mutex);
        const auto it = the_channels.find(channel);
        if (it == the_channels.end())
            return 0;
        handle = it->second;
        // The mapping is erased before the engine channel is removed, and the engine is called
        // only after the table mutex is released.
        the_channels.erase(it);
    }
    return Engine::instance().remove(handle) ? 1 : 0;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    return change_channel(channel, [volume](Channel& played) {
        // The volume is clamped to 0..100: 150 plays at full volume and 40 at 0.4 times the group
        // volume.
        played.volume = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
        Engine::instance().apply_gain(played);
    });
}

signed char FSOUND_SetPaused(int channel, signed char paused)
{
    return change_channel(channel, [paused](Channel& played) { played.set_paused(paused != 0); });
}

signed char FSOUND_SetLoopMode(int channel, unsigned int mode)
{
    return change_channel(channel, [mode](Channel& played) { played.voice.looping = mode == FSOUND_LOOP_NORMAL; });
}

signed char FSOUND_IsPlaying(int channel)
{
    bool playing = false;
    change_channel(channel, [&](Channel& played) { playing = played.voice.playing; });
    return playing ? 1 : 0;
}
