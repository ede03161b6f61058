/*
 * Exercises MusicPlayer over a RecordingMusic back end whose device is an in-memory output, so the
 * test decides when a track ends by pulling frames from it. The fixture writes the tracks into the
 * SoundApp folder, resets the global music functions on construction and destruction, and gives
 * the player lists written as text files. The checks follow list order and wrap-around, stop,
 * pause and resume, skipped entries, limits on reading a list, fading and unloading, modes, random
 * choice, destruction, and a missing sound manager.
 */
#include "velto/kit/sound/music_player.h"

#include "kit/util/random.h"
#include "platform/music/test_hooks.h"
#include "support/temp_dir.h"
#include "velto/kit/sound/music.h"
#include "velto/kit/sound/recording_music.h"
#include "velto/kit/sound/sound_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velto::kit::MusicPlayer;

using sound_test::RecordingMusic;

using Names = std::vector<std::string>;

// An application with music, in a folder holding three short tracks "a.wav", "b.wav", "c.wav"
// (64 frames each) and the long "long.wav".
class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest()
    {
        music = new RecordingMusic(sound_test::fake_window());
        sounds.app->mMusicInterface = music;
        output = memory.last();
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            sounds.write(name, sound_test::wav(std::vector<std::int16_t>(64, 3000)));
        sounds.write("long.wav", sound_test::wav(std::vector<std::int16_t>(44100, 3000)));
        // The reset restarts song numbering at 0, which the unload checks rely on.
        velto::kit::reset_music_functions();
    }
    ~MusicPlayerTest() override { velto::kit::reset_music_functions(); }

    void play_list(const std::string& text)
    {
        sounds.write("play_list.txt", text);
        ASSERT_TRUE(player.load_play_list("play_list.txt"));
    }
    // Lets the short track that plays run out, then updates the player.
    void finish_track()
    {
        // Pulling 100 frames outlasts a 64-frame track, but not the 44100-frame one.
        output->pull(100);
        // The update is where the player notices the end and starts the next entry.
        player.update();
    }

    platform::music::test::UseMemoryOutput memory;
    sound_test::SoundApp sounds;
    RecordingMusic* music = nullptr;  // owned by the application
    platform::dsound::MemoryOutput* output = nullptr;
    MusicPlayer player;
};

TEST_F(MusicPlayerTest, PlaysTheListInOrderAndWrapsAround)
{
    play_list("a.wav\nb.wav\nc.wav\n");
    EXPECT_FALSE(player.is_playing());
    player.update();
    EXPECT_TRUE(music->started.empty()) << "loading a list does not start it";

    player.play();
    EXPECT_TRUE(player.is_playing());
    player.update();
    EXPECT_EQ(music->started, Names{"a.wav"}) << "a track still playing is not followed";
    for (int i = 0; i < 4; ++i)
        finish_track();
    EXPECT_EQ(music->started, (Names{"a.wav", "b.wav", "c.wav", "a.wav", "b.wav"}));
}

TEST_F(MusicPlayerTest, StopThenPlayBeginsAgainWithTheFirstTrack)
{
    play_list("a.wav\nb.wav\nc.wav\n");
    player.play();
    finish_track();
    player.stop();
    EXPECT_FALSE(player.is_playing());
    for (int i = 0; i < 3; ++i)
        finish_track();
    EXPECT_EQ(music->started, (Names{"a.wav", "b.wav"})) << "a stopped player starts nothing";
    player.play();
    // After stop, play begins again at the first entry, not after b.
    EXPECT_EQ(music->started, (Names{"a.wav", "b.wav", "a.wav"}));
}

TEST_F(MusicPlayerTest, WhilePausedTheNextTrackWaitsForResume)
{
    play_list("a.wav\nb.wav\n");
    player.play();
    player.pause();
    EXPECT_TRUE(player.is_paused());
    // Pausing the player pauses song 0 at the back end as well.
    EXPECT_FALSE(velto::kit::is_music_playing(0)) << "all music is paused";
    for (int i = 0; i < 3; ++i)
        finish_track();
    EXPECT_EQ(music->started, Names{"a.wav"});

    player.resume();
    EXPECT_FALSE(player.is_paused());
    EXPECT_TRUE(velto::kit::is_music_playing(0)) << "the paused track goes on";
    finish_track();
    EXPECT_EQ(music->started, (Names{"a.wav", "b.wav"}));
}

TEST_F(MusicPlayerTest, MissingAndEmptyEntriesArePassedOver)
{
    struct Case {
        const char* list;
        Names started;
    };
    const Case cases[] = {
        {"a.wav\nmissing.wav\nb.wav\n", {"a.wav", "b.wav", "a.wav", "b.wav"}},
        {"missing.wav\na.wav\n", {"a.wav", "a.wav", "a.wav", "a.wav"}},
        {"a.wav\n\nb.wav\nmissing.ogg\n", {"a.wav", "b.wav", "a.wav", "b.wav"}},
    };
    for (const Case& row : cases) {
        // The recordings and the player are reset between rows.
        music->started.clear();
        player.stop();
        play_list(row.list);
        player.play();
        for (int i = 0; i < 3; ++i)
            finish_track();
        EXPECT_EQ(music->started, row.started) << row.list;
    }
}

TEST_F(MusicPlayerTest, AListOfNothingPlayableTriesEachEntryOnceAndWaits)
{
    play_list("missing.wav\n\nalso_missing.ogg\n");
    player.play();
    EXPECT_TRUE(player.is_playing());
    // Each non-empty entry is asked for once; the empty line is never asked for.
    EXPECT_EQ(music->asked, (Names{"missing.wav", "also_missing.ogg"}));
    for (int i = 0; i < 3; ++i)
        finish_track();
    EXPECT_EQ(music->asked.size(), 2u) << "updates do not retry";

    // The file now exists, so the next call can start it.
    sounds.write("missing.wav", sound_test::wav(std::vector<std::int16_t>(64, 3000)));
    player.next();
    EXPECT_EQ(music->started, Names{"missing.wav"}) << "the list goes on from where it stopped";
}

TEST_F(MusicPlayerTest, AnEmptyListStartsNothing)
{
    play_list("");
    player.play();
    // With an empty list the player still counts as playing.
    EXPECT_TRUE(player.is_playing());
    finish_track();
    player.next();
    EXPECT_TRUE(music->asked.empty());
}

TEST_F(MusicPlayerTest, AnUnreadableListKeepsThePreviousOne)
{
    play_list("a.wav\n");
    EXPECT_FALSE(player.load_play_list("no_such_list.txt"));
    // A failed load leaves the list's path and entries as they were.
    EXPECT_EQ(player.play_list_path(), "play_list.txt");
    player.play();
    EXPECT_EQ(music->started, Names{"a.wav"});
}

// A play list of gigabytes (of empty lines, sparse here) is no play list: it is not read, and the
// previous one stays. A stream without an end gives no more tracks than a play list can have.
TEST_F(MusicPlayerTest, AListOfGigabytesIsNotReadAndAnEndlessOneIsCut)
{
    play_list("a.wav\n");
    // The sparse file spans 3 GiB and ends with a playable entry.
    test_support::write_sparse_file(sounds.file("huge.txt"), std::uint64_t(3) << 30, "b.wav\n");
    const std::int64_t before = test_support::bytes_read_by_process();
    EXPECT_FALSE(player.load_play_list("huge.txt"));
    // A negative count means the bytes read cannot be measured, and the check is skipped.
    if (before >= 0) {
        // Less than 1 MiB may be read before the list is refused.
        EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
    }
    EXPECT_EQ(player.play_list_path(), "play_list.txt");
    player.play();
    EXPECT_EQ(music->started, Names{"a.wav"});

    // /dev/zero never ends, yet the load returns and succeeds.
    ASSERT_TRUE(player.load_play_list("/dev/zero"));
    EXPECT_EQ(player.play_list_path(), "/dev/zero");
}

TEST_F(MusicPlayerTest, ListLinesAreCutAtTheirEndsAndAtTheBufferSize)
{
    const std::string long_name(1500, 'x');
    play_list("one\r\ntwo\n" + long_name + "\nlast");
    player.play();
    // The CR before the LF is dropped. The 1500-character line splits into 1023 and 477
    // characters, and the last line counts without a newline.
    EXPECT_EQ(music->asked, (Names{"one", "two", long_name.substr(0, 1023), long_name.substr(1023), "last"}));
}

TEST_F(MusicPlayerTest, AFadedTrackIsUnloadedOnTheFirstUpdateAfterItFallsSilent)
{
    play_list("long.wav\nb.wav\n");
    player.set_fade_out_speed(0.5);
    player.play();
    // next fades long.wav out and starts b.wav at once.
    player.next();
    EXPECT_EQ(music->started, (Names{"long.wav", "b.wav"}));
    player.update();
    // long.wav is still sounding, so it is kept loaded.
    EXPECT_TRUE(music->unloaded.empty()) << "still fading";

    music->Update();
    music->Update();
    // Three back-end updates at this speed let the fade end.
    music->Update();
    ASSERT_FALSE(velto::kit::is_music_playing(0));
    EXPECT_TRUE(music->unloaded.empty());
    player.update();
    // Song 0 is long.wav, the first song loaded.
    EXPECT_EQ(music->unloaded, std::vector<int>{0});
}

TEST_F(MusicPlayerTest, ModesOutsideTheKnownOnesStartNothing)
{
    play_list("a.wav\nb.wav\n");
    player.set_mode(MusicPlayer::at_random);
    player.play();
    ASSERT_EQ(music->started.size(), 1u);
    // The unknown mode is stored as given, and next then starts nothing.
    player.set_mode(7);
    player.next();
    EXPECT_EQ(music->started.size(), 1u);
    EXPECT_EQ(player.mode(), 7);
}

// Tracks end by the sound device's clock: choosing the next at random leaves the sequence of
// random numbers that the updates (and demo replays) draw from where it was.
TEST_F(MusicPlayerTest, ARandomChoiceLeavesTheUpdatesSequenceAlone)
{
    play_list("a.wav\nb.wav\nc.wav\n");
    player.set_mode(MusicPlayer::at_random);
    Kit::SeedRand(5);
    const std::uint32_t state = Kit::Rand15State();
    // One start from play plus six ends give seven random choices.
    player.play();
    for (int i = 0; i < 6; ++i)
        finish_track();
    EXPECT_EQ(music->started.size(), 7u);
    // The random state is unchanged, so the choices drew from some other source than Rand15.
    EXPECT_EQ(Kit::Rand15State(), state);
}

TEST_F(MusicPlayerTest, DestructionUnloadsTheCurrentAndSilentTracks)
{
    {
        MusicPlayer own;
        sounds.write("list.txt", "a.wav\nlong.wav\n");
        ASSERT_TRUE(own.load_play_list("list.txt"));
        own.play();
        // a.wav (song 0) has ended and long.wav (song 1) is playing when the player goes.
        output->pull(100);
        own.update();
    }
    EXPECT_EQ(music->unloaded, (std::vector<int>{0, 1}));
}

TEST_F(MusicPlayerTest, WithoutASoundManagerNoTrackStarts)
{
    play_list("a.wav\n");
    Kit::SoundManager* manager = sounds.app->mSoundManager;
    // Without a sound manager, play and next ask the back end for nothing.
    sounds.app->mSoundManager = nullptr;
    player.play();
    player.next();
    sounds.app->mSoundManager = manager;
    EXPECT_TRUE(player.is_playing());
    EXPECT_TRUE(music->asked.empty());
    // Once the manager is back, next starts the first entry.
    player.next();
    EXPECT_EQ(music->started, Names{"a.wav"});
}

}  // namespace
