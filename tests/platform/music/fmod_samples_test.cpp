/*
 * Tests the FSOUND sample layer over an in-memory output. Samples are allocated, filled through
 * lock and unlock, given loop points and played on numbered channels, and the frames the output
 * gives back are compared with the values put in. Each test builds its samples through sample_of,
 * drives a channel by its number, pulls frames from memory.last() and frees the sample itself. A
 * wave file is also written to the temporary folder and loaded back to check its format and
 * frequency.
 */
#include "platform/music/fmod.h"
#include "platform/music/music_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using music_test::left;

class FModSamples : public ::testing::Test {
protected:
    // FSOUND_Close runs after each test body has freed its sample; memory and dir are destroyed
    // after it, since members are destroyed after the destructor body runs.
    ~FModSamples() override { FSOUND_Close(); }

    // A 16-bit mono sample at the output rate holding `values`.
    static FSOUND_SAMPLE* sample_of(const std::vector<std::int16_t>& values)
    {
        // The length is in frames, and a frame here is one 16-bit value, so the lock below asks
        // for twice as many bytes: six values give a length of 6 and a lock of 12 bytes.
        FSOUND_SAMPLE* sample = FSOUND_Sample_Alloc(FSOUND_FREE, static_cast<int>(values.size()),
                                                    FSOUND_16BITS | FSOUND_MONO, 44100, 255, 128, 0);
        void* bytes = nullptr;
        unsigned int size = 0;
        const int wanted = static_cast<int>(values.size() * 2);
        // On a null sample or a refused lock nothing is copied, and the sample comes back as it is
        // (null or unfilled).
        if (sample && FSOUND_Sample_Lock(sample, 0, wanted, &bytes, nullptr, &size, nullptr)) {
            std::memcpy(bytes, values.data(), size);
            FSOUND_Sample_Unlock(sample, bytes, nullptr, size, 0);
        }
        return sample;
    }

    platform::music::test::UseMemoryOutput memory;
    test_support::TempDir dir;
};

TEST_F(FModSamples, ALoopingChannelPlaysTheIntroOnceThenRepeatsTheLoop)
{
    FSOUND_SAMPLE* sample = sample_of({1000, 2000, 3000, 4000, 5000, 6000});
    ASSERT_NE(sample, nullptr);
    // Loop points are frame indices and the end is included: 2 and 5 loop the third to sixth
    // values, 3000 to 6000, as the expected pull shows.
    ASSERT_TRUE(FSOUND_Sample_SetLoopPoints(sample, 2, 5));
    // PlaySound answers with the channel it played on, here the one asked for.
    ASSERT_EQ(FSOUND_PlaySound(7, sample), 7);
    FSOUND_SetLoopMode(7, FSOUND_LOOP_NORMAL);
    FSOUND_SetVolume(7, 100);
    ASSERT_NE(memory.last(), nullptr);
    // pull gives interleaved stereo and left keeps every second value. Twelve frames are the
    // six-frame intro, one pass of the loop and two more frames, so the position stops before
    // 5000.
    EXPECT_EQ(left(memory.last()->pull(12)),
              (std::vector<std::int16_t>{1000, 2000, 3000, 4000, 5000, 6000, 3000, 4000, 5000, 6000, 3000, 4000}));
    EXPECT_TRUE(FSOUND_IsPlaying(7));

    // Pausing silences the channel and IsPlaying turns false, but the position is kept: after
    // resuming, the next frames are 5000 and 6000.
    FSOUND_SetPaused(7, 1);
    EXPECT_FALSE(FSOUND_IsPlaying(7));
    EXPECT_EQ(left(memory.last()->pull(2)), (std::vector<std::int16_t>{0, 0}));
    FSOUND_SetPaused(7, 0);
    EXPECT_EQ(left(memory.last()->pull(2)), (std::vector<std::int16_t>{5000, 6000}));

    // At volume 0 the output is silent but the channel still plays. StopSound is true for the
    // playing channel and false once it is stopped.
    FSOUND_SetVolume(7, 0);
    EXPECT_EQ(music_test::peak(memory.last()->pull(4)), 0);
    EXPECT_TRUE(FSOUND_StopSound(7));
    EXPECT_FALSE(FSOUND_IsPlaying(7));
    EXPECT_FALSE(FSOUND_StopSound(7));
    FSOUND_Sample_Free(sample);
}

TEST_F(FModSamples, WithoutLoopModeAChannelPlaysToTheLoopEndOnce)
{
    FSOUND_SAMPLE* sample = sample_of({1000, 2000, 3000, 4000, 5000, 6000});
    // Without loop mode the channel plays from frame 0 to the loop end, frame 3 (4000), and ends;
    // the rest of the pull is silence.
    ASSERT_TRUE(FSOUND_Sample_SetLoopPoints(sample, 1, 3));
    FSOUND_PlaySound(0, sample);
    FSOUND_SetLoopMode(0, FSOUND_LOOP_OFF);
    EXPECT_EQ(left(memory.last()->pull(6)), (std::vector<std::int16_t>{1000, 2000, 3000, 4000, 0, 0}));
    // A channel that ran to its end on its own reports not playing.
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    FSOUND_Sample_Free(sample);
}

TEST_F(FModSamples, BadRangesAndUnknownChannelsAreRefused)
{
    FSOUND_SAMPLE* sample = sample_of({1, 2, 3, 4});
    EXPECT_EQ(FSOUND_Sample_GetLength(sample), 4u);
    EXPECT_EQ(FSOUND_Sample_GetMode(sample), unsigned(FSOUND_16BITS | FSOUND_MONO));
    void* bytes = nullptr;
    unsigned int size = 0;
    // Lock offsets and lengths are in bytes: the four values hold 8 bytes, so 4 plus 5 runs past
    // them, and a negative offset is refused.
    EXPECT_FALSE(FSOUND_Sample_Lock(sample, 4, 5, &bytes, nullptr, &size, nullptr));
    EXPECT_FALSE(FSOUND_Sample_Lock(sample, -1, 2, &bytes, nullptr, &size, nullptr));
    // The loop end 4 is past the last frame, 3, and a start after its end is refused.
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(sample, 2, 4));
    EXPECT_FALSE(FSOUND_Sample_SetLoopPoints(sample, 3, 2));
    // A length of 0 allocates nothing, and playing a null sample gives -1.
    EXPECT_EQ(FSOUND_Sample_Alloc(FSOUND_FREE, 0, FSOUND_16BITS, 44100, 255, 128, 0), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(1, nullptr), -1);
    // Channel 42 has never had a sound on it in this test, so both calls fail.
    EXPECT_FALSE(FSOUND_SetVolume(42, 100));
    EXPECT_FALSE(FSOUND_IsPlaying(42));
    FSOUND_Sample_Free(sample);
}

TEST_F(FModSamples, AWaveFileLoadsWithItsFormatAndFrequency)
{
    // 16-bit stereo at 22050 Hz, two frames.
    const unsigned char wav[] = {'R', 'I', 'F', 'F', 44, 0, 0,    0,    'W', 'A', 'V',  'E',  'f', 'm', 't', ' ', 16, 0,
                                 0,   0,   1,   0,   2,  0, 0x22, 0x56, 0,   0,   0x88, 0x58, 1,   0,   4,   0,   16, 0,
                                 'd', 'a', 't', 'a', 8,  0, 0,    0,    1,   0,   2,    0,    3,   0,   4,   0};
    test_support::write_file(dir.file("two.wav"), std::string(reinterpret_cast<const char*>(wav), sizeof wav));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, dir.file("two.wav").c_str(), 0, 0);
    ASSERT_NE(sample, nullptr);
    // The length counts frames, not values or bytes: two stereo frames give 2.
    EXPECT_EQ(FSOUND_Sample_GetLength(sample), 2u);
    EXPECT_EQ(FSOUND_Sample_GetMode(sample), unsigned(FSOUND_16BITS | FSOUND_STEREO));
    int frequency = 0;
    // Only the frequency is wanted; the other defaults are passed as null.
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr));
    EXPECT_EQ(frequency, 22050);
    FSOUND_Sample_Free(sample);
    // A path that does not exist gives a null sample.
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, dir.file("missing.wav").c_str(), 0, 0), nullptr);
}

}  // namespace
