/*
 * Runs the FMOD-style song calls on a ProTracker module written into a temporary folder.
 * UseMemoryOutput supplies the output that memory.last() returns, and tests pull frames from it to
 * hear the song. The fixture writes the song and a text file before each test and calls
 * FSOUND_Close after it. memory is declared before dir, so it is made first and destroyed last.
 */
#include "platform/music/fmod.h"
#include "platform/music/module_file.h"
#include "platform/music/music_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using music_test::peak;

class FModCalls : public ::testing::Test {
protected:
    FModCalls()
    {
        test_support::write_file(dir.file("song.mod"), music_test::protracker_module());
        test_support::write_file(dir.file("notes.txt"), "no module here");
    }
    ~FModCalls() override { FSOUND_Close(); }

    platform::music::test::UseMemoryOutput memory;
    test_support::TempDir dir;
};

TEST_F(FModCalls, ASongLoadsFromItsFileAndPlaysWithoutInit)
{
    FMUSIC_MODULE* song = FMUSIC_LoadSong(dir.file("song.mod").c_str());
    ASSERT_NE(song, nullptr);
    // Loading alone creates the output; no init call comes first.
    platform::dsound::MemoryOutput* output = memory.last();
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    EXPECT_TRUE(FMUSIC_IsPlaying(song));
    EXPECT_GT(peak(output->pull(2048)), 1000);

    FMUSIC_SetMasterVolume(song, 0);
    EXPECT_EQ(peak(output->pull(256)), 0);
    FMUSIC_SetMasterVolume(song, 100);
    FMUSIC_SetPaused(song, 1);
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    EXPECT_EQ(peak(output->pull(256)), 0);
    FMUSIC_SetPaused(song, 0);
    EXPECT_TRUE(FMUSIC_IsPlaying(song));
    EXPECT_TRUE(FMUSIC_SetOrder(song, 1));
    // The song has orders 0 and 1 only.
    EXPECT_FALSE(FMUSIC_SetOrder(song, 2));
    FMUSIC_StopSong(song);
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    EXPECT_TRUE(FMUSIC_FreeSong(song));
}

TEST_F(FModCalls, ASongEndsUnlessItLoops)
{
    FMUSIC_MODULE* song = FMUSIC_LoadSong(dir.file("song.mod").c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_SetLooping(song, FSOUND_LOOP_OFF);
    FMUSIC_PlaySong(song);
    // Two seconds of frames at 44100 per second runs past the end of the song.
    memory.last()->pull(44100 * 2);  // the song lasts under 1.1 s
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    FMUSIC_SetLooping(song, FSOUND_LOOP_NORMAL);
    FMUSIC_PlaySong(song);
    memory.last()->pull(44100 * 2);
    EXPECT_TRUE(FMUSIC_IsPlaying(song));
    FMUSIC_FreeSong(song);
}

TEST_F(FModCalls, MissingAndForeignFilesGiveNoSong)
{
    EXPECT_EQ(FMUSIC_LoadSong(dir.file("missing.mod").c_str()), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(dir.file("notes.txt").c_str()), nullptr);
    // A null name gives no song, and playing a null song fails.
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
    EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
}

}  // namespace
