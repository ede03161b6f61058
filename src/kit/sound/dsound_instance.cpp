/*
 * Plays one copy of a loaded DirectSound buffer: the constructor duplicates the manager's source
 * buffer, and volume, pan, pitch, position and fades then act on that copy. The copy's volume is
 * always set from the product of the instance volume, the base volume and the manager's volume;
 * its pan is the base pan plus the pan. Release only stops and marks the instance, and IsReleased
 * does the same for an auto-release instance that has played and stopped.
 */
#include "kit/sound/dsound_instance.h"

#include "kit/sound/dsound_manager.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cmath>

namespace Kit {

DSoundInstance::DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source)
    : mManager(manager), mSourceBuffer(source)
{
    mFormat.wFormatTag = WAVE_FORMAT_PCM;
    if (source && manager->mDirectSound) {
        // A failed duplicate leaves mBuffer null and mFailed set; the buffer calls of the other
        // methods are then skipped.
        const HRESULT result = manager->mDirectSound->DuplicateSoundBuffer(source, &mBuffer);
        if (FAILED(result)) {
            mBuffer = nullptr;
            mFailed = true;
            velto::log_line(velto::error_log, "DuplicateSoundBuffer failed: ")
                << platform::dsound::result_name(result) << std::endl;
        } else {
            DWORD size = 0;
            // The first call asks only for the format's size; the second copies at most sizeof
            // mFormat.
            mBuffer->GetFormat(nullptr, 0, &size);
            mBuffer->GetFormat(&mFormat, std::min<DWORD>(size, sizeof mFormat), nullptr);
            mBuffer->GetFrequency(&mBaseFrequency);
        }
    }
    RehupVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer)
        mBuffer->Release();
}

void DSoundInstance::RehupVolume()
{
    if (mBuffer)
        mBuffer->SetVolume(DSoundVolumeFromLinear(mVolume * mBaseVolume * mManager->mVolume));
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

void DSoundInstance::StartFadeOut(bool stop_when_faded, double rate, bool auto_release)
{
    mFadeRate = -rate;
    mStopWhenFaded = stop_when_faded;
    mAutoRelease = auto_release;
}

void DSoundInstance::StartFadeIn(double rate)
{
    mVolume = 0.0;
    mFadeRate = rate;
    RehupVolume();
}

void DSoundInstance::SetAutoRelease(bool auto_release) { mAutoRelease = auto_release; }

void DSoundInstance::SetPlayPosition(float seconds)
{
    // Seconds times average bytes per second: 1.5 s at 176400 gives offset 264600.
    if (mBuffer)
        mBuffer->SetCurrentPosition(static_cast<DWORD>(seconds * static_cast<float>(mFormat.nAvgBytesPerSec)));
}

float DSoundInstance::GetDurationSeconds()
{
    if (!mBuffer || mFormat.nAvgBytesPerSec == 0)
        return 0.0f;
    return static_cast<float>(mDataSize) / static_cast<float>(mFormat.nAvgBytesPerSec);
}

unsigned DSoundInstance::GetDataSize() { return mDataSize; }

void DSoundInstance::AdjustPitch(double semitones)
{
    // Each semitone multiplies the base frequency by this ratio, so +12 turns 22050 Hz into 44100
    // and -12 into 11025; results are clamped to 100 to 100000 Hz.
    const double frequency = std::pow(1.0594630943592953, semitones) * mBaseFrequency;
    const double clamped = std::clamp(frequency, 100.0, 100000.0);
    if (mBuffer)
        mBuffer->SetFrequency(static_cast<DWORD>(clamped));
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

bool DSoundInstance::Play(bool looping, bool auto_release)
{
    Stop();
    mHasPlayed = true;
    // Set after Stop, which clears it; mHasPlayed is set even without a buffer.
    mAutoRelease = auto_release;
    if (!mBuffer)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
    }
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mBuffer)
        return false;
    DWORD status = 0;
    if (FAILED(mBuffer->GetStatus(&status)))
        return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    // The mHasPlayed check keeps a sound not yet played from being auto-released.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

void DSoundInstance::UpdateFade()
{
    if (mFadeRate == 0.0)
        return;
    mVolume += mFadeRate;
    // A fade in stops at the base volume: base 0.6, volume 0.5 and rate 0.2 give 0.6 with the fade
    // over.
    if (mVolume > mBaseVolume) {
        mVolume = mBaseVolume;
        mFadeRate = 0.0;
    } else if (mVolume < 0.0) {
        mVolume = 0.0;
        mFadeRate = 0.0;
        if (mStopWhenFaded)
            Stop();
    }
    RehupVolume();
}

}  // namespace Kit
