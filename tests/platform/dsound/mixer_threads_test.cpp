// The mixer's pull runs on the device's thread while buffers are made, played, changed and
// released on the main thread; a thread of ours pulls in its place.
#include "platform/dsound/dsound_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MixerThreads, BuffersChangeWhileTheDevicePulls)
{
    dsound_test::MemorySound ds;
    std::atomic<bool> done{false};
    std::atomic<long> pulls{0};
    std::thread device([&] {
        while (!done.load()) {
            ds.output->pull(256);
            ++pulls;
        }
    });
    while (pulls.load() == 0)
        std::this_thread::yield();
    for (int round = 0; round < 300; ++round) {
        IDirectSoundBuffer* b = dsound_test::make_buffer(ds.sound, std::vector<std::int16_t>(512, 3000), 1, 22050);
        ASSERT_NE(b, nullptr);
        IDirectSoundBuffer* copy = nullptr;
        ds.sound->DuplicateSoundBuffer(b, &copy);
        b->Play(0, 0, round % 2 ? DSBPLAY_LOOPING : 0);
        copy->SetFrequency(11025 + round * 100);
        copy->SetPan(round * 10 - 1500);
        copy->Play(0, 0, 0);
        b->SetVolume(-round);
        void* first = nullptr;
        DWORD bytes = 0;
        if (b->Lock(0, 0, &first, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) == DS_OK)
            b->Unlock(first, bytes, nullptr, 0);
        DWORD status = 0, position = 0;
        copy->GetStatus(&status);
        copy->GetCurrentPosition(&position, nullptr);
        b->Release();
        if (round % 3)
            copy->Stop();
        copy->Release();
    }
    done = true;
    device.join();
    EXPECT_GT(pulls.load(), 1);
}

}  // namespace
