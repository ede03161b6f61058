#pragma once
// The sound-effect interfaces the application plays through: the manager of loaded sounds and
// the playing copies it hands out.
#include "platform/win32/windows_types.h"

#include <string>

namespace Kit {

typedef int SoundId;  // 0..511; -1: no sound

class SoundInstance {
public:
    virtual ~SoundInstance() {}
    virtual void Release() = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool auto_release) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
};

class SoundManager {
public:
    virtual ~SoundManager() {}
    // A new playing copy of a loaded sound, or null (unknown id, no free channel, silent).
    // Loads the sound file (a path without extension) into the id; false for ids above 511.
    virtual bool LoadSound(SoundId id, const std::string& name) = 0;
    // The lowest id without a sound, -1 when every id holds one.
    virtual SoundId GetFreeSoundId() = 0;
    // The id's base volume and pan, for the instances made afterwards; false for ids above 511.
    virtual bool SetBaseVolume(SoundId id, double volume) = 0;
    virtual bool SetBasePan(SoundId id, int pan) = 0;
    virtual SoundInstance* GetSoundInstance(SoundId id) = 0;
    virtual void ReleaseSound(SoundId id) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    virtual void Update() = 0;
    virtual void StopAllSounds() = 0;
    virtual void GetChannelCounts(int& playing, int& released, int& free) = 0;
    virtual int GetNumSounds() = 0;
};

}  // namespace Kit
