/*
 * Two null-object implementations of the sound interfaces, in which every override either does
 * nothing or returns a fixed neutral value, so a test fake can derive from them and override only
 * the calls it wants to observe. The manager never hands out an instance, because GetSoundInstance
 * returns null and both id-returning calls give -1, so a fake that needs instances must override
 * those calls together.
 */
#pragma once
// A sound manager and instance that accept every call and do nothing; test fakes override what
// they record.
#include "kit/sound/sound_manager.h"

#include <string>

namespace app_test {

class NullSoundInstance : public Kit::SoundInstance {
public:
    void Release() override {}
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void StartFadeOut(bool, double, bool) override {}
    void StartFadeIn(double) override {}
    void SetAutoRelease(bool) override {}
    void SetPlayPosition(float) override {}
    // Reports an empty sound, with zero seconds and zero bytes.
    float GetDurationSeconds() override { return 0.0f; }
    unsigned GetDataSize() override { return 0; }
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    // Play reports failure, which agrees with IsPlaying staying false.
    bool Play(bool, bool) override { return false; }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    // Always 1.0, because SetVolume ignores its argument, so a value that is set is never read
    // back.
    double GetVolume() override { return 1.0; }
    void UpdateFade() override {}
};

class NullSoundManager : public Kit::SoundManager {
public:
    // Initialized is false, so callers see an unusable manager even though every other call still
    // accepts its input.
    bool Initialized() override { return false; }
    // -1 stands for no id here, and GetFreeSoundId gives the same value.
    Kit::SoundId LoadSoundAuto(const std::string&) override { return -1; }
    bool LoadSound(Kit::SoundId, const std::string&) override { return false; }
    void ReleaseSound(Kit::SoundId) override {}
    float GetSoundLength(Kit::SoundId) override { return 0.0f; }
    int GetSoundDataSize(Kit::SoundId) override { return 0; }
    void SetVolume(double) override {}
    bool SetBaseVolume(Kit::SoundId, double) override { return false; }
    bool SetBasePan(Kit::SoundId, int) override { return false; }
    Kit::SoundInstance* GetSoundInstance(Kit::SoundId) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Update() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    Kit::SoundId GetFreeSoundId() override { return -1; }
    int GetNumSounds() override { return 0; }
    // All three counts are written as zero through the out-parameters.
    void GetChannelCounts(int& total, int& free, int& playing) override { total = free = playing = 0; }
    // Returns a reference to the empty member string, which lives as long as the manager, so the
    // reference never dangles the way one to a local would.
    const std::string& GetSoundName(Kit::SoundId) override { return name_; }
    bool SetSoundOption(Kit::SoundId, bool, double) override { return false; }

private:
    std::string name_;
};

}  // namespace app_test
