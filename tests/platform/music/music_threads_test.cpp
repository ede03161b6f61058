/*
 * Stresses the music layer's locking. A second thread pulls from the memory output in a loop while
 * the main thread creates wave, Ogg and module channels, then sets them looping, plays, moves,
 * pauses, stops and frees them, twenty rounds over. The atomic done flag stops the pulling thread,
 * which is joined before the fixture goes out of scope. The pull count shows that the thread ran.
 */
#include "kit/sound/sound_files.h"
#include "platform/music/module_file.h"
#include "platform/music/music_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The device pulls from its own thread, decoding the streamed songs, while the main thread makes,
// plays, moves, changes and frees channels; ThreadSanitizer reports any access outside the locks.
TEST(MusicThreads, TheDevicePullsWhileChannelsChange)
{
    music_test::MemoryMusic music;
    std::atomic<bool> done{false};
    std::atomic<int> pulls{0};
    // The thread takes music by reference, so it must be joined before music is destroyed at the
    // end of the test.
    std::thread device([&] {
        while (!done) {
            music.output->pull(256);
            ++pulls;
        }
    });
    const std::string wave = sound_test::wav(std::vector<std::int16_t>(4000, 1000));
    std::vector<float> tone(20000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i / 30) % 2 ? 0.3f : -0.3f;
    const std::string ogg = sound_test::ogg(tone, 44100);
    const std::string song = music_test::protracker_module();
    for (int round = 0; round < 20; ++round) {
        // These stream_of calls keep no copy of the bytes; wave and ogg outlive every round, so
        // the bytes stay until BASS_StreamFree.
        const HSTREAM stream = music_test::stream_of(wave);
        const HSTREAM vorbis = music_test::stream_of(ogg);
        const HMUSIC module = music_test::module_of(song);
        ASSERT_TRUE(stream && vorbis && module);
        BASS_ChannelSetFlags(stream, BASS_SAMPLE_LOOP);
        BASS_ChannelSetFlags(vorbis, BASS_SAMPLE_LOOP);
        BASS_ChannelSetFlags(module, BASS_SAMPLE_LOOP);
        BASS_ChannelPlay(stream, TRUE);
        BASS_ChannelPlay(vorbis, TRUE);
        BASS_ChannelPlay(module, TRUE);
        BASS_ChannelSetAttributes(stream, -1, round * 5, -101);
        // The global music volume drops by one each round, from 100 to 81.
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(100 - round));
        for (int move = 0; move < 10; ++move) {
            BASS_ChannelSetPosition(stream, 400);
            // A byte position inside the 20000-sample tone, two bytes per sample, that changes
            // with each round and each move.
            BASS_ChannelSetPosition(vorbis, static_cast<QWORD>((round * 997 + move * 4111) % 20000) * 2);
            BASS_ChannelSetPosition(module, 0x80000000u | static_cast<QWORD>(move % 2));
            std::this_thread::yield();
        }
        BASS_ChannelPause(module);
        BASS_ChannelIsActive(stream);
        BASS_ChannelGetPosition(module);
        BASS_ChannelGetPosition(vorbis);
        BASS_ChannelStop(vorbis);
        // Playing on without restarting after a stop, so that a stopped channel is resumed while
        // the device pulls.
        BASS_ChannelPlay(vorbis, FALSE);
        BASS_StreamFree(stream);
        BASS_StreamFree(vorbis);
        BASS_MusicFree(module);
    }
    // Set only after every round is over, so the device pulls through all the changes.
    done = true;
    device.join();
    // The count shows that the device thread pulled at least once.
    EXPECT_GT(pulls.load(), 0);
}

}  // namespace
