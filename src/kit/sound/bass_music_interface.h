#pragma once
// The music back end over the BASS library: songs by music id, each a stream (".wav", ".ogg",
// ".mp3") or a tracker module (any other name), with a volume, a maximum volume and a linear
// fade stepped by Update; the global music volume scales them all.
#include "kit/sound/bass_instance.h"
#include "kit/sound/music_interface.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kit {

struct BassMusicInfo {
    HMUSIC mHMusic = 0;                   // 0 for a stream
    HSTREAM mHStream = 0;                 // 0 for a module
    std::vector<std::uint8_t> mFileData;  // a stream's file, kept while it plays
    double mVolume = 0.0;
    double mFadeRate = 0.0;
    double mMaxVolume = 1.0;
    bool mStopWhenFaded = false;

    DWORD GetHandle() const { return mHMusic ? mHMusic : mHStream; }
};

// True when the path's extension (after its last ".", in any case) makes it a stream.
bool IsBassStreamName(const std::string& path);

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    bool LoadMusic(int id, const std::string& path) override;
    void PlayMusic(int id, int offset, bool no_loop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeInMusic(int id, int offset, double rate, bool no_loop) override;
    void FadeOutMusic(int id, bool stop_when_faded, double rate) override;
    void FadeOutAllMusic(bool stop_when_faded, double rate) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double volume) override;
    double GetSongVolume(int id) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetSongOption(int id, double value) override;
    void Update() override;

    BASS_INSTANCE* mBass;
    std::map<int, BassMusicInfo> mMusicMap;
    int mMusicVolumeScale = 40;  // the older interface's global volumes at full music volume
    DWORD mModuleFlags;

private:
    BassMusicInfo* Find(int id);
    void ApplyVolume(const BassMusicInfo& info);
    // The position, flags and play calls shared by playing and fading in.
    void Start(BassMusicInfo& info, int offset, bool no_loop, DWORD module_flags);
    void Free(BassMusicInfo& info);
};

}  // namespace Kit
