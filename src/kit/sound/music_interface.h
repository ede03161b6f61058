/*
 * Gives every music call a do-nothing virtual default, so a back end overrides only the calls it
 * supports. FModMusicInterface leaves UnloadMusic, UnloadAllMusic, PauseAllMusic, ResumeAllMusic,
 * SetSongMaxVolume and SetSongOption at these defaults.
 */
#pragma once
// The music back-end interface. The base class plays nothing: every operation does nothing and
// answers false or 0.
#include <string>

namespace Kit {

class MusicInterface {
public:
    virtual ~MusicInterface() {}
    virtual bool LoadMusic(int, const std::string&) { return false; }
    virtual void PlayMusic(int, int, bool) {}
    virtual void StopMusic(int) {}
    virtual void PauseMusic(int) {}
    virtual void ResumeMusic(int) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    virtual void FadeInMusic(int, int, double, bool) {}
    virtual void FadeOutMusic(int, bool, double) {}
    virtual void FadeOutAllMusic(bool, double) {}
    virtual void SetSongVolume(int, double) {}
    virtual void SetSongMaxVolume(int, double) {}
    virtual double GetSongVolume(int) { return 0.0; }
    virtual bool IsPlaying(int) { return false; }
    virtual void SetVolume(double) {}
    virtual void SetSongOption(int, double) {}
    virtual void Update() {}
};

}  // namespace Kit
