// Songs stream while they play and sound exactly as the same songs decoded whole and played from
// memory: to their end, looped, and from positions set while they play. The songs are longer
// than the decoding window, and the device pulls pieces whose edges do not meet the window's.
#include "kit/sound/sound_files.h"
#include "platform/music/decoders.h"
#include "platform/music/fmod.h"
#include "platform/music/module_file.h"
#include "platform/music/music_fixture.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using platform::music::Pcm;

// The decoding window in frames. The songs are longer than it, and positions near 2 * kWindow set
// the stream near a window's edge.
constexpr std::size_t kWindow = platform::dsound::FrameStream::kWindowFrames;

// A square wave of ±0.45 that changes sign every `half` samples: with half 2 it goes -, -, +, +,
// -, -.
std::vector<float> square(std::size_t count, std::size_t half)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = (i / half) % 2 ? 0.45f : -0.45f;
    return samples;
}

std::string tone_mp3()
{
    // An unreadable file yields an empty string, which the decoders refuse.
    std::ifstream in(std::string(PETALINES_TEST_DATA) + "/music/tone_440hz.mp3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Song {
    const char* what;
    std::string file;
};

std::vector<Song> songs()
{
    // Three windows and 321 frames of stereo, so the song ends part of the way into a fourth
    // window.
    std::vector<std::int16_t> stereo(2 * (3 * kWindow + 321));
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<std::int16_t>((i * 7919) % 40000 - 20000);
    std::string eight_bits;
    // 2 * kWindow + 99 bytes of 8-bit mono at 22050 Hz, a song whose rate differs from the
    // output's.
    for (std::size_t i = 0; i < 2 * kWindow + 99; ++i)
        eight_bits.push_back(static_cast<char>(i * 37 % 256));
    using sound_test::chunk;
    return {
        {"wave, stereo", sound_test::wav(stereo, 2)},
        {"wave, 8 bits at 22050 Hz",
         sound_test::riff(chunk("fmt ", sound_test::fmt_body(1, 1, 22050, 8)) + chunk("data", eight_bits))},
        {"Ogg Vorbis", sound_test::ogg(square(3 * 44100, 50), 44100)},
        {"Ogg Vorbis at 16000 Hz", sound_test::ogg(square(3 * kWindow, 13), 16000)},
        {"MPEG audio", tone_mp3()},
    };
}

using music_test::decoded;

std::size_t frames_of(const Pcm& pcm) { return pcm.bytes.size() / 2 / static_cast<std::size_t>(pcm.channels); }

// Where two outputs first differ, or -1.
long first_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    // Outputs of different lengths differ at the end of the shorter one, even when all the values
    // up to there match.
    if (a.size() != b.size())
        return static_cast<long>(std::min(a.size(), b.size()));
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    return at.first == a.end() ? -1 : static_cast<long>(at.first - a.begin());
}

class MusicStreaming : public ::testing::Test {
protected:
    // The song decoded whole and played from memory, as an FSOUND sample on channel 1.
    std::vector<std::int16_t> played_whole(const std::string& file, bool loop, std::size_t frames)
    {
        const Pcm pcm = decoded(file);
        const unsigned int mode = FSOUND_16BITS | (pcm.channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
        // The length is in frames, while the lock asks for all of the decoded bytes.
        FSOUND_SAMPLE* sample = FSOUND_Sample_Alloc(FSOUND_FREE, static_cast<int>(frames_of(pcm)), mode, pcm.rate, 255,
                                                    128, 0);
        void* bytes = nullptr;
        unsigned int size = 0;
        // An empty result fails any comparison with a nonempty output.
        if (!sample ||
            !FSOUND_Sample_Lock(sample, 0, static_cast<int>(pcm.bytes.size()), &bytes, nullptr, &size, nullptr))
            return {};
        std::memcpy(bytes, pcm.bytes.data(), size);
        FSOUND_Sample_Unlock(sample, bytes, nullptr, size, 0);
        FSOUND_PlaySound(1, sample);
        FSOUND_SetLoopMode(1, loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        FSOUND_SetVolume(1, 100);
        // Pulled in pieces of the default 1000 frames from the output MemoryMusic opened.
        std::vector<std::int16_t> out = music.pull(frames);
        FSOUND_StopSound(1);
        FSOUND_Sample_Free(sample);
        return out;
    }

    std::vector<std::int16_t> streamed(const std::string& file, bool loop, std::size_t frames)
    {
        // The fixture keeps the file's bytes while the stream reads them.
        const HSTREAM stream = music.stream_of(file);
        if (!stream)
            return {};
        BASS_ChannelSetFlags(stream, loop ? BASS_SAMPLE_LOOP : 0);
        BASS_ChannelPlay(stream, TRUE);
        std::vector<std::int16_t> out = music.pull(frames);
        BASS_StreamFree(stream);
        return out;
    }

    music_test::MemoryMusic music;
};

TEST_F(MusicStreaming, EverySongStreamsAsItPlaysDecodedWholeToItsEndAndLooped)
{
    for (const Song& song : songs()) {
        const Pcm pcm = decoded(song.file);
        ASSERT_GT(frames_of(pcm), kWindow) << song.what;
        // In output frames: the song once and some silence; or the song two and a half times.
        const std::size_t once = frames_of(pcm) * 44100 / static_cast<std::size_t>(pcm.rate) + 2000;
        // Multiplied by 5/2 after the conversion to output frames, so two and a half passes of the
        // song.
        const std::size_t looped = frames_of(pcm) * 44100 / static_cast<std::size_t>(pcm.rate) * 5 / 2;
        const std::vector<std::int16_t> whole = played_whole(song.file, false, once);
        ASSERT_EQ(whole.size(), 2 * once) << song.what;
        // A whole play must be audible, or two silent outputs would compare as equal.
        ASSERT_GT(music_test::peak(whole), 1000) << song.what;
        EXPECT_EQ(first_difference(streamed(song.file, false, once), whole), -1) << song.what;
        EXPECT_EQ(first_difference(streamed(song.file, true, looped), played_whole(song.file, true, looped)), -1)
            << song.what << ", looped";
    }
}

TEST_F(MusicStreaming, APositionSetWhilePlayingGoesOnAsTheWholeSongFromThere)
{
    // The stereo wave and the 44100 Hz Ogg file, whose frames map one to one onto output frames.
    const Song songs_at_the_output_rate[] = {songs()[0], songs()[2]};
    for (const Song& song : songs_at_the_output_rate) {
        const Pcm pcm = decoded(song.file);
        const std::size_t frames = frames_of(pcm), channels = static_cast<std::size_t>(pcm.channels);
        // Interleaved stereo, as the mixer gives a song at its own rate at full volume.
        const auto whole_from = [&](std::size_t frame, std::size_t count) {
            std::vector<std::int16_t> out;
            for (std::size_t f = frame; f < frame + count; ++f)
                for (std::size_t c = 0; c < 2; ++c) {
                    std::int16_t value;
                    // For a mono song both output channels take its one value; c picks the channel
                    // only in stereo.
                    std::memcpy(&value, pcm.bytes.data() + 2 * (f * channels + (channels == 2 ? c : 0)), 2);
                    out.push_back(value);
                }
            return out;
        };
        const HSTREAM stream = music.stream_of(song.file);
        ASSERT_NE(stream, 0u) << song.what;
        BASS_ChannelPlay(stream, TRUE);
        // The stream plays past two windows before any position is set, so its decoding has moved
        // on from the start.
        music.pull(2 * kWindow + 10);
        // Positions behind the current one, near the end with room for the 2000 frames pulled, on
        // a window's edge and just past it, in the middle and at the start.
        const std::size_t positions[] = {100, frames - 3000, 2 * kWindow, 2 * kWindow + 5, frames / 2, 0};
        for (std::size_t position : positions) {
            // The position is in bytes: frame times channels times two bytes of each 16-bit
            // sample.
            ASSERT_TRUE(BASS_ChannelSetPosition(stream, position * channels * 2)) << song.what << " at " << position;
            // Pieces of 333 frames, whose edges do not meet the window's.
            EXPECT_EQ(first_difference(music.pull(2000, 333), whole_from(position, 2000)), -1)
                << song.what << " from " << position;
        }
        BASS_StreamFree(stream);
    }
}

TEST_F(MusicStreaming, AModulePlaysAsRenderedStraightThroughAndLoopsToTheSameSamples)
{
    const std::string file = music_test::protracker_module();
    // Dither off makes the reference render repeatable, so it can be compared sample for sample.
    const openmpt_module_initial_ctl ctls[] = {{"dither", "0"}, {nullptr, nullptr}};
    openmpt_module* reference = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                                   nullptr, nullptr, nullptr, ctls);
    ASSERT_NE(reference, nullptr);
    std::vector<std::int16_t> rendered(2 * 44100 * 3);
    // Up to three seconds are asked for; frames is what the song holds, about 0.96 s.
    const std::size_t frames = openmpt_module_read_interleaved_stereo(reference, 44100, 44100 * 3, rendered.data());
    openmpt_module_destroy(reference);
    rendered.resize(2 * frames);
    ASSERT_GT(music_test::peak(rendered), 1000);

    const HMUSIC module = music_test::module_of(file);
    ASSERT_NE(module, 0u);
    BASS_ChannelSetFlags(module, BASS_SAMPLE_LOOP);
    BASS_ChannelPlay(module, TRUE);
    // A second full pass and 500 frames more, so the looped copy of the song is compared in full.
    const std::vector<std::int16_t> played = music.pull(2 * frames + 500);
    EXPECT_EQ(first_difference(std::vector<std::int16_t>(played.begin(), played.begin() + 2 * frames), rendered), -1);
    EXPECT_EQ(
        first_difference(std::vector<std::int16_t>(played.begin() + 2 * frames, played.begin() + 4 * frames), rendered),
        -1)
        << "the second time through";
}

TEST_F(MusicStreaming, ASongLongerThanAnyWholeDecodingLoadsAndPlays)
{
    const HMUSIC module = music_test::module_of(music_test::protracker_long_module());
    ASSERT_NE(module, 0u);
    BASS_ChannelPlay(module, TRUE);
    EXPECT_GT(music_test::peak(music.pull(4096)), 1000);
    // The position is in bytes: twenty minutes of 44100 stereo frames of 4 bytes each.
    const QWORD twenty_minutes = 20ull * 60 * 44100 * 4;
    EXPECT_TRUE(BASS_ChannelSetPosition(module, twenty_minutes)) << "inside the song";
    // Sixty minutes lie past the end of the song of over 40 minutes, so the position is refused.
    EXPECT_FALSE(BASS_ChannelSetPosition(module, 3 * twenty_minutes)) << "past its end";
}

}  // namespace
