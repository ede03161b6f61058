// The application's sound effects, music and volumes. The stored volumes are what the user chose;
// while the mute count is above 0 the sound objects get 0 instead.
#include "kit/app/kit_app_base.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/fmod_music_interface.h"
#include "kit/sound/sound_manager.h"

namespace Kit {

MusicInterface* KitAppBase::CreateMusicInterface(HWND hwnd)
{
    // Sound off takes precedence over the FMOD choice. With neither set, BASS is used with the
    // window handle.
    if (mNoSound)
        return new MusicInterface();
    if (mFModMusic)
        return new FModMusicInterface();
    return new BassMusicInterface(hwnd);
}

void KitAppBase::PlaySoundId(int sound_id)
{
    if (!mSoundManager)
        return;
    // An id without an instance is ignored.
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(sound_id))
        instance->Play(false, true);
}

void KitAppBase::PlaySoundPanned(int sound_id, int pan)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(sound_id)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

double KitAppBase::GetMusicVolume() { return mMusicVolume; }

double KitAppBase::GetSfxVolume() { return mSfxVolume; }

void KitAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    // The stored volume keeps the user's choice while the music interface gets 0 under mute, so
    // unmuting restores the old level.
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KitAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

double KitAppBase::GetMasterVolume() { return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0; }

void KitAppBase::SetMasterVolume(double volume)
{
    // The master volume also overwrites the stored effects volume.
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

bool KitAppBase::IsMuted() { return mMuteCount > 0; }

void KitAppBase::Mute(bool automatic)
{
    // Mutes nest: two Mute calls need two Unmute calls before sound returns. Re-applying both
    // volumes pushes 0 to the sound objects.
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KitAppBase::Unmute(bool automatic)
{
    // At a count of 0 nothing changes. The automatic count only falls while it is above 0.
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic && mAutoMuteCount > 0)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

}  // namespace Kit
