#pragma once
// The application's sound-effect manager. This build plays no sound: every operation is
// accepted and nothing is heard (the state a manager without a sound device is in).
#include "kit/sound/sound_manager.h"

namespace Kit {

class DSoundManager : public SoundManager {
public:
    DSoundManager(HWND window, bool fmod);

    // Silent: loading holds nothing, so every id stays free.
    bool LoadSound(SoundId id, const std::string& name) override;
    SoundId GetFreeSoundId() override;
    bool SetBaseVolume(SoundId id, double volume) override;
    bool SetBasePan(SoundId id, int pan) override;
    SoundInstance* GetSoundInstance(SoundId id) override;
    void ReleaseSound(SoundId id) override;
    void SetVolume(double volume) override;
    void SetMasterVolume(double volume) override;
    double GetMasterVolume() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void Update() override;
    void StopAllSounds() override;
    void GetChannelCounts(int& playing, int& released, int& free) override;
    int GetNumSounds() override;

    double GetVolume() const { return mVolume; }

private:
    double mVolume = 1.0;
    double mMasterVolume = 1.0;
};

}  // namespace Kit
