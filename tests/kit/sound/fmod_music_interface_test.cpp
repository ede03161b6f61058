/*
 * Tests of the FMOD music layer over an in-memory output. Tracker modules load, play, fade, pause
 * and stop, and their mixed samples are pulled and measured by peak. Sample songs built from
 * cached wave files play an intro and then a loop part, and an Ogg song is decoded into that
 * cache. The application's settings pick the music back end. The fixture writes two modules and an
 * Ogg file into a fresh folder before each test, and output() returns memory.last() so that pulls
 * read the interface's current output.
 */
#include "kit/sound/fmod_music_interface.h"

#include "kit/app/app_folders.h"
#include "kit/app/app_test_fixture.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/music_files.h"
#include "kit/sound/sound_fixture.h"
#include "platform/music/test_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace {

using Kit::FModMusicInterface;

using music_test::peak;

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
    // Declared after the folder and the memory hook, so both exist when the interface is
    // constructed and are destroyed after it.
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
    // The song is played again from offset 0 before the volume drops, so the second pull starts
    // where the first did; the tolerance loud/50 is 2% of the full-volume peak.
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
    // With a step of 0.01 per Update starting from volume 1.0, the test expects 100 updates to
    // reach silence, and it allows one more for the update that stops the song.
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
    // A step of 0.5 brings 1.0 to zero in two updates, and three are run, so both songs must have
    // stopped.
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
    // Stopping also resets the reported song volume from 1.0 to 0.0.
    EXPECT_EQ(music.GetSongVolume(0), 0.0);
}

TEST_F(FModMusic, OnlyModulesLoadAndAnOccupiedIdKeepsItsSong)
{
    // Only tracker modules load, so both the Ogg file and the missing file fail.
    EXPECT_FALSE(music.LoadMusic(1, "theme.ogg"));
    EXPECT_FALSE(music.LoadMusic(1, "missing.mod"));
    ASSERT_TRUE(music.LoadMusic(0, "song.mod"));
    FMUSIC_MODULE* first = music.mMusicMap[0].mHMusic;
    // Loading over an occupied id still reports success, but the first module handle stays and no
    // entry is added.
    EXPECT_TRUE(music.LoadMusic(0, "other.mod"));
    EXPECT_EQ(music.mMusicMap[0].mHMusic, first);
    EXPECT_EQ(music.mMusicMap.size(), 1u);
}

// Sample songs over a fresh application-data folder, whose "cached" folder the tests fill or read.
class FModSampleSongs : public FModMusic {
protected:
    // The previous application-data folder is restored in the destructor, so later tests see the
    // process-wide setting unchanged.
    FModSampleSongs() : previous(Kit::GetAppDataFolder()) { Kit::SetAppDataFolder(folder.file("appdata")); }
    ~FModSampleSongs() override { Kit::SetAppDataFolder(previous); }

    // Writes a mono 16-bit wave under appdata/cached, where sample songs are looked up, at 44100
    // Hz unless another rate is given.
    void cache(const std::string& name, const std::vector<std::int16_t>& samples, std::uint32_t rate = 44100)
    {
        folder.write("appdata/cached/" + name + ".wav", sound_test::wav(samples, 1, rate));
    }

    // The left channel of the next frames, in units of the first frame's gain over `first`: the
    // music layer's group and master levels are the process's and stay out of the comparison.
    std::vector<long> pulled(int frames, double first)
    {
        const std::vector<std::int16_t> mixed = output()->pull(frames);
        // The gain is the first mixed frame over its known value. For example, a mixed 500 against
        // a first value of 1000 gives 0.5, so a mixed 2000 reads back as 4000. Values are rounded
        // to tens, and a gain of 0.1 or less yields an empty vector.
        const double gain = mixed[0] / first;
        std::vector<long> out;
        // Steps by two to keep only the left sample of each interleaved stereo frame.
        for (std::size_t i = 0; i < mixed.size() && gain > 0.1; i += 2)
            out.push_back(std::lround(mixed[i] / gain / 10.0) * 10);
        return out;
    }

    std::string previous;
};

TEST_F(FModSampleSongs, AnIntroPlaysOnceThenTheLoopPartRepeats)
{
    cache("intro", {1000, 2000, 3000});
    cache("theme", {4000, 5000});
    ASSERT_TRUE(music.LoadSongWithIntro(2, "music/intro", "music/theme", true));
    music.PlayMusic(2, 0, true);
    ASSERT_NE(output(), nullptr);
    // Eleven frames: the three-sample intro once, then the two-sample loop part four times.
    EXPECT_EQ(pulled(11, 1000), (std::vector<long>{1000, 2000, 3000, 4000, 5000, 4000, 5000, 4000, 5000, 4000, 5000}));
    EXPECT_FALSE(music.IsPlaying(2)) << "sample songs report false";

    music.PauseMusic(2);
    EXPECT_EQ(peak(output()->pull(4)), 0);
    music.ResumeMusic(2);
    EXPECT_EQ(pulled(3, 4000), (std::vector<long>{4000, 5000, 4000}));
    music.StopMusic(2);
    EXPECT_EQ(music.GetSongVolume(2), 0.0);
    EXPECT_EQ(peak(output()->pull(4)), 0);
}

TEST_F(FModSampleSongs, WithoutLoopTheIntroAndLoopPartPlayOnce)
{
    cache("intro", {1000, 2000, 3000});
    cache("theme", {4000, 5000});
    ASSERT_TRUE(music.LoadSongWithIntro(6, "intro", "theme", false));
    music.PlayMusic(6, 0, false);
    const std::vector<std::int16_t> mixed = output()->pull(8);
    // Indices 6, 8, 10 and 14 are the left samples of frames 3, 4, 5 and 7. Frames 3 and 4 are the
    // loop part's 4000 and 5000, and frames 5 and 7 are silent because without looping the loop
    // part plays only once.
    EXPECT_GT(mixed[8], mixed[6]) << "the loop part follows the intro";
    EXPECT_EQ(mixed[10], 0);
    EXPECT_EQ(mixed[14], 0);
}

TEST_F(FModSampleSongs, PartsThatDoNotMatchOrAreMissingLoadNothing)
{
    cache("intro", {1000, 2000, 3000});
    cache("slow", {4000, 5000}, 22050);
    // The loop part at 22050 Hz does not match the intro at 44100 Hz, so the pair is refused;
    // missing parts fail as well, and the map stays empty throughout.
    EXPECT_FALSE(music.LoadSongWithIntro(1, "intro", "slow", true));
    EXPECT_FALSE(music.LoadSongWithIntro(1, "intro", "absent", true));
    EXPECT_FALSE(music.LoadSongWithIntro(1, "absent", "intro", true));
    EXPECT_FALSE(music.LoadSampleSong(1, "absent", true));
    EXPECT_TRUE(music.mMusicMap.empty());
}

TEST_F(FModSampleSongs, AnOggSongIsCachedAsAPlainWaveAndReadFromTheCacheNextTime)
{
    ASSERT_TRUE(music.LoadSampleSong(4, "theme", true));
    const std::string cached = test_support::read_file(folder.file("appdata/cached/theme.wav"));
    // The cache must be a wave with a 44-byte header. The RIFF size is the file size minus 8 and
    // the data size is the file size minus 44. At 44100 Hz, mono, 16 bits, the byte rate is 88200
    // and the block align is 2.
    ASSERT_GT(cached.size(), 44u);
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(cached[at]) | static_cast<unsigned char>(cached[at + 1]) << 8 |
            static_cast<unsigned char>(cached[at + 2]) << 16 | static_cast<unsigned char>(cached[at + 3]) << 24);
    };
    EXPECT_EQ(cached.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), cached.size() - 8);
    EXPECT_EQ(cached.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u32(20), 0x00010001u) << "PCM, mono";
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(u32(32), 0x00100002u) << "2-byte frames of 16 bits";
    EXPECT_EQ(cached.substr(36, 4), "data");
    EXPECT_EQ(u32(40), cached.size() - 44);

    // With the Ogg source removed, the second load can only succeed through the cached wave.
    std::filesystem::remove(folder.file("theme.ogg"));
    ASSERT_TRUE(music.LoadSampleSong(5, "theme", false));
    music.PlayMusic(5, 0, false);
    EXPECT_GT(peak(output()->pull(1024)), 1000);
}

// Each row sets both flags on one app and checks the dynamic type of the interface it creates; the
// no-sound flag overrides the FMOD flag and yields the plain base interface.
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
