// Sounds loaded and released by resource loader threads while the main thread plays them and the
// device's thread mixes them.
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/sound/sound_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace velto::kit;

TEST(SoundThreads, LoadersPlayersAndTheDeviceShareTheSounds)
{
    sound_test::SoundApp sounds;
    // Six files of different lengths, 64 to 69 samples, so each name is its own sound.
    const int kNames = 6;
    for (int i = 0; i < kNames; ++i)
        sounds.write("s" + std::to_string(i) + ".wav", sound_test::wav(std::vector<std::int16_t>(64 + i, 500)));
    const int kept = load_sound_file("s0", false);  // stays loaded throughout
    ASSERT_NE(kept, -1);

    std::atomic<bool> done{false};
    // Plays the device's part, pulling 64 frames at a time until done is set after the loaders
    // have finished.
    std::thread device([&] {
        while (!done.load())
            sounds.output->pull(64);
    });
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
        loaders.emplace_back([t] {
            // Each loader walks the names from its own offset, loading and releasing every round.
            // On odd rounds it also opens the name as a ResourceSound while its reference is held.
            for (int round = 0; round < 60; ++round) {
                const std::string name = "s" + std::to_string((t + round) % kNames);
                const int id = load_sound_file(name, false);
                if (round % 2) {
                    ResourceSound resource(name, "");
                    (void)resource.get_size();
                }
                release_sound_file(id);
            }
        });
    // Meanwhile the main thread plays the kept sound, loops and stops every fifth play, and runs
    // manager Updates.
    for (int round = 0; round < 200; ++round) {
        const SoundHandle handle = play_sound(kept, round % 5 == 0);
        (void)is_sound_playing(handle);
        if (round % 5 == 0)
            stop_sound(handle);
        sounds.manager->GetNumSounds();
        sounds.manager->Update();
    }
    for (std::thread& loader : loaders)
        loader.join();
    done = true;
    device.join();
    // Every loader release matched its load, so only kept remains loaded, and releasing it empties
    // the manager.
    EXPECT_EQ(sounds.manager->GetNumSounds(), 1);
    release_sound_file(kept);
    EXPECT_EQ(sounds.manager->GetNumSounds(), 0);
}

}  // namespace
