#pragma once
// One frame's step of a song's linear fade, shared by the music back ends.

namespace Kit {

// Moves the volume by the fade rate: a fade in ends at the maximum, a fade out below 0 ends at
// 0. True when the fade out ended on a song that stops when faded.
template <class Info>
bool StepFade(Info& info)
{
    info.mVolume += info.mFadeRate;
    if (info.mVolume > info.mMaxVolume) {
        info.mVolume = info.mMaxVolume;
        info.mFadeRate = 0.0;
    } else if (info.mVolume < 0.0) {
        info.mVolume = 0.0;
        info.mFadeRate = 0.0;
        return info.mStopWhenFaded;
    }
    return false;
}

}  // namespace Kit
