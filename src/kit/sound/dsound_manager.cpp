#include "kit/sound/dsound_manager.h"

namespace Kit {

namespace {
const int kChannelCount = 32;
const int kMaxSoundId = 511;
}

DSoundManager::DSoundManager(HWND, bool) {}

bool DSoundManager::LoadSound(SoundId id, const std::string&) { return id <= kMaxSoundId; }
SoundId DSoundManager::GetFreeSoundId() { return 0; }
bool DSoundManager::SetBaseVolume(SoundId id, double) { return id <= kMaxSoundId; }
bool DSoundManager::SetBasePan(SoundId id, int) { return id <= kMaxSoundId; }
SoundInstance* DSoundManager::GetSoundInstance(SoundId) { return nullptr; }
void DSoundManager::ReleaseSound(SoundId) {}
void DSoundManager::SetVolume(double volume) { mVolume = volume; }
void DSoundManager::SetMasterVolume(double volume) { mMasterVolume = volume; }
double DSoundManager::GetMasterVolume() { return mMasterVolume; }
void DSoundManager::SetCooperativeWindow(HWND, bool) {}
void DSoundManager::Update() {}
void DSoundManager::StopAllSounds() {}

void DSoundManager::GetChannelCounts(int& playing, int& released, int& free)
{
    playing = 0;
    released = 0;
    free = kChannelCount;
}

int DSoundManager::GetNumSounds() { return 0; }

}  // namespace Kit
