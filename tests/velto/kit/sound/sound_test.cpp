/*
 * Exercises the kit's sound functions against a sound_test::SoundApp fixture that writes sound
 * files and provides a sound manager and an output the test drives by pulling frames. Requested
 * paths are turned into keys by switching separators to backslashes and dropping the extension, so
 * differently written names share one reference-counted sound. Loads, plays and releases go
 * through free functions that return integer ids and handles, and the tests read the manager's
 * counts and channels to see their effect. The development flag given to load_sound_file decides
 * whether a failed path is tried again, logged and given a generated placeholder file.
 */
#include "velto/kit/sound/sound_app.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace velto::kit;
using sound_test::wav;

// Each TEST_F gets its own SoundApp, made before the test body runs, so files and sounds from one
// test are not seen by another.
class SoundFunctions : public ::testing::Test {
protected:
    sound_test::SoundApp sounds;
};

TEST(SoundPaths, SeparatorsAndExtensions)
{
    // Each row pairs a raw path with its expected key. Separators become backslashes, and only a
    // dot in the last segment starts the extension, so "data.v2/click" keeps its dot and "a/b.c.d"
    // loses only ".d".
    const struct {
        const char* path;
        const char* expected;
    } table[] = {{"click.ogg", "click"},
                 {"data/sfx/click.ogg", "data\\sfx\\click"},
                 {"data\\sfx/click", "data\\sfx\\click"},
                 {"data.v2/click", "data.v2\\click"},
                 {"a/b.c.d", "a\\b.c"},
                 {"", ""}};
    for (const auto& row : table) {
        std::string key = row.path;
        sound_path_to_backslashes(key);
        EXPECT_EQ(sound_path_without_extension(key), row.expected) << row.path;
    }
    // sound_path_without_extension converts separators itself, so a forward-slash path passed to
    // it directly still comes back with a backslash.
    EXPECT_EQ(sound_path_without_extension("a/b.wav"), "a\\b");
}

TEST_F(SoundFunctions, SlashAndBackslashNameOneCountedSound)
{
    // Only click.wav exists. Both requests below reduce to the key sfx\click, so the .ogg in the
    // first does not stop the .wav file from loading.
    sounds.write("sfx/click.wav", wav({100, 200}));
    const int first = load_sound_file("sfx/click.ogg", false);
    const int second = load_sound_file("sfx\\click", false);
    ASSERT_NE(first, -1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(sounds.manager->GetNumSounds(), 1);
    // Each load took a reference on the one shared sound. The manager keeps it until the second
    // release brings the count to zero.
    release_sound_file(first);
    EXPECT_EQ(sounds.manager->GetNumSounds(), 1);  // one reference left
    release_sound_file(second);
    EXPECT_EQ(sounds.manager->GetNumSounds(), 0);
    // Releasing -1, the id a failed load returns, is accepted.
    release_sound_file(-1);
}

TEST_F(SoundFunctions, AFailedPathIsNotTriedAgainWithoutTheDevelopmentFlag)
{
    // The first failed load of "late" is remembered. Even after the file appears, a load without
    // the development flag still returns -1, and play_sound_file returns the empty handle 0.
    EXPECT_EQ(load_sound_file("late", false), -1);
    sounds.write("late.wav", wav({1, 2}));
    EXPECT_EQ(load_sound_file("late", false), -1);
    EXPECT_EQ(play_sound_file("late", false, false), 0);
    // With the flag set the path is tried again, and the file that now exists loads.
    EXPECT_NE(load_sound_file("late", true), -1);
}

TEST_F(SoundFunctions, TheDevelopmentFlagMakesAPlaceholderForAMissingSound)
{
    // With the flag, a missing sound gets a placeholder WAV written under its name with the
    // extension replaced by .wav, and that file is then loaded.
    const int id = load_sound_file("sfx/missing.ogg", true);
    ASSERT_NE(id, -1);
    const std::string placeholder = test_support::read_file(sounds.file("sfx/missing.wav"));
    // The placeholder is compared byte for byte. The explicit length of 50 is needed because the
    // literal holds zero bytes that would otherwise end the string early.
    const std::string expected("RIFF\x32\0\0\0WAVEfmt \x12\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0"
                               "\x12\0data\x04\0\0\0\0\0\0\0",
                               50);
    EXPECT_EQ(placeholder, expected);
    // get_sound_data_size reports the size of the placeholder's sample data.
    EXPECT_EQ(get_sound_data_size(id), 4);
}

TEST_F(SoundFunctions, APlaceholderNeverReplacesAFileAndAnUnwritableFolderIsNoError)
{
    // broken.wav exists but is not a wave file, and a plain file named blocked sits where the
    // folder for blocked/sound would have to be made.
    sounds.write("broken.wav", "not a wave file");
    sounds.write("blocked", "a file where a folder would go");
    DefaultLogCapture log;
    // A file that exists but fails to load is never overwritten by a placeholder; its text is
    // still there afterwards.
    EXPECT_EQ(load_sound_file("broken", true), -1);
    EXPECT_EQ(test_support::read_file(sounds.file("broken.wav")), "not a wave file");
    // Here the placeholder cannot be written because blocked is a file. The load just returns -1
    // and raises nothing.
    EXPECT_EQ(load_sound_file("blocked/sound", true), -1);
    // With the flag, each failure is logged under its backslash key together with the count of
    // loaded sources.
    EXPECT_NE(log.text().find("can't load sound: broken num loaded sources: 0"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("can't load sound: blocked\\sound num loaded sources: 0"), std::string::npos);
    // Without the flag a failure is silent.
    EXPECT_EQ(load_sound_file("quiet", false), -1);
    EXPECT_EQ(log.text().find("quiet"), std::string::npos);
}

TEST_F(SoundFunctions, HandlesStartAtOneAndFinishedSoundsArePurged)
{
    sounds.write("tick.wav", wav(std::vector<std::int16_t>(100, 1000)));
    const int id = load_sound_file("tick", false);
    // Handles are numbered from 1 in the order sounds start, whether a sound is played by id or by
    // file name. An invalid id plays nothing and returns 0 without using up a number, which is why
    // the next play below gets 4.
    EXPECT_EQ(play_sound(id, false), 1);
    EXPECT_EQ(play_sound(id, true), 2);
    EXPECT_EQ(play_sound_file("tick", false, false), 3);
    EXPECT_EQ(play_sound(-1, false), 0);
    EXPECT_TRUE(is_sound_playing(1));
    // Pulling 100 frames plays the 100-sample sound through once. The one-shots end, while the
    // looping handle 2 keeps playing.
    sounds.output->pull(100);
    EXPECT_FALSE(is_sound_playing(1));
    EXPECT_TRUE(is_sound_playing(2));  // looping
    // Finished one-shots hold their channels until purge_finished_sounds runs. After it, of the 32
    // channels only the looping handle 2 is still in use.
    purge_finished_sounds();
    int total = 0, free = 0, playing = 0;
    sounds.manager->GetChannelCounts(total, free, playing);
    EXPECT_EQ(free, 31);  // the two finished one-shots gave their channels back
    stop_sound(2);
    EXPECT_FALSE(is_sound_playing(2));
    sounds.manager->GetChannelCounts(total, free, playing);
    EXPECT_EQ(free, 32);
    // Handle numbers keep counting after sounds are purged or stopped; they are not reused.
    EXPECT_EQ(play_sound(id, false), 4);

    // Handle 0 and a handle never given out are accepted by stop, fade and position calls and
    // report not playing.
    stop_sound(0);
    stop_sound(12345);
    EXPECT_FALSE(is_sound_playing(12345));
    fade_in_sound(12345, 0.1);
    fade_out_sound(12345, true, 0.1);
    set_sound_position(12345, 1.0f);
}

TEST_F(SoundFunctions, FadesAndPositionsReachTheInstance)
{
    sounds.write("hum.wav", wav(std::vector<std::int16_t>(44100, 1000)));
    // The instance is read through the manager's first playing sound, the only one started in this
    // test.
    const SoundHandle handle = play_sound(load_sound_file("hum", false), true);
    set_sound_position(handle, 0.5f);
    DWORD position = 0;
    sounds.manager->mPlayingSounds[0]->mBuffer->GetCurrentPosition(&position, nullptr);
    // Halfway into the 44100 two-byte samples is byte 44100 of the buffer, which is the position
    // GetCurrentPosition reports.
    EXPECT_EQ(position, 44100u);
    // The fade advances only in manager Update calls. After three of them, the sound faded with
    // stop set is no longer playing.
    fade_out_sound(handle, true, 0.5);
    sounds.manager->Update();
    sounds.manager->Update();
    sounds.manager->Update();
    EXPECT_FALSE(is_sound_playing(handle));
    // A fade-in starts the instance from silence, so right after the call its volume reads 0.
    fade_in_sound(handle, 0.25);
    EXPECT_EQ(sounds.manager->mPlayingSounds[0]->GetVolume(), 0.0);
}

TEST_F(SoundFunctions, VolumesInPercent)
{
    // Percentages map to volumes from 0 to 1: 85 becomes 0.85 on both the app and the manager, and
    // 40 becomes 0.4 for music.
    set_sfx_volume_percent(85);
    EXPECT_DOUBLE_EQ(sounds.app->GetSfxVolume(), 0.85);
    EXPECT_DOUBLE_EQ(sounds.manager->GetVolume(), 0.85);
    set_music_volume_percent(40);
    EXPECT_DOUBLE_EQ(sounds.app->GetMusicVolume(), 0.4);
    // An invalid id reports zero length and zero data size instead of failing.
    EXPECT_EQ(get_sound_length(-1), 0.0f);
    EXPECT_EQ(get_sound_data_size(-1), 0);
}

// Placeholder creation starts off, so loads write no files unless it is turned on.
TEST(SoundSettings, PlaceholdersAreOffByDefault) { EXPECT_FALSE(app_create_missing_sounds()); }

}  // namespace
