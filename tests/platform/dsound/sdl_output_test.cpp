// One pass through the real SDL device output: SDL's disk audio driver writes what the mixer
// hands the device into a file, which is read back.
#include "platform/dsound/dsound_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(SdlOutput, TheDiskDriverReceivesTheMixedFrames)
{
    test_support::TempDir dir;
    const std::string file = (dir.path() / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    platform::dsound::test::set_output_factory(nullptr);

    IDirectSound* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    IDirectSoundBuffer* b = dsound_test::make_buffer(sound, {1234, -4321}, 2, 44100);
    ASSERT_NE(b, nullptr);
    b->SetVolume(-600);
    b->Play(0, 0, DSBPLAY_LOOPING);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 64 * 1024))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    b->Release();
    sound->Release();  // closes the device: the file is complete
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 64u * 1024);
    // The first device period has our frames throughout (the voice started before the device's
    // first pull could end): 1234 and -4321 at -6 dB.
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    int matching = 0;
    for (std::size_t f = 0; f + 1 < bytes.size() / 2; f += 2)
        if (samples[f] == 618 && samples[f + 1] == -2166)
            ++matching;
    EXPECT_GT(matching, 16000);
}

}  // namespace
