#pragma once
// The music back end over the FMOD library, chosen by the application's FMOD setting: songs by
// music id are tracker modules the library reads from their files, or samples played on the
// channel numbered by the id (an intro followed by a loop makes one sample looping over its loop
// part). Each has a volume, a maximum volume reached by fading in, and linear fades stepped by
// Update; the music volume scales them. Songs stay loaded until the back end goes.
#include "kit/sound/fmod_instance.h"
#include "kit/sound/music_interface.h"

#include <map>

namespace Kit {

struct FModMusicInfo {
    FSOUND_SAMPLE* mHSample = nullptr;
    FMUSIC_MODULE* mHMusic = nullptr;
    double mVolume = 0.0;
    double mFadeRate = 0.0;
    double mMaxVolume = 1.0;
    bool mStopWhenFaded = false;
    bool mLoop = false;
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

    // Sample songs: the path names the sound without its ".ogg" extension; its samples are kept
    // as a wave file in the application-data folder's "cached" folder and read from there next
    // time.
    bool LoadSampleSong(int id, const std::string& path, bool loop);
    // The intro plays once, then the loop part repeats when `loop` is set; both parts need the
    // same frequency and format.
    bool LoadSongWithIntro(int id, const std::string& intro_path, const std::string& loop_path, bool loop);

    FMOD_INSTANCE* mFMod;
    std::map<int, FModMusicInfo> mMusicMap;
    double mMusicVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;

private:
    FModMusicInfo* Find(int id);
    void ApplyVolume(int id, const FModMusicInfo& info);
    void StopSong(int id, const FModMusicInfo& info);
    FSOUND_SAMPLE* LoadCachedSample(const std::string& path);
    bool AddSampleSong(int id, FSOUND_SAMPLE* sample, bool loop);
};

}  // namespace Kit
