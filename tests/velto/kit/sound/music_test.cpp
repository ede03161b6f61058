/*
 * Calls the free music functions against a real BASS back end over the in-memory output, with a
 * wav file and a ProTracker module written into the application's folder. The tests check how
 * songs are numbered, what happens without a usable interface, and that play, pause, resume, stop
 * and fade change what is_music_playing reports.
 */
#include "velto/kit/sound/music.h"

#include "kit/sound/bass_music_interface.h"
#include "platform/music/module_file.h"
#include "platform/music/test_hooks.h"
#include "velto/kit/sound/sound_app.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::kit;

// The application with a BASS back end over the in-memory music output.
class MusicFunctions : public ::testing::Test {
protected:
    MusicFunctions()
    {
        sounds.app->mMusicInterface = new Kit::BassMusicInterface(sound_test::fake_window());
        sounds.write("music/menu.wav", sound_test::wav(std::vector<std::int16_t>(44100, 3000)));
        sounds.write("music/game.mod", music_test::protracker_module());
        // The reset makes numbering start at 0 in each test.
        reset_music_functions();
    }
    ~MusicFunctions() override { reset_music_functions(); }

    platform::music::test::UseMemoryOutput memory;
    sound_test::SoundApp sounds;
};

TEST_F(MusicFunctions, LoadedSongsAreNumberedAndAFailureUsesNoNumber)
{
    EXPECT_EQ(load_music("music/menu.wav"), 0);
    // The failed load takes no number, so the next load gets 1.
    EXPECT_EQ(load_music("music/missing.ogg"), -1);
    EXPECT_EQ(load_music("music/game.mod"), 1);
    EXPECT_EQ(load_music("music/menu.wav"), 2) << "each load is a song of its own";
    unload_music(2);
    // Unloading 2 does not free its number for reuse; the next load gets 3.
    EXPECT_EQ(load_music("music/game.mod"), 3);
}

TEST_F(MusicFunctions, WithoutAMusicInterfaceNothingLoads)
{
    // The fixture's interface is deleted here by hand before the pointer is cleared.
    delete sounds.app->mMusicInterface;
    sounds.app->mMusicInterface = nullptr;
    EXPECT_EQ(load_music("music/menu.wav"), -1);
    EXPECT_FALSE(is_music_playing(0));
    play_music(0, 0, false);
    // The base interface is installed to show that it loads nothing either.
    sounds.app->mMusicInterface = new Kit::MusicInterface();
    EXPECT_EQ(load_music("music/menu.wav"), -1) << "the silent interface loads nothing";
}

TEST_F(MusicFunctions, PlayingPausingAndFadingReachTheBackEnd)
{
    const int menu = load_music("music/menu.wav");
    const int game = load_music("music/game.mod");
    ASSERT_EQ(game, 1);
    play_music(menu, 0, false);
    fade_in_music(game, 0, 0.5, false);
    EXPECT_TRUE(is_music_playing(menu));
    EXPECT_TRUE(is_music_playing(game));
    pause_all_music();
    EXPECT_FALSE(is_music_playing(menu) || is_music_playing(game));
    resume_all_music();
    EXPECT_TRUE(is_music_playing(menu) && is_music_playing(game));
    stop_music(menu);
    EXPECT_FALSE(is_music_playing(menu));
    // Four back-end updates are enough for this fade to finish.
    fade_out_music(game, true, 0.5);
    for (int i = 0; i < 4; ++i)
        sounds.app->mMusicInterface->Update();
    EXPECT_FALSE(is_music_playing(game));
    // A number that was never loaded reports false.
    EXPECT_FALSE(is_music_playing(99));
}

}  // namespace
