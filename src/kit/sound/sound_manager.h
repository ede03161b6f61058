#pragma once
// The sound-effect interfaces the application plays through: the manager of loaded sounds (up to
// 512, addressed by SoundId) and the playing copies of them it hands out (up to 32 at a time).
// Callers never delete an instance: they call Release and the manager deletes it later.
#include "platform/win32/windows_types.h"

#include <string>

namespace Kit {

typedef int SoundId;  // 0..511; -1: no sound

class SoundInstance {
public:
    virtual ~SoundInstance() {}
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    virtual void StartFadeOut(bool stop_when_faded, double rate, bool auto_release) = 0;
    virtual void StartFadeIn(double rate) = 0;
    virtual void SetAutoRelease(bool auto_release) = 0;
    virtual void SetPlayPosition(float seconds) = 0;
    virtual float GetDurationSeconds() = 0;
    virtual unsigned GetDataSize() = 0;
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool auto_release) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Releases a finished auto-release instance on the spot.
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
    // One step of a running fade; the application calls it once per frame update.
    virtual void UpdateFade() = 0;
};

class SoundManager {
public:
    virtual ~SoundManager() {}
    virtual bool Initialized() = 0;
    // The lowest id already loaded under exactly this name, else the highest free id loaded with
    // it; -1 when no id is free or that load fails.
    virtual SoundId LoadSoundAuto(const std::string& name) = 0;
    virtual bool LoadSound(SoundId id, const std::string& name) = 0;
    virtual void ReleaseSound(SoundId id) = 0;
    virtual float GetSoundLength(SoundId id) = 0;
    virtual int GetSoundDataSize(SoundId id) = 0;
    // The effects volume scaling every instance.
    virtual void SetVolume(double volume) = 0;
    // Defaults of the instances made later.
    virtual bool SetBaseVolume(SoundId id, double volume) = 0;
    virtual bool SetBasePan(SoundId id, int pan) = 0;
    // A new playing copy of a loaded sound, or null (unknown id, no free channel).
    virtual SoundInstance* GetSoundInstance(SoundId id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Update() = 0;
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual SoundId GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
    virtual void GetChannelCounts(int& total, int& free, int& playing) = 0;
    virtual const std::string& GetSoundName(SoundId id) = 0;
    virtual bool SetSoundOption(SoundId id, bool flag, double rate) = 0;
};

}  // namespace Kit
