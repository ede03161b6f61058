#include "kit/app/app_test_fixture.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/fmod_music_interface.h"
#include "music_files.h"
#include "platform/music/test_hooks.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

using Kit::FModMusicInterface;

int peak(const std::vector<std::int16_t>& samples)
{
    int most = 0;
    for (std::int16_t s : samples)
        most = std::max(most, std::abs(static_cast<int>(s)));
    return most;
}

class FModMusic : public ::testing::Test {
protected:
    FModMusic()
    {
        folder.write("song.mod", music_test::protracker_module());
        folder.write("other.mod", music_test::protracker_module());
        folder.write("theme.ogg", music_test::square_ogg(4410));
    }
    platform::dsound::MemoryOutput* output() { return memory.last(); }

    sound_test::SoundFileFolder folder;
    platform::music::test::UseMemoryOutput memory;
    FModMusicInterface music;
};

TEST_F(FModMusic, AModulePlaysAtFullVolumeScaledByTheMusicVolume)
{
    ASSERT_TRUE(music.LoadMusic(0, "song.mod"));
    music.PlayMusic(0, 0, false);
    EXPECT_EQ(music.GetSongVolume(0), 1.0);
    EXPECT_TRUE(music.IsPlaying(0));
    const int loud = peak(output()->pull(2048));
    EXPECT_GT(loud, 1000);
    music.PlayMusic(0, 0, false);
    music.SetVolume(0.5);
    EXPECT_NEAR(peak(output()->pull(2048)), loud / 2, loud / 50);
    music.SetVolume(0.0);
    EXPECT_EQ(peak(output()->pull(256)), 0);
}

TEST_F(FModMusic, AFadeOutThatStopsEndsAfterAboutAHundredUpdates)
{
    ASSERT_TRUE(music.LoadMusic(0, "song.mod"));
    music.PlayMusic(0, 0, false);
    music.FadeOutMusic(0, true, 0.01);
    int updates = 0;
    while (music.IsPlaying(0) && updates < 1000) {
        music.Update();
        ++updates;
    }
    EXPECT_GE(updates, 100);
    EXPECT_LE(updates, 101);
}

TEST_F(FModMusic, FadeOutAllFadesEverySong)
{
    ASSERT_TRUE(music.LoadMusic(3, "song.mod"));
    ASSERT_TRUE(music.LoadMusic(5, "other.mod"));
    music.PlayMusic(3, 0, false);
    music.PlayMusic(5, 0, false);
    music.FadeOutAllMusic(true, 0.5);
    for (int i = 0; i < 3; ++i)
        music.Update();
    EXPECT_FALSE(music.IsPlaying(3));
    EXPECT_FALSE(music.IsPlaying(5));
}

TEST_F(FModMusic, PausingStoppingAndFadingIn)
{
    ASSERT_TRUE(music.LoadMusic(0, "song.mod"));
    music.FadeInMusic(0, -1, 0.5, false);
    EXPECT_TRUE(music.IsPlaying(0));
    music.Update();
    music.Update();
    music.Update();
    EXPECT_EQ(music.GetSongVolume(0), 1.0);
    music.PauseMusic(0);
    EXPECT_FALSE(music.IsPlaying(0));
    music.ResumeMusic(0);
    EXPECT_TRUE(music.IsPlaying(0));
    music.StopAllMusic();
    EXPECT_FALSE(music.IsPlaying(0));
    EXPECT_EQ(music.GetSongVolume(0), 0.0);
}

TEST_F(FModMusic, OnlyModulesLoadAndAnOccupiedIdKeepsItsSong)
{
    EXPECT_FALSE(music.LoadMusic(1, "theme.ogg"));
    EXPECT_FALSE(music.LoadMusic(1, "missing.mod"));
    ASSERT_TRUE(music.LoadMusic(0, "song.mod"));
    FMUSIC_MODULE* first = music.mMusicMap[0].mHMusic;
    EXPECT_TRUE(music.LoadMusic(0, "other.mod"));
    EXPECT_EQ(music.mMusicMap[0].mHMusic, first);
    EXPECT_EQ(music.mMusicMap.size(), 1u);
}

TEST(MusicBackEndChoice, TheSettingsChooseTheBackEnd)
{
    platform::music::test::UseMemoryOutput memory;
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    EXPECT_FALSE(app.mFModMusic) << "FMOD is off by default";
    EXPECT_FALSE(app.mNoSound);
    const struct {
        bool no_sound;
        bool fmod;
        const std::type_info& type;
    } table[] = {{false, false, typeid(Kit::BassMusicInterface)},
                 {false, true, typeid(FModMusicInterface)},
                 {true, false, typeid(Kit::MusicInterface)},
                 {true, true, typeid(Kit::MusicInterface)}};
    for (const auto& row : table) {
        app.mNoSound = row.no_sound;
        app.mFModMusic = row.fmod;
        std::unique_ptr<Kit::MusicInterface> music(app.CreateMusicInterface(sound_test::fake_window()));
        ASSERT_TRUE(music);
        EXPECT_EQ(typeid(*music), row.type) << row.no_sound << row.fmod;
    }
}

}  // namespace
