/*
 * Tests of the sound manager's volume rule, channel pool, id table, fades, pitch, play position
 * and master gain. Most use a fixture that writes "beep.wav", 441 mono 16-bit samples of 10000
 * that last 0.01 s, and pulls mixed frames from the folder's output. Tests act through public
 * calls, then read state through DSoundInstance::mBuffer or the mPlayingSounds, mSoundOptions and
 * mDirectSound fields. A wrapper swapped into mDirectSound makes buffer duplication fail, to
 * exercise that error path.
 */
#include "kit/app/kit_app_base.h"
#include "kit/sound/sound_fixture.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

namespace {

using sound_test::SoundFolder;
using sound_test::wav;

TEST(SoundVolumeRule, LinearProductsBecomeAttenuations)
{
    const struct {
        double product;
        LONG expected;
    } table[] = {{1.0, 0}, {0.85, -146}, {0.5, -605}, {0.25, -1138}, {0.05, -1956}, {0.04, -10000}, {0.0, -10000}};
    for (const auto& row : table)
        EXPECT_EQ(Kit::DSoundVolumeFromLinear(row.product), row.expected) << row.product;
    EXPECT_GT(Kit::DSoundVolumeFromLinear(1.5), 0);  // passed on as it is
}

class SoundManager : public ::testing::Test {
protected:
    SoundManager() { sounds.write("beep.wav", wav(std::vector<std::int16_t>(441, 10000))); }

    // The buffer's volume, frequency and pan as the instance left them.
    static LONG volume_of(Kit::SoundInstance* instance)
    {
        // Neither start value, 1 here or 0 below, matches any expected reading, so a call that
        // writes nothing fails the comparison.
        LONG volume = 1;
        static_cast<Kit::DSoundInstance*>(instance)->mBuffer->GetVolume(&volume);
        return volume;
    }
    static DWORD frequency_of(Kit::SoundInstance* instance)
    {
        DWORD frequency = 0;
        static_cast<Kit::DSoundInstance*>(instance)->mBuffer->GetFrequency(&frequency);
        return frequency;
    }

    SoundFolder sounds;
    Kit::DSoundManager& manager = *sounds.manager;
};

TEST_F(SoundManager, TheVolumeRuleTakesAllThreeVolumes)
{
    // LoadSoundAuto hands out ids from the top of the table, so the first sound gets 511.
    ASSERT_EQ(manager.LoadSoundAuto("beep"), 511);
    manager.SetBaseVolume(511, 0.5);
    Kit::SoundInstance* instance = manager.GetSoundInstance(511);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(volume_of(instance), -605);
    // Base 0.5 times instance 0.5 gives 0.25; the manager's volume then multiplies in, and 0.5
    // times 0.5 times 0.16 gives 0.04, which is silent.
    instance->SetVolume(0.5);  // 0.25
    EXPECT_EQ(volume_of(instance), -1138);
    manager.SetVolume(0.16);  // 0.04: silent
    EXPECT_EQ(volume_of(instance), -10000);
    manager.SetVolume(1.0);
    EXPECT_EQ(volume_of(instance), -1138);
}

TEST_F(SoundManager, ThePlayedSoundIsMixedAtTheEffectsVolume)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    manager.SetVolume(0.5);  // -605: x 0.49831
    manager.SetBasePan(id, -10000);
    Kit::SoundInstance* instance = manager.GetSoundInstance(id);
    ASSERT_TRUE(instance->Play(false, true));
    // pull(2) returns two stereo frames interleaved: 10000 attenuated by -605 gives 4983 on the
    // left, and a pan of -10000 leaves the right at 0.
    const std::vector<std::int16_t> mixed = sounds.output->pull(2);
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{4983, 0, 4983, 0}));
}

TEST_F(SoundManager, PitchIsClampedToTheBufferRange)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    Kit::SoundInstance* instance = manager.GetSoundInstance(id);
    const struct {
        double semitones;
        DWORD frequency;
    } table[] = {{0, 44100}, {12, 88200}, {-12, 22049 /* truncated */}, {48, 100000}, {-200, 100}};
    for (const auto& row : table) {
        instance->AdjustPitch(row.semitones);
        EXPECT_EQ(frequency_of(instance), row.frequency) << row.semitones;
    }
}

TEST_F(SoundManager, AThirtyThirdUnreleasedInstanceGetsNoChannel)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    std::vector<Kit::SoundInstance*> instances;
    for (int i = 0; i < 32; ++i)
        instances.push_back(manager.GetSoundInstance(id));
    EXPECT_EQ(std::count(instances.begin(), instances.end(), nullptr), 0);
    // The pool holds 32 channels, so a 33rd request gets nothing while all are held.
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);

    // One plays to its end with auto-release: its channel is taken at once by the next request.
    instances[7]->Play(false, true);
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);  // still playing
    // Pulling 441 frames plays the whole beep, so the auto-release instance finishes and its slot
    // 7 is given to the next request.
    sounds.output->pull(441);
    Kit::SoundInstance* next = manager.GetSoundInstance(id);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(manager.mPlayingSounds[7], next);

    // Played without auto-release, a finished instance keeps its channel until released.
    instances[3]->Play(false, false);
    sounds.output->pull(441);
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    instances[3]->Release();
    EXPECT_NE(manager.GetSoundInstance(id), nullptr);

    int total = 0, free = 0, playing = 0;
    manager.GetChannelCounts(total, free, playing);
    // At this point all 32 channels are held and none is playing.
    EXPECT_EQ(total, 32);
    EXPECT_EQ(free, 0);
    EXPECT_EQ(playing, 0);
}

TEST_F(SoundManager, StoppingEverythingKeepsAutoRelease)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    Kit::SoundInstance* automatic = manager.GetSoundInstance(id);
    Kit::SoundInstance* kept = manager.GetSoundInstance(id);
    automatic->Play(true, true);
    kept->Play(true, false);
    manager.StopAllSounds();
    EXPECT_FALSE(automatic->IsPlaying());
    int total = 0, free = 0, playing = 0;
    manager.GetChannelCounts(total, free, playing);
    // The second instance took slot 1 and keeps it after StopAllSounds, while the auto-release one
    // is freed at once.
    EXPECT_EQ(free, 31);  // the auto-release instance went at once
    EXPECT_EQ(manager.mPlayingSounds[1], kept);
}

TEST_F(SoundManager, LoadSoundAutoReusesNamesAndTakesTheHighestFreeId)
{
    sounds.write("boop.wav", wav({1, 2, 3, 4}));
    EXPECT_EQ(manager.LoadSoundAuto("beep"), 511);
    EXPECT_EQ(manager.LoadSoundAuto("boop"), 510);
    EXPECT_EQ(manager.LoadSoundAuto("beep"), 511);  // not loaded again
    EXPECT_EQ(manager.GetNumSounds(), 2);
    EXPECT_EQ(manager.LoadSoundAuto("missing"), -1);
    // A failed load returns -1 and reserves no id, so 509 stays unnamed.
    EXPECT_EQ(manager.GetSoundName(509), "");  // a failed name is not kept
    EXPECT_EQ(manager.LoadSoundAuto("missing"), -1);
    manager.ReleaseSound(511);
    EXPECT_EQ(manager.GetSoundName(511), "");
    EXPECT_EQ(manager.LoadSoundAuto("boop"), 510);
    // Once released, 511 is free again and the reloaded beep takes it back.
    EXPECT_EQ(manager.LoadSoundAuto("beep"), 511);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
    EXPECT_EQ(manager.GetSoundName(510), "boop");
    EXPECT_EQ(manager.GetSoundName(600), "");
    EXPECT_FLOAT_EQ(manager.GetSoundLength(511), 0.01f);
    // Four 16-bit samples give 8 bytes; an id outside the table gives 0.
    EXPECT_EQ(manager.GetSoundDataSize(510), 8);
    EXPECT_EQ(manager.GetSoundDataSize(-1), 0);
}

TEST_F(SoundManager, IdsOutsideTheTableAreRefused)
{
    // Ids run from 0 to 511; 512 and -1 are refused by every call.
    EXPECT_EQ(manager.GetSoundInstance(512), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(-1), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(3), nullptr);  // not loaded
    EXPECT_FALSE(manager.LoadSound(512, "beep"));
    EXPECT_FALSE(manager.SetBaseVolume(512, 1.0));
    EXPECT_FALSE(manager.SetBasePan(512, 0));
    EXPECT_FALSE(manager.SetSoundOption(512, true, 1.0));
    EXPECT_TRUE(manager.SetSoundOption(4, true, 2.0));
    // An option can be set for an id that holds no sound, and a rate of 2.0 is stored as -2.0.
    EXPECT_EQ(manager.mSoundOptions.at(4).mRate, -2.0);
    ASSERT_TRUE(manager.LoadSound(511, "beep"));
    EXPECT_NE(manager.GetSoundInstance(511), nullptr);
}

TEST_F(SoundManager, FadesRiseToTheBaseVolumeAndStopBelowSilence)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    Kit::SoundInstance* instance = manager.GetSoundInstance(id);
    instance->SetBaseVolume(0.5);
    instance->StartFadeIn(0.01);
    EXPECT_EQ(volume_of(instance), -10000);
    for (int i = 0; i < 30; ++i)
        manager.Update();
    // Each Update raises the fade by 0.01 from silence, so 30 updates give 0.30 and 60 reach the
    // 0.5 base, where the fade stops.
    EXPECT_NEAR(instance->GetVolume(), 0.30, 1e-9);
    for (int i = 0; i < 30; ++i)
        manager.Update();
    EXPECT_EQ(instance->GetVolume(), 0.5);
    EXPECT_EQ(volume_of(instance), -1138);  // 0.5 x 0.5

    instance->Play(true, false);
    instance->StartFadeOut(true, 0.05, false);
    // Falling 0.05 per Update from 0.5, ten updates reach 0.0 with the sound still playing; the
    // eleventh update stops it.
    for (int i = 0; i < 10; ++i)
        manager.Update();
    EXPECT_TRUE(instance->IsPlaying());
    manager.Update();
    EXPECT_EQ(instance->GetVolume(), 0.0);
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_FALSE(instance->IsReleased());  // keeps its channel until released
}

TEST_F(SoundManager, PositionAndDurationUseTheFormat)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    Kit::SoundInstance* instance = manager.GetSoundInstance(id);
    EXPECT_FLOAT_EQ(instance->GetDurationSeconds(), 0.01f);
    // 441 frames of 2 bytes give 882 bytes.
    EXPECT_EQ(instance->GetDataSize(), 882u);
    instance->SetPlayPosition(0.005f);
    DWORD position = 0;
    static_cast<Kit::DSoundInstance*>(instance)->mBuffer->GetCurrentPosition(&position, nullptr);
    // 0.005 s at 44100 Hz is 220.5 frames, cut to 220 whole frames, or 440 bytes.
    EXPECT_EQ(position, 440u);
}

TEST_F(SoundManager, TheMasterVolumeIsTheMixersGain)
{
    manager.SetMasterVolume(0.5);
    // The tolerance of 1/65535 allows for the gain being held in 16-bit steps.
    EXPECT_NEAR(manager.GetMasterVolume(), 0.5, 1.0 / 65535);
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    manager.GetSoundInstance(id)->Play(false, true);
    const std::vector<std::int16_t> mixed = sounds.output->pull(1);
    manager.SetMasterVolume(1.0);
    // A gain of 0.5 turns the 10000-sample beep into 5000 on both channels.
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{5000, 5000}));
}

TEST(SoundManagerWithoutWindow, LoadsAndCountsLikeAnyOther)
{
    // PakFolder is created before tick.wav is written; the manager is built with no window,
    // outside the fixture, and still loads and plays.
    pak_test::PakFolder folder;
    test_support::write_file("tick.wav", wav({5, 6}));
    Kit::DSoundManager manager(nullptr, false);
    EXPECT_TRUE(manager.Initialized());
    EXPECT_EQ(manager.LoadSoundAuto("tick"), 511);
    EXPECT_EQ(manager.LoadSoundAuto("tick"), 511);
    EXPECT_EQ(manager.GetNumSounds(), 1);
    Kit::SoundInstance* instance = manager.GetSoundInstance(511);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->Play(false, false));
}

// Passes every call on, but refuses to duplicate buffers with the given result.
class RefusingDuplicates : public IDirectSound {
public:
    // Release releases the wrapped device and deletes the wrapper, so a manager that releases
    // mDirectSound frees both.
    RefusingDuplicates(IDirectSound* real, HRESULT result) : real_(real), result_(result) {}
    ULONG Release() override
    {
        real_->Release();
        delete this;
        return 0;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        return real_->CreateSoundBuffer(desc, buffer, outer);
    }
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer*, IDirectSoundBuffer** duplicate) override
    {
        *duplicate = nullptr;
        return result_;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override { return real_->SetCooperativeLevel(window, level); }

private:
    IDirectSound* real_;
    HRESULT result_;
};

TEST_F(SoundManager, AFailedDuplicateIsLoggedByNameAndGivesNoInstance)
{
    const Kit::SoundId id = manager.LoadSoundAuto("beep");
    // The wrapper takes over the manager's device, and the manager later releases the wrapper in
    // its place.
    manager.mDirectSound = new RefusingDuplicates(manager.mDirectSound, DSERR_OUTOFMEMORY);
    DefaultLogCapture log;
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    EXPECT_NE(log.text().find("DSERR_OUTOFMEMORY"), std::string::npos) << log.text();
    int total = 0, free = 0, playing = 0;
    manager.GetChannelCounts(total, free, playing);
    // The failed duplicate takes no channel, so all 32 stay free.
    EXPECT_EQ(free, 32);  // the channel stays free
}

}  // namespace
