#pragma once
// The music back end over the FMOD library, chosen by the application's FMOD setting: songs by
// music id are tracker modules the library reads from their files, with a volume, a maximum
// volume reached by fading in, and linear fades stepped by Update; the music volume scales them.
// Songs stay loaded until the back end goes.
#include "kit/sound/fmod_instance.h"
#include "kit/sound/music_interface.h"

#include <map>

namespace Kit {

struct FModMusicInfo {
    FMUSIC_MODULE* mHMusic = nullptr;
    double mVolume = 0.0;
    double mFadeRate = 0.0;
    double mMaxVolume = 1.0;
    bool mStopWhenFaded = false;
};

class FModMusicInterface : public MusicInterface {
public:
    FModMusicInterface();
    ~FModMusicInterface() override;

    bool LoadMusic(int id, const std::string& path) override;
    void PlayMusic(int id, int offset, bool no_loop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void FadeInMusic(int id, int offset, double rate, bool no_loop) override;
    void FadeOutMusic(int id, bool stop_when_faded, double rate) override;
    void FadeOutAllMusic(bool stop_when_faded, double rate) override;
    void SetSongVolume(int id, double volume) override;
    double GetSongVolume(int id) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void Update() override;

    FMOD_INSTANCE* mFMod;
    std::map<int, FModMusicInfo> mMusicMap;
    double mMusicVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;

private:
    FModMusicInfo* Find(int id);
    void ApplyVolume(const FModMusicInfo& info);
};

}  // namespace Kit
