/*
 * Drives the BASS-style calls against an in-memory output. Streams are made from WAV bytes and
 * modules from a ProTracker song, and each test pulls interleaved stereo frames from music.output,
 * usually reading only the left channel. The assertions trace exact sample values through volumes,
 * play states, looping and byte positions. They also check the code each failing call leaves in
 * BASS_ErrorGetCode.
 */
#include "kit/sound/sound_files.h"
#include "platform/music/module_file.h"
#include "platform/music/music_fixture.h"

#include <gtest/gtest.h>

namespace {

using music_test::left;
using music_test::module_of;
using music_test::peak;

// Returns count samples: step, 2×step, up to count×step, so ramp(4) is 100, 200, 300, 400.
// Starting at 1 keeps every sample nonzero for a positive step, so a pulled zero means silence.
std::vector<std::int16_t> ramp(int count, int step = 100)
{
    std::vector<std::int16_t> samples;
    for (int i = 1; i <= count; ++i)
        samples.push_back(static_cast<std::int16_t>(i * step));
    return samples;
}

class BassCalls : public ::testing::Test {
protected:
    music_test::MemoryMusic music;
};

TEST_F(BassCalls, AStreamMixesItsSamplesScaledByItsVolumeAndTheGlobalOne)
{
    const HSTREAM stream = music.stream_of(sound_test::wav(ramp(100)));
    ASSERT_NE(stream, 0u);
    // Before play, two frames of two channels each come out as four zeros.
    EXPECT_EQ(music.output->pull(2), std::vector<std::int16_t>(4, 0)) << "made stopped";
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(left(music.output->pull(3)), (std::vector<std::int16_t>{100, 200, 300}));

    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, -1, 50, -101));
    // Volume 50 halves the next samples: 400 and 500 become 200 and 250.
    EXPECT_EQ(left(music.output->pull(2)), (std::vector<std::int16_t>{200, 250}));
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 40));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 40u);
    EXPECT_EQ(left(music.output->pull(1)), (std::vector<std::int16_t>{120}));  // 600 x 0.5 x 0.4
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 0));
    // 700 × 0.5 × 0.4 = 140, so the zero music volume leaves the stream alone.
    EXPECT_EQ(left(music.output->pull(1)), (std::vector<std::int16_t>{140})) << "the music volume is the modules'";
    ASSERT_TRUE(BASS_SetGlobalVolumes(100, 0, 100));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 100u);
    // Both global volumes are back at 100, and 800 × 0.5 = 400.
    EXPECT_EQ(left(music.output->pull(1)), (std::vector<std::int16_t>{400}));
}

TEST_F(BassCalls, PlayPauseResumeAndStopStates)
{
    const HSTREAM stream = music.stream_of(sound_test::wav(ramp(100)));
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_FALSE(BASS_ChannelPause(stream)) << "only a playing channel pauses";
    BASS_ChannelPlay(stream, TRUE);
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    // These four frames consume 100 to 400, so the resume gives the fifth sample.
    music.output->pull(4);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(peak(music.output->pull(8)), 0);
    BASS_ChannelPlay(stream, FALSE);
    EXPECT_EQ(left(music.output->pull(1)), (std::vector<std::int16_t>{500})) << "goes on where it paused";
    BASS_ChannelStop(stream);
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    BASS_ChannelPlay(stream, TRUE);
    EXPECT_EQ(left(music.output->pull(1)), (std::vector<std::int16_t>{100})) << "a restart plays from the start";
    EXPECT_EQ(BASS_ChannelIsActive(0xDEAD), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
}

TEST_F(BassCalls, AStreamEndsOrLoopsByItsFlag)
{
    const HSTREAM stream = music.stream_of(sound_test::wav(ramp(4)));
    ASSERT_NE(stream, 0u);
    BASS_ChannelPlay(stream, TRUE);
    // Four samples play, then silence, and the channel reports stopped.
    EXPECT_EQ(left(music.output->pull(6)), (std::vector<std::int16_t>{100, 200, 300, 400, 0, 0}));
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_STOPPED));

    ASSERT_TRUE(BASS_ChannelSetFlags(stream, BASS_SAMPLE_LOOP));
    BASS_ChannelPlay(stream, TRUE);
    EXPECT_EQ(left(music.output->pull(10)),
              (std::vector<std::int16_t>{100, 200, 300, 400, 100, 200, 300, 400, 100, 200}));
    EXPECT_EQ(BASS_ChannelIsActive(stream), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
}

TEST_F(BassCalls, AStreamPositionCountsDecodedBytes)
{
    const HSTREAM mono = music.stream_of(sound_test::wav(ramp(100)));
    const HSTREAM stereo = music.stream_of(sound_test::wav(ramp(100), 2));
    ASSERT_TRUE(mono && stereo);
    ASSERT_TRUE(BASS_ChannelSetPosition(mono, 10));  // frame 5 of 2-byte frames
    EXPECT_EQ(BASS_ChannelGetPosition(mono), 10u);
    BASS_ChannelPlay(mono, FALSE);
    // Sample index 5 is 600, and two 2-byte frames move the position from 10 to 14.
    EXPECT_EQ(left(music.output->pull(2)), (std::vector<std::int16_t>{600, 700}));
    EXPECT_EQ(BASS_ChannelGetPosition(mono), 14u);

    ASSERT_TRUE(BASS_ChannelSetPosition(stereo, 8));  // frame 2 of 4-byte frames
    EXPECT_EQ(BASS_ChannelGetPosition(stereo), 8u);
    EXPECT_FALSE(BASS_ChannelSetPosition(stereo, 200)) << "past the end";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_ChannelGetPosition(0xDEAD), static_cast<QWORD>(-1));
}

TEST_F(BassCalls, AModuleRendersAndTakesOrderPositions)
{
    const HMUSIC module = module_of(music_test::protracker_module());
    ASSERT_NE(module, 0u);
    BASS_ChannelPlay(module, TRUE);
    EXPECT_GT(peak(music.output->pull(2048)), 1000);

    // The order position has its high bit set. Casting through int32 and int64 sign-extends it
    // across the 64-bit QWORD.
    const QWORD order1 = static_cast<QWORD>(static_cast<std::int64_t>(static_cast<std::int32_t>(0x80000001u)));
    ASSERT_TRUE(BASS_ChannelSetPosition(module, order1));
    // The expected byte position is 0.48 × 44100 = 21168 frames times 4 bytes, or 84672.
    EXPECT_EQ(BASS_ChannelGetPosition(module), static_cast<QWORD>(0.48 * 44100) * 4);
    EXPECT_FALSE(BASS_ChannelSetPosition(module, 0x80000005u)) << "the song has two orders";

    // Amplify 0 silences the module, and 101 is refused.
    ASSERT_TRUE(BASS_MusicSetAttribute(module, BASS_MUSIC_ATTRIB_AMPLIFY, 0));
    EXPECT_EQ(peak(music.output->pull(512)), 0);
    EXPECT_FALSE(BASS_MusicSetAttribute(module, BASS_MUSIC_ATTRIB_AMPLIFY, 101));
}

TEST_F(BassCalls, StreamsAndModulesAreFreedByTheirOwnCall)
{
    const HSTREAM stream = music.stream_of(sound_test::wav(ramp(10)));
    const HMUSIC module = module_of(music_test::protracker_module());
    ASSERT_TRUE(stream && module);
    // Each free call accepts only its own kind of handle.
    EXPECT_FALSE(BASS_MusicFree(stream));
    EXPECT_FALSE(BASS_StreamFree(module));
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_TRUE(BASS_MusicFree(module));
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(BassCalls, NothingLoadsOutsideInitAndFree)
{
    const HSTREAM stream = music.stream_of(sound_test::wav(ramp(10)));
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE)) << "freed with the output";
    // After BASS_Free, making a new stream fails with BASS_ERROR_INIT.
    EXPECT_EQ(music.stream_of(sound_test::wav(ramp(10))), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(BassCalls, DataThatIsNoSongIsRefusedWithFormatError)
{
    const std::string noise = "RIFF\x04\x00\x00\x00WAVEjunk";
    EXPECT_EQ(music.stream_of(noise), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
    // A valid WAV is not taken as a module either.
    EXPECT_EQ(module_of(sound_test::wav(ramp(10))), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
}

}  // namespace
