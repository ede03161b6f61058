#include "kit/sound/sound_files.h"
#include "module_file.h"
#include "music_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The device pulls from its own thread while the main thread makes, plays, changes and frees
// channels; ThreadSanitizer reports any access outside the locks.
TEST(MusicThreads, TheDevicePullsWhileChannelsChange)
{
    music_test::MemoryMusic music;
    std::atomic<bool> done{false};
    std::atomic<int> pulls{0};
    std::thread device([&] {
        while (!done) {
            music.output->pull(256);
            ++pulls;
        }
    });
    const std::string wave = sound_test::wav(std::vector<std::int16_t>(4000, 1000));
    const std::string song = music_test::protracker_module();
    for (int round = 0; round < 20; ++round) {
        const HSTREAM stream = music_test::stream_of(wave);
        const HMUSIC module = music_test::module_of(song);
        ASSERT_TRUE(stream && module);
        BASS_ChannelSetFlags(stream, BASS_SAMPLE_LOOP);
        BASS_ChannelPlay(stream, TRUE);
        BASS_ChannelPlay(module, TRUE);
        BASS_ChannelSetAttributes(stream, -1, round * 5, -101);
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(100 - round));
        BASS_ChannelSetPosition(stream, 400);
        BASS_ChannelPause(module);
        BASS_ChannelIsActive(stream);
        BASS_ChannelGetPosition(module);
        BASS_StreamFree(stream);
        BASS_MusicFree(module);
    }
    done = true;
    device.join();
    EXPECT_GT(pulls.load(), 0);
}

}  // namespace
