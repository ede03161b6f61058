#pragma once
// One playing copy of a loaded sound: a duplicate of the sound's buffer with its own position,
// volume, pan and pitch. Volumes are linear; the buffer gets the attenuation of
// volume x base volume x the manager's volume. Without a buffer every call is accepted silently.
#include "kit/sound/sound_manager.h"
#include "platform/dsound/dsound.h"

#include <cstdint>

namespace Kit {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // With a source buffer, plays a duplicate of it; a failed duplicate is logged and leaves the
    // instance without a buffer (`mFailed` set).
    DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void StartFadeOut(bool stop_when_faded, double rate, bool auto_release) override;
    void StartFadeIn(double rate) override;
    void SetAutoRelease(bool auto_release) override;
    void SetPlayPosition(float seconds) override;
    float GetDurationSeconds() override;
    unsigned GetDataSize() override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool auto_release) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;
    void UpdateFade() override;

    // Hands the buffer the attenuation of the current volumes.
    void RehupVolume();

    DSoundManager* mManager;
    IDirectSoundBuffer* mSourceBuffer;
    IDirectSoundBuffer* mBuffer = nullptr;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    bool mStopWhenFaded = false;
    double mFadeRate = 0.0;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    DWORD mBaseFrequency = 44100;
    WAVEFORMATEX mFormat{};
    std::uint32_t mDataSize = 0;
    bool mFailed = false;
};

}  // namespace Kit
