/*
 * Tests the BASS-backed music interface by writing music files into a test folder, loading them by
 * name and pulling mixed samples from an in-memory output. Most tests use the BassMusic fixture,
 * which builds the interface, takes the memory output and sets full global volume. A test then
 * loads a song under an id, plays, fades or pauses it, and checks the pulled samples, the
 * interface's mMusicMap entries or BASS channel state. Loading must come before playing, and fades
 * only move when Update is called.
 */
#include "kit/sound/bass_music_interface.h"

#include "kit/sound/music_files.h"
#include "kit/sound/sound_fixture.h"
#include "platform/music/test_hooks.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kit::BassMusicInterface;
using music_test::square;

using music_test::peak;

// Keeps the even-indexed samples of interleaved stereo data, which is the first channel; an
// odd-length input keeps its final sample.
std::vector<std::int16_t> left(const std::vector<std::int16_t>& frames)
{
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < frames.size(); i += 2)
        out.push_back(frames[i]);
    return out;
}

// Sample k holds (k + 1) * 10, so ramp(3) is {10, 20, 30}; a value shows its position, which the
// loop and offset tests rely on.
std::vector<std::int16_t> ramp(int count)
{
    std::vector<std::int16_t> samples;
    for (int i = 1; i <= count; ++i)
        samples.push_back(static_cast<std::int16_t>(i * 10));
    return samples;
}

// A BASS back end over the in-memory output, in a folder where tests write music files.
class BassMusic : public ::testing::Test {
protected:
    // Members are built first, so the memory output hook is already in place when the interface is
    // created; output is read from it afterwards, and full global volume makes peaks match the
    // file's own amplitude.
    BassMusic()
    {
        music = std::make_unique<BassMusicInterface>(sound_test::fake_window());
        output = memory.last();
        music->SetVolume(1.0);
    }

    // Loads the bytes, written under the name, into the id.
    bool load(int id, const std::string& name, const std::string& bytes)
    {
        // LoadMusic takes only a name, so the bytes must be in the folder before it is called.
        folder.write(name, bytes);
        return music->LoadMusic(id, name);
    }

    sound_test::SoundFileFolder folder;
    // Declared before music, so it is built before the interface and destroyed after it.
    platform::music::test::UseMemoryOutput memory;
    std::unique_ptr<BassMusicInterface> music;
    // Not owned; it is read from memory once in the constructor.
    platform::dsound::MemoryOutput* output = nullptr;
};

// The check is case-insensitive and looks only at the last extension after the last slash, so
// "theme.ogg.xm" and "folder.ogg/theme" are modules, as is the empty name.
TEST(BassMusicNames, StreamsByExtensionInAnyCase)
{
    const struct {
        const char* path;
        bool stream;
    } table[] = {{"music/theme.ogg", true},   {"theme.OGG", true},     {"a.Wav", true},  {"b.mp3", true},
                 {"theme.oggx", false},       {"theme.og", false},     {"theme", false}, {"theme.mod", false},
                 {"folder.ogg/theme", false}, {"theme.ogg.xm", false}, {"", false}};
    for (const auto& row : table)
        EXPECT_EQ(Kit::IsBassStreamName(row.path), row.stream) << row.path;
}

// A stream name gives a stream handle and keeps the file bytes; any other name is opened as a
// module without keeping them, so Ogg data under "stream.oggx" fails and leaves no entry for id 2.
TEST_F(BassMusic, TheExtensionDecidesBetweenStreamAndModule)
{
    ASSERT_TRUE(load(0, "loud.OGG", music_test::square_ogg(4410)));
    EXPECT_NE(music->mMusicMap[0].mHStream, 0u);
    EXPECT_EQ(music->mMusicMap[0].mHMusic, 0u);
    EXPECT_FALSE(music->mMusicMap[0].mFileData.empty()) << "a stream keeps its file";

    ASSERT_TRUE(load(1, "tune.oggx", music_test::protracker_module()));
    EXPECT_NE(music->mMusicMap[1].mHMusic, 0u);
    EXPECT_EQ(music->mMusicMap[1].mHStream, 0u);
    EXPECT_TRUE(music->mMusicMap[1].mFileData.empty());

    EXPECT_FALSE(load(2, "stream.oggx", music_test::square_ogg(4410))) << "Ogg data is no module";
    EXPECT_EQ(music->mMusicMap.count(2), 0u);
}

// Each format gets its own id; it must be audible while playing and silent right after StopMusic.
TEST_F(BassMusic, EveryFormatDecodesAndMixes)
{
    const struct {
        const char* name;
        std::string bytes;
    } table[] = {{"song.ogg", music_test::square_ogg(44100)},
                 {"song.wav", music_test::square_wav(44100)},
                 {"song.mp3", music_test::tone_mp3()},
                 {"song.mod", music_test::protracker_module()}};
    int id = 0;
    for (const auto& row : table) {
        ASSERT_FALSE(row.bytes.empty()) << row.name;
        ASSERT_TRUE(load(id, row.name, row.bytes)) << row.name;
        music->PlayMusic(id, 0, false);
        EXPECT_TRUE(music->IsPlaying(id)) << row.name;
        EXPECT_GT(peak(output->pull(4096)), 1000) << row.name;
        music->StopMusic(id);
        EXPECT_FALSE(music->IsPlaying(id)) << row.name;
        EXPECT_EQ(peak(output->pull(256)), 0) << row.name;
        ++id;
    }
}

// PlayMusic lifts the song from 0 to 1.0, so the first 64 left samples equal the square wave
// unchanged.
TEST_F(BassMusic, PlayMusicPlaysAtFullVolume)
{
    ASSERT_TRUE(load(0, "square.wav", music_test::square_wav(1000)));
    EXPECT_EQ(music->GetSongVolume(0), 0.0) << "a song starts silent";
    music->PlayMusic(0, 0, false);
    EXPECT_EQ(music->GetSongVolume(0), 1.0);
    const std::vector<std::int16_t> expected(square(64));
    EXPECT_EQ(left(output->pull(64)), expected);
}

// A true third argument plays once: the 64-sample ramp ends at 640 and index 64 is silence. With
// false it wraps, so index 64 is 10 again and index 199 equals index 71, two 64-sample periods
// earlier.
TEST_F(BassMusic, ASongLoopsUnlessToldNot)
{
    ASSERT_TRUE(load(0, "short.wav", sound_test::wav(ramp(64))));
    music->PlayMusic(0, 0, true);
    const std::vector<std::int16_t> once = left(output->pull(100));
    EXPECT_EQ(once[63], 640);
    EXPECT_EQ(once[64], 0);
    EXPECT_FALSE(music->IsPlaying(0));

    music->PlayMusic(0, 0, false);
    const std::vector<std::int16_t> looped = left(output->pull(200));
    EXPECT_EQ(looped[64], 10);
    EXPECT_EQ(looped[199], looped[199 - 128]);
    EXPECT_TRUE(music->IsPlaying(0));
}

// Stream offsets are bytes of the 16-bit mono file: 20 bytes is index 10, which holds 110. After
// 110 and 120 are pulled, -1 continues at 130, and 0 restarts at 10.
TEST_F(BassMusic, OffsetsSetTheStartPosition)
{
    ASSERT_TRUE(load(0, "ramp.wav", sound_test::wav(ramp(100))));
    music->PlayMusic(0, 20, false);  // bytes: frame 10
    EXPECT_EQ(left(output->pull(2)), (std::vector<std::int16_t>{110, 120}));
    music->PlayMusic(0, -1, false);  // goes on where it was
    EXPECT_EQ(left(output->pull(1)), (std::vector<std::int16_t>{130}));
    music->PlayMusic(0, 0, false);
    EXPECT_EQ(left(output->pull(1)), (std::vector<std::int16_t>{10}));

    ASSERT_TRUE(load(1, "song.mod", music_test::protracker_module()));
    music->PlayMusic(1, 1, false);  // order 1
    // Order 1 of the module is expected at 0.48 s, as a byte position of 4 bytes per 44100 Hz
    // stereo 16-bit frame.
    EXPECT_EQ(BASS_ChannelGetPosition(music->mMusicMap[1].mHMusic), static_cast<QWORD>(0.48 * 44100) * 4);
    music->FadeInMusic(1, 0, 0.1, false);
    // A fade-in given offset 0 moves the module back to the start.
    EXPECT_EQ(BASS_ChannelGetPosition(music->mMusicMap[1].mHMusic), 0u);
}

// From 1.0 at 0.01 per Update the volume reaches zero after about 100 updates; one more is allowed
// before the song stops.
TEST_F(BassMusic, AFadeOutThatStopsEndsAfterAboutAHundredUpdates)
{
    ASSERT_TRUE(load(0, "square.wav", music_test::square_wav(4096)));
    music->PlayMusic(0, 0, false);
    music->FadeOutMusic(0, true, 0.01);
    int updates = 0;
    while (music->IsPlaying(0) && updates < 1000) {
        music->Update();
        ++updates;
        if (updates == 50) {
            // At update 50 the volume is about 0.5, so the peak is near the 4000 that volume 0.5
            // gives in the other tests.
            EXPECT_NEAR(peak(left(output->pull(32))), 4000, 80) << "half way, half as loud";
        }
    }
    EXPECT_GE(updates, 100);
    EXPECT_LE(updates, 101);
    EXPECT_EQ(music->GetSongVolume(0), 0.0);
    EXPECT_EQ(peak(output->pull(64)), 0);

    // Without the flag the song plays on, silent.
    music->PlayMusic(0, 0, false);
    // At 0.5 per Update the volume is 0 after two updates, yet the song stays playing because the
    // stop flag is false.
    music->FadeOutMusic(0, false, 0.5);
    for (int i = 0; i < 5; ++i)
        music->Update();
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_EQ(music->GetSongVolume(0), 0.0);
}

// With a maximum of 0.5 and a rate of 0.2 the fade goes 0.2, 0.4, then 0.6 is clamped to 0.5 and
// the fade rate drops to 0.
TEST_F(BassMusic, AFadeInRisesToTheMaximum)
{
    ASSERT_TRUE(load(0, "square.wav", music_test::square_wav(4096)));
    music->SetSongMaxVolume(0, 0.5);
    music->FadeInMusic(0, 0, 0.2, false);
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_EQ(peak(output->pull(32)), 0) << "from volume 0";
    music->Update();
    music->Update();
    EXPECT_NEAR(music->GetSongVolume(0), 0.4, 1e-9);
    music->Update();
    EXPECT_EQ(music->GetSongVolume(0), 0.5);
    EXPECT_EQ(music->mMusicMap[0].mFadeRate, 0.0) << "the fade ends at the maximum";
    EXPECT_EQ(peak(output->pull(32)), 4000);
}

// Lowering the maximum pulls a louder song down to it, raising it leaves a quieter song alone, and
// PlayMusic sets the song to its maximum.
TEST_F(BassMusic, TheMaximumVolumeLowersALouderSong)
{
    ASSERT_TRUE(load(0, "square.wav", music_test::square_wav(4096)));
    music->PlayMusic(0, 0, false);
    music->SetSongVolume(0, 0.8);
    music->SetSongMaxVolume(0, 0.5);
    EXPECT_EQ(music->GetSongVolume(0), 0.5);
    EXPECT_EQ(peak(output->pull(32)), 4000);
    music->SetSongVolume(0, 0.3);
    music->SetSongMaxVolume(0, 0.9);
    EXPECT_EQ(music->GetSongVolume(0), 0.3);
    music->PlayMusic(0, 0, false);
    EXPECT_EQ(music->GetSongVolume(0), 0.9);
}

// The global volume maps 0..1 onto 0..100 for both module and stream settings, and it acts on a
// song that is already playing.
TEST_F(BassMusic, TheGlobalVolumeScalesStreamsAndModules)
{
    ASSERT_TRUE(load(0, "square.wav", music_test::square_wav(4096)));
    music->SetVolume(0.5);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 50u);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 50u);
    music->PlayMusic(0, 0, false);
    EXPECT_EQ(peak(output->pull(32)), 4000);
    music->SetVolume(0.0);
    EXPECT_EQ(peak(output->pull(32)), 0);
}

// With mNewInterface off, module flags are only BASS_SAMPLE_LOOP and global volumes scale to
// 0..40, so 0.5 gives 20. The flag is restored and the instance released after the inner scope
// ends the interface, so later tests get the newer scaling.
TEST(BassMusicOlderInterface, GlobalVolumesAreFortyAtFullVolume)
{
    platform::music::test::UseMemoryOutput memory;
    Kit::BASS_INSTANCE* bass = Kit::AcquireBassInstance();
    bass->mNewInterface = false;
    {
        BassMusicInterface music(nullptr);
        EXPECT_EQ(music.mModuleFlags, static_cast<DWORD>(BASS_SAMPLE_LOOP));
        music.SetVolume(0.5);
        EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 20u);
        EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 20u);
        music.SetVolume(1.0);
        EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 40u);
    }
    bass->mNewInterface = true;
    Kit::ReleaseBassInstance();
}

// ResumeAllMusic restarts only the songs PauseAllMusic paused, so song 2, never played, stays
// stopped; StopAllMusic also sets song volume back to 0.
TEST_F(BassMusic, PauseAllAndResumeAllTouchOnlyWhatPlays)
{
    ASSERT_TRUE(load(0, "a.wav", music_test::square_wav(44100)));
    ASSERT_TRUE(load(1, "b.wav", music_test::square_wav(44100)));
    ASSERT_TRUE(load(2, "c.wav", music_test::square_wav(44100)));
    music->PlayMusic(0, 0, false);
    music->PlayMusic(1, 0, false);
    music->PauseAllMusic();
    EXPECT_EQ(BASS_ChannelIsActive(music->mMusicMap[0].mHStream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(BASS_ChannelIsActive(music->mMusicMap[1].mHStream), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
    EXPECT_EQ(peak(output->pull(32)), 0);
    music->ResumeAllMusic();
    EXPECT_TRUE(music->IsPlaying(0));
    EXPECT_TRUE(music->IsPlaying(1));
    EXPECT_FALSE(music->IsPlaying(2)) << "a stopped song stays stopped";
    music->PauseMusic(1);
    EXPECT_FALSE(music->IsPlaying(1));
    music->ResumeMusic(1);
    EXPECT_TRUE(music->IsPlaying(1));
    music->StopAllMusic();
    EXPECT_FALSE(music->IsPlaying(0) || music->IsPlaying(1));
    EXPECT_EQ(music->GetSongVolume(0), 0.0);
}

// Handles are copied before unloading because the map entry is erased; afterwards BASS refuses to
// play them.
TEST_F(BassMusic, UnloadingFreesTheSongsChannel)
{
    ASSERT_TRUE(load(0, "a.wav", music_test::square_wav(4410)));
    ASSERT_TRUE(load(1, "song.mod", music_test::protracker_module()));
    const DWORD stream = music->mMusicMap[0].mHStream;
    music->PlayMusic(0, 0, false);
    music->UnloadMusic(0);
    EXPECT_EQ(music->mMusicMap.count(0), 0u);
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(peak(output->pull(32)), 0);
    const DWORD module = music->mMusicMap[1].mHMusic;
    music->UnloadAllMusic();
    EXPECT_TRUE(music->mMusicMap.empty());
    EXPECT_FALSE(BASS_ChannelPlay(module, TRUE));
}

// A second load into id 0 reports success but keeps the first song, so id 0 still starts with the
// ramp's 10; the test takes first + 1 as the second load's handle.
TEST_F(BassMusic, LoadingIntoAnOccupiedIdKeepsTheSongAndFreesTheNewOne)
{
    ASSERT_TRUE(load(0, "first.wav", sound_test::wav(ramp(100))));
    const DWORD first = music->mMusicMap[0].mHStream;
    ASSERT_TRUE(load(0, "second.wav", music_test::square_wav(100)));
    EXPECT_EQ(music->mMusicMap[0].mHStream, first);
    EXPECT_FALSE(BASS_ChannelPlay(first + 1, TRUE)) << "the second song's channel is gone";
    music->PlayMusic(0, 0, false);
    EXPECT_EQ(left(output->pull(1)), (std::vector<std::int16_t>{10}));
}

// Missing, junk-filled and empty files all fail without adding entries, and the log names each
// file BASS could not open.
TEST_F(BassMusic, MissingAndCorruptFilesAreRefused)
{
    DefaultLogCapture log;
    EXPECT_FALSE(music->LoadMusic(0, "missing.ogg"));
    EXPECT_FALSE(load(0, "broken.ogg", "OggS" + std::string(500, '\x33')));
    EXPECT_FALSE(load(0, "broken.mod", std::string(2000, '\x01')));
    EXPECT_FALSE(load(0, "empty.wav", ""));
    EXPECT_TRUE(music->mMusicMap.empty());
    EXPECT_NE(log.text().find("can't load music broken.ogg"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("can't load music broken.mod"), std::string::npos) << log.text();
}

// PlayMusic restarts the module before the option is set; the later peak must be half the first
// within 2 percent.
TEST_F(BassMusic, TheSongOptionAmplifiesModules)
{
    ASSERT_TRUE(load(0, "song.mod", music_test::protracker_module()));
    music->PlayMusic(0, 0, false);
    const int loud = peak(output->pull(1024));
    music->PlayMusic(0, 0, false);
    music->SetSongOption(0, 0.25);  // half the library's default
    EXPECT_NEAR(peak(output->pull(1024)), loud / 2, loud / 50);
}

// Every call with an unloaded id does nothing and creates no map entry.
TEST_F(BassMusic, UnknownIdsAreIgnored)
{
    music->PlayMusic(7, 0, false);
    music->FadeInMusic(7, 0, 0.1, false);
    music->FadeOutMusic(7, true, 0.1);
    music->SetSongVolume(7, 1.0);
    music->SetSongMaxVolume(7, 1.0);
    music->SetSongOption(7, 1.0);
    music->PauseMusic(7);
    music->ResumeMusic(7);
    music->StopMusic(7);
    music->UnloadMusic(7);
    music->Update();
    EXPECT_FALSE(music->IsPlaying(7));
    EXPECT_EQ(music->GetSongVolume(7), 0.0);
    EXPECT_TRUE(music->mMusicMap.empty());
}

// The base interface loads nothing and reports every song as stopped at volume 0.
TEST(SilentMusic, TheBaseInterfaceAcceptsEveryCall)
{
    Kit::MusicInterface music;
    EXPECT_FALSE(music.LoadMusic(0, "anything.ogg"));
    music.PlayMusic(0, 0, false);
    music.FadeOutAllMusic(true, 0.1);
    music.SetVolume(1.0);
    music.Update();
    EXPECT_FALSE(music.IsPlaying(0));
    EXPECT_EQ(music.GetSongVolume(0), 0.0);
}

}  // namespace
