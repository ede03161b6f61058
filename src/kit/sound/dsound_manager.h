#pragma once
// The application's sound-effect manager over DirectSound: 512 sound ids, each a static buffer of
// decoded PCM samples loaded from a ".wav", ".ogg" or ".au" file, or with the FMOD flag from an
// ".mp3" file (decoded files are kept in a wave cache), and 32 channels of playing instances, each
// a duplicate of its sound's buffer.
//
// Loading may happen on resource loader threads: the id tables are guarded by the sound lock.
// Channels and instances belong to the main thread.
#include "kit/sound/sound_manager.h"
#include "platform/dsound/dsound.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kit {

class DSoundInstance;
struct FMOD_INSTANCE;

// The DirectSound attenuation of a linear volume product: (log10(9 p + 1) - 1) x 2333, truncated,
// silent (-10000) below -2000.
LONG DSoundVolumeFromLinear(double product);

// The disk file's last-write time; 0 and false when the path is not a file on the disk.
bool GetSourceFileTime(const std::string& path, FILETIME& time);

// The process-wide sound lock, taken by every change of the id tables.
class KitCriticalSection;
KitCriticalSection& SoundLock();

class DSoundManager : public SoundManager {
public:
    static const int MAX_SOUNDS = 512;
    static const int MAX_CHANNELS = 32;
    // The key the wave cache masks its samples with.
    static const std::uint8_t CACHE_MASK = 0xF7;

    // Without a window the sounds play into no device, but loading behaves the same.
    DSoundManager(HWND window, bool fmod);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() override;
    SoundId LoadSoundAuto(const std::string& name) override;
    bool LoadSound(SoundId id, const std::string& name) override;
    void ReleaseSound(SoundId id) override;
    float GetSoundLength(SoundId id) override;
    int GetSoundDataSize(SoundId id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(SoundId id, double volume) override;
    bool SetBasePan(SoundId id, int pan) override;
    SoundInstance* GetSoundInstance(SoundId id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void Update() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void StopAllSounds() override;
    SoundId GetFreeSoundId() override;
    int GetNumSounds() override;
    void GetChannelCounts(int& total, int& free, int& playing) override;
    const std::string& GetSoundName(SoundId id) override;
    bool SetSoundOption(SoundId id, bool flag, double rate) override;

    void SetCacheFolder(const std::string& folder);
    double GetVolume() const { return mVolume; }

    // The loaders: each builds the id's buffer from one file; false when it cannot. The ".mp3"
    // loader works only with the FMOD flag, and FMOD reads the file from the disk itself, never
    // from an archive.
    bool LoadWavFile(SoundId id, const std::string& path);
    bool LoadMp3File(SoundId id, const std::string& path);
    bool LoadOggFile(SoundId id, const std::string& path);
    bool LoadAuFile(SoundId id, const std::string& path);
    // Writes the id's samples as a wave cache file recording the source's path and time.
    bool WriteWavCache(SoundId id, const std::string& cache_path, const std::string& source_path);

    struct SoundOption {
        bool mFlag;
        double mRate;
    };

    IDirectSoundBuffer* mSourceSounds[MAX_SOUNDS];
    std::string mSourceFileNames[MAX_SOUNDS];
    IDirectSoundBuffer* mPrimaryBuffer = nullptr;
    std::uint32_t mSourceDataSizes[MAX_SOUNDS];
    double mBaseVolumes[MAX_SOUNDS];
    int mBasePans[MAX_SOUNDS];
    DSoundInstance* mPlayingSounds[MAX_CHANNELS];
    double mVolume = 1.0;
    DWORD mLastReleaseTick = 0;
    std::map<SoundId, SoundOption> mSoundOptions;
    IDirectSound* mDirectSound = nullptr;
    bool mFMod = false;
    // The shared FMOD binding, held with the FMOD flag while DirectSound exists; whether this
    // manager started FMOD's output, which it closes again.
    FMOD_INSTANCE* mFModInstance = nullptr;
    bool mFModOutput = false;
    std::string mCacheFolder;

private:
    // A channel for a new instance (deleting released instances), or -1.
    int FindFreeChannel();
    void ReleaseFinishedChannels();
    // Creates the id's buffer of `size` bytes of PCM and locks it whole.
    bool CreateLockedBuffer(SoundId id, int channels, int rate, int bits, std::uint32_t size, void** data,
                            DWORD* locked);
    // Drops the buffer of a load that failed after making it; the name stays for the next loader.
    void DiscardBuffer(SoundId id);
};

}  // namespace Kit
