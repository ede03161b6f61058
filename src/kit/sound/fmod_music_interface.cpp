#include "kit/sound/fmod_music_interface.h"

#include "kit/sound/detail/fade_step.h"
#include "velto/log.h"

namespace Kit {

FModMusicInterface::FModMusicInterface() : mFMod(AcquireFModInstance()) {}

FModMusicInterface::~FModMusicInterface()
{
    for (auto& [id, info] : mMusicMap)
        mFMod->FMUSIC_FreeSong(info.mHMusic);
    ReleaseFModInstance();
}

FModMusicInfo* FModMusicInterface::Find(int id)
{
    const auto it = mMusicMap.find(id);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

void FModMusicInterface::ApplyVolume(const FModMusicInfo& info)
{
    mFMod->FMUSIC_SetMasterVolume(info.mHMusic, static_cast<int>(mMusicVolume * info.mVolume * mModuleVolumeScale));
}

bool FModMusicInterface::LoadMusic(int id, const std::string& path)
{
    FMUSIC_MODULE* module = mFMod->FMUSIC_LoadSong(path.c_str());
    if (!module) {
        velto::log_line(velto::error_log, "can't load music ") << path << std::endl;
        return false;
    }
    FModMusicInfo info;
    info.mHMusic = module;
    if (!mMusicMap.try_emplace(id, info).second)
        mFMod->FMUSIC_FreeSong(module);  // the id keeps its song; the new one is not left behind
    return true;
}

void FModMusicInterface::PlayMusic(int id, int offset, bool no_loop)
{
    FModMusicInfo* info = Find(id);
    if (!info)
        return;
    info->mVolume = info->mMaxVolume;
    info->mFadeRate = 0.0;
    ApplyVolume(*info);
    mFMod->FMUSIC_SetLooping(info->mHMusic, no_loop ? FSOUND_LOOP_OFF : FSOUND_LOOP_NORMAL);
    mFMod->FMUSIC_PlaySong(info->mHMusic);
    mFMod->FMUSIC_SetOrder(info->mHMusic, offset);
}

void FModMusicInterface::FadeInMusic(int id, int offset, double rate, bool no_loop)
{
    FModMusicInfo* info = Find(id);
    if (!info)
        return;
    info->mFadeRate = rate;
    ApplyVolume(*info);
    mFMod->FMUSIC_SetLooping(info->mHMusic, no_loop ? FSOUND_LOOP_OFF : FSOUND_LOOP_NORMAL);
    if (!mFMod->FMUSIC_IsPlaying(info->mHMusic))
        mFMod->FMUSIC_PlaySong(info->mHMusic);
    if (offset != -1)
        mFMod->FMUSIC_SetOrder(info->mHMusic, offset);
}

void FModMusicInterface::StopMusic(int id)
{
    if (FModMusicInfo* info = Find(id)) {
        info->mVolume = 0.0;
        mFMod->FMUSIC_StopSong(info->mHMusic);
    }
}

void FModMusicInterface::PauseMusic(int id)
{
    if (FModMusicInfo* info = Find(id))
        mFMod->FMUSIC_SetPaused(info->mHMusic, 1);
}

void FModMusicInterface::ResumeMusic(int id)
{
    if (FModMusicInfo* info = Find(id))
        mFMod->FMUSIC_SetPaused(info->mHMusic, 0);
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& [id, info] : mMusicMap)
        StopMusic(id);
}

void FModMusicInterface::FadeOutMusic(int id, bool stop_when_faded, double rate)
{
    if (FModMusicInfo* info = Find(id)) {
        info->mFadeRate = -rate;
        info->mStopWhenFaded = stop_when_faded;
    }
}

void FModMusicInterface::FadeOutAllMusic(bool stop_when_faded, double rate)
{
    for (auto& [id, info] : mMusicMap)
        FadeOutMusic(id, stop_when_faded, rate);
}

void FModMusicInterface::SetSongVolume(int id, double volume)
{
    if (FModMusicInfo* info = Find(id)) {
        info->mVolume = volume;
        ApplyVolume(*info);
    }
}

double FModMusicInterface::GetSongVolume(int id)
{
    const FModMusicInfo* info = Find(id);
    return info ? info->mVolume : 0.0;
}

bool FModMusicInterface::IsPlaying(int id)
{
    const FModMusicInfo* info = Find(id);
    return info && mFMod->FMUSIC_IsPlaying(info->mHMusic);
}

void FModMusicInterface::SetVolume(double volume)
{
    mMusicVolume = volume;
    for (auto& [id, info] : mMusicMap)
        ApplyVolume(info);
}

void FModMusicInterface::Update()
{
    for (auto& [id, info] : mMusicMap) {
        if (info.mFadeRate == 0.0)
            continue;
        if (StepFade(info))
            mFMod->FMUSIC_StopSong(info.mHMusic);
        ApplyVolume(info);
    }
}

}  // namespace Kit
