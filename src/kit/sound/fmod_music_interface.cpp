/*
 * Plays music through the shared FMOD table and keeps one FModMusicInfo per music id in mMusicMap.
 * A song is either a tracker module (mHMusic) or a sample (mHSample) played on the FMOD channel
 * numbered by the id, and every operation branches on which handle is set. Sample songs are
 * decoded once from their ".ogg" source into a wave file in the "cached" folder and loaded from
 * that file afterwards. ApplyVolume combines the music volume, the song's volume and a per-kind
 * scale, and Update steps each running fade once per call.
 */
#include "kit/sound/fmod_music_interface.h"

#include "kit/app/app_folders.h"
#include "kit/sound/detail/fade_step.h"
#include "kit/sound/detail/wave_file_bytes.h"
#include "kit/util/path_util.h"
#include "platform/files.h"
#include "velto/log/log.h"

#include <cstring>

namespace Kit {

namespace {

// Mono gives 1 channel and anything else 2; 8-bit gives 8 bits and anything else 16. A stereo
// 16-bit sample therefore has 2 x 16 / 8 = 4 bytes per frame.
int ChannelsOf(unsigned int mode) { return (mode & FSOUND_MONO) ? 1 : 2; }
int BitsOf(unsigned int mode) { return (mode & FSOUND_8BITS) ? 8 : 16; }
int FrameBytesOf(unsigned int mode) { return ChannelsOf(mode) * BitsOf(mode) / 8; }

// Copies `size` bytes of the sample from its start; false when it cannot be locked.
bool ReadSample(FMOD_INSTANCE* fmod, FSOUND_SAMPLE* sample, int size, void* to)
{
    void* data = nullptr;
    void* more = nullptr;
    unsigned int length = 0, more_length = 0;
    // Locks from the sample's first byte. When the library returns the range in two parts, the
    // second part is copied straight after the first, so `to` receives one contiguous run of
    // bytes.
    if (!fmod->FSOUND_Sample_Lock(sample, 0, size, &data, &more, &length, &more_length))
        return false;
    std::memcpy(to, data, length);
    if (more)
        std::memcpy(static_cast<char*>(to) + length, more, more_length);
    fmod->FSOUND_Sample_Unlock(sample, data, more, length, more_length);
    return true;
}

// The sample as a plain PCM wave file.
void WriteSampleCache(FMOD_INSTANCE* fmod, FSOUND_SAMPLE* sample, const std::string& cache_path)
{
    // Only the default rate is requested; the other defaults are passed as null.
    const unsigned int mode = fmod->FSOUND_Sample_GetMode(sample);
    int rate = 0;
    fmod->FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr);
    const std::uint16_t channels = static_cast<std::uint16_t>(ChannelsOf(mode));
    const std::uint16_t bits = static_cast<std::uint16_t>(BitsOf(mode));
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    // Frames times bytes per frame, computed in 64 bits: 1000 stereo 16-bit frames give 4000 data
    // bytes. The cap keeps the RIFF size field (data size + 36) within a signed 32-bit value, and
    // an empty sample writes no cache.
    const std::uint64_t size64 = static_cast<std::uint64_t>(fmod->FSOUND_Sample_GetLength(sample)) * align;
    if (size64 == 0 || size64 > 0x7FFFFFFF - 36)
        return;
    const auto size = static_cast<std::uint32_t>(size64);

    // Builds a 44-byte PCM wave header. The RIFF size counts everything after its own field (36
    // header bytes plus the data), format tag 1 means PCM, and the byte rate is rate x align, e.g.
    // 44100 x 4 = 176400.
    std::string out = "RIFF";
    PutLE<std::uint32_t>(out, size + 36);
    out += "WAVEfmt ";
    PutLE<std::uint32_t>(out, 16);
    PutLE<std::uint16_t>(out, 1);
    PutLE<std::uint16_t>(out, channels);
    PutLE<std::uint32_t>(out, static_cast<std::uint32_t>(rate));
    PutLE<std::uint32_t>(out, static_cast<std::uint32_t>(rate) * align);
    PutLE<std::uint16_t>(out, align);
    PutLE<std::uint16_t>(out, bits);
    out += "data";
    PutLE<std::uint32_t>(out, size);
    const std::size_t header = out.size();
    out.resize(header + size);
    // The cache file is written only when the sample's bytes were read; if the lock fails, nothing
    // is written.
    if (ReadSample(fmod, sample, static_cast<int>(size), out.data() + header))
        ReplaceFile(platform::resolve_path(cache_path.c_str()), out);
}

}  // namespace

// Takes a reference on the shared table for the back end's whole lifetime. The destructor returns
// it only after every song is freed.
FModMusicInterface::FModMusicInterface() : mFMod(AcquireFModInstance()) {}

FModMusicInterface::~FModMusicInterface()
{
    // Modules are freed by handle. Sample songs are first stopped on their channel, then their
    // sample is freed.
    for (auto& [id, info] : mMusicMap) {
        if (info.mHMusic) {
            mFMod->FMUSIC_FreeSong(info.mHMusic);
        } else {
            mFMod->FSOUND_StopSound(id);
            mFMod->FSOUND_Sample_Free(info.mHSample);
        }
    }
    ReleaseFModInstance();
}

FModMusicInfo* FModMusicInterface::Find(int id)
{
    const auto it = mMusicMap.find(id);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

// The result is truncated to an int: music volume 0.5, song volume 0.8 and scale 100 give 40.
// Modules and sample channels use separate scales.
void FModMusicInterface::ApplyVolume(int id, const FModMusicInfo& info)
{
    if (info.mHMusic)
        mFMod->FMUSIC_SetMasterVolume(info.mHMusic, static_cast<int>(mMusicVolume * info.mVolume * mModuleVolumeScale));
    else
        mFMod->FSOUND_SetVolume(id, static_cast<int>(mMusicVolume * info.mVolume * mSampleVolumeScale));
}

void FModMusicInterface::StopSong(int id, const FModMusicInfo& info)
{
    if (info.mHMusic)
        mFMod->FMUSIC_StopSong(info.mHMusic);
    else
        mFMod->FSOUND_StopSound(id);
}

// When the id already has a song, the new module is freed and the call still returns true.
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

FSOUND_SAMPLE* FModMusicInterface::LoadCachedSample(const std::string& path)
{
    // The cache is named from GetFileName of the path, so two sources with the same resulting name
    // share one cache file. An existing cache file is loaded without comparing it to its source.
    const std::string cache_path = GetAppDataFolder() + "cached\\" + GetFileName(path, true) + ".wav";
    // The folder is created before any load, so WriteSampleCache can write into it later.
    MkDir(GetFileDir(cache_path));
    if (FSOUND_SAMPLE* cached = mFMod->FSOUND_Sample_Load(FSOUND_FREE, cache_path.c_str(), 0, 0))
        return cached;
    // Reached only when no cache loads: decode the ".ogg" source and write its samples to the
    // cache for next time.
    FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(FSOUND_FREE, (path + ".ogg").c_str(), 0, 0);
    if (sample)
        WriteSampleCache(mFMod, sample, cache_path);
    else
        velto::log_line(velto::error_log, "can't load music ") << path << ".ogg" << std::endl;
    return sample;
}

// Takes ownership of the sample: on a duplicate id the sample is freed, and true is returned in
// both cases.
bool FModMusicInterface::AddSampleSong(int id, FSOUND_SAMPLE* sample, bool loop)
{
    FModMusicInfo info;
    info.mHSample = sample;
    info.mLoop = loop;
    if (!mMusicMap.try_emplace(id, info).second)
        mFMod->FSOUND_Sample_Free(sample);  // the id keeps its song
    return true;
}

bool FModMusicInterface::LoadSampleSong(int id, const std::string& path, bool loop)
{
    FSOUND_SAMPLE* sample = LoadCachedSample(path);
    // Fails only when neither the cache nor the source loads.
    return sample && AddSampleSong(id, sample, loop);
}

bool FModMusicInterface::LoadSongWithIntro(int id, const std::string& intro_path, const std::string& loop_path,
                                           bool loop)
{
    // The loop part is loaded only after the intro succeeds. Both parts must share rate and mode,
    // because their bytes are joined into one sample played at the intro's rate.
    FSOUND_SAMPLE* intro = LoadCachedSample(intro_path);
    FSOUND_SAMPLE* body = intro ? LoadCachedSample(loop_path) : nullptr;
    int intro_rate = 0, body_rate = 0;
    if (body) {
        mFMod->FSOUND_Sample_GetDefaults(intro, &intro_rate, nullptr, nullptr, nullptr);
        mFMod->FSOUND_Sample_GetDefaults(body, &body_rate, nullptr, nullptr, nullptr);
    }
    const unsigned int mode = intro ? mFMod->FSOUND_Sample_GetMode(intro) : 0;
    if (!body || intro_rate != body_rate || mode != mFMod->FSOUND_Sample_GetMode(body)) {
        mFMod->FSOUND_Sample_Free(intro);
        mFMod->FSOUND_Sample_Free(body);
        return false;
    }
    // Lengths are in frames; byte counts are frames x bytes per frame.
    const int intro_length = static_cast<int>(mFMod->FSOUND_Sample_GetLength(intro));
    const int body_length = static_cast<int>(mFMod->FSOUND_Sample_GetLength(body));
    const int frame_bytes = FrameBytesOf(mode);
    // One sample sized for both parts, with normal looping in its mode. Whether the channel
    // actually loops is set at play time from mLoop.
    FSOUND_SAMPLE* song = mFMod->FSOUND_Sample_Alloc(FSOUND_FREE, intro_length + body_length, mode | FSOUND_LOOP_NORMAL,
                                                     intro_rate, 255, 128, 0);
    if (song) {
        void* data = nullptr;
        void* more = nullptr;
        unsigned int length = 0, more_length = 0;
        if (mFMod->FSOUND_Sample_Lock(song, 0, (intro_length + body_length) * frame_bytes, &data, &more, &length,
                                      &more_length)) {
            char* to = static_cast<char*>(data);
            // The intro's bytes go first and the loop part's follow, so frame intro_length is the
            // first frame of the loop part.
            ReadSample(mFMod, intro, intro_length * frame_bytes, to);
            ReadSample(mFMod, body, body_length * frame_bytes,
                       to + static_cast<std::size_t>(intro_length) * frame_bytes);
            mFMod->FSOUND_Sample_Unlock(song, data, more, length, more_length);
        }
    }
    // The two parts are freed whether or not the join worked; from here their bytes exist only in
    // song.
    mFMod->FSOUND_Sample_Free(intro);
    mFMod->FSOUND_Sample_Free(body);
    // The loop points set next run from the intro's end to the last frame: 1000 intro frames and
    // 4000 loop frames give 1000 to 4999.
    if (!song)
        return false;
    // The loop end is the song's last frame: the whole loop part repeats.
    mFMod->FSOUND_Sample_SetLoopPoints(song, intro_length, intro_length + body_length - 1);
    return AddSampleSong(id, song, loop);
}

void FModMusicInterface::PlayMusic(int id, int offset, bool no_loop)
{
    FModMusicInfo* info = Find(id);
    if (!info)
        return;
    // Playing resets the song to full volume and cancels any fade. A sample channel is started
    // before its loop mode and volume are set. A module gets its volume and looping first, is
    // started, then jumps to order `offset`.
    info->mVolume = info->mMaxVolume;
    info->mFadeRate = 0.0;
    if (!info->mHMusic) {
        mFMod->FSOUND_PlaySound(id, info->mHSample);
        mFMod->FSOUND_SetLoopMode(id, info->mLoop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        ApplyVolume(id, *info);
        return;
    }
    ApplyVolume(id, *info);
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
    if (!info->mHMusic) {
        // A fade-in does not restart a song that is already playing, and it starts from the song's
        // current volume; Update does the rise.
        if (!mFMod->FSOUND_IsPlaying(id)) {
            mFMod->FSOUND_PlaySound(id, info->mHSample);
            mFMod->FSOUND_SetLoopMode(id, info->mLoop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
        }
        ApplyVolume(id, *info);
        return;
    }
    ApplyVolume(id, *info);
    mFMod->FMUSIC_SetLooping(info->mHMusic, no_loop ? FSOUND_LOOP_OFF : FSOUND_LOOP_NORMAL);
    if (!mFMod->FMUSIC_IsPlaying(info->mHMusic))
        mFMod->FMUSIC_PlaySong(info->mHMusic);
    // An offset of -1 keeps the module's current order.
    if (offset != -1)
        mFMod->FMUSIC_SetOrder(info->mHMusic, offset);
}

void FModMusicInterface::StopMusic(int id)
{
    if (FModMusicInfo* info = Find(id)) {
        // The volume is set to 0 so GetSongVolume reports silence once the song is stopped.
        info->mVolume = 0.0;
        StopSong(id, *info);
    }
}

void FModMusicInterface::PauseMusic(int id)
{
    if (FModMusicInfo* info = Find(id)) {
        if (info->mHMusic)
            mFMod->FMUSIC_SetPaused(info->mHMusic, 1);
        else
            mFMod->FSOUND_SetPaused(id, 1);
    }
}

void FModMusicInterface::ResumeMusic(int id)
{
    if (FModMusicInfo* info = Find(id)) {
        if (info->mHMusic)
            mFMod->FMUSIC_SetPaused(info->mHMusic, 0);
        else
            mFMod->FSOUND_SetPaused(id, 0);
    }
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& [id, info] : mMusicMap)
        StopMusic(id);
}

void FModMusicInterface::FadeOutMusic(int id, bool stop_when_faded, double rate)
{
    if (FModMusicInfo* info = Find(id)) {
        // The rate is stored negative so StepFade in Update lowers the volume; mStopWhenFaded is
        // kept for that step.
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
        ApplyVolume(id, *info);
    }
}

double FModMusicInterface::GetSongVolume(int id)
{
    const FModMusicInfo* info = Find(id);
    return info ? info->mVolume : 0.0;
}

bool FModMusicInterface::IsPlaying(int id)
{
    // Sample songs report false.
    const FModMusicInfo* info = Find(id);
    return info && info->mHMusic && mFMod->FMUSIC_IsPlaying(info->mHMusic);
}

void FModMusicInterface::SetVolume(double volume)
{
    // The new music volume is applied at once to every loaded song, playing or not.
    mMusicVolume = volume;
    for (auto& [id, info] : mMusicMap)
        ApplyVolume(id, info);
}

void FModMusicInterface::Update()
{
    for (auto& [id, info] : mMusicMap) {
        // Songs with no fade are skipped. When StepFade reports true the song is stopped; either
        // way the new volume is applied.
        if (info.mFadeRate == 0.0)
            continue;
        if (StepFade(info))
            StopSong(id, info);
        ApplyVolume(id, info);
    }
}

}  // namespace Kit
