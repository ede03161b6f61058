/*
 * Keeps each song loaded into the BASS library in a map by music id, with its handle, volume and
 * fade state, and reaches the library only through the shared binding's pointers. LoadMusic reads
 * the whole file and makes a stream or a module from its bytes. Calls naming an id do nothing, or
 * answer 0 or false, for an id never loaded. Volumes reach the library through ApplyVolume, and
 * fades move only when Update runs, through the shared StepFade.
 */
#include "kit/sound/bass_music_interface.h"

#include "kit/pak/pak_file.h"
#include "kit/sound/detail/fade_step.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cctype>

namespace Kit {

namespace {

// The file's bytes through the file functions; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* data)
{
    PakFile* file = pak_fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The size comes from seeking to the end; an empty file or a negative size gives false without
    // reading.
    pak_fseek(file, 0, SEEK_END);
    const int size = pak_ftell(file);
    pak_fseek(file, 0, SEEK_SET);
    bool ok = size > 0;
    if (ok) {
        data->resize(static_cast<std::size_t>(size));
        ok = pak_fread(data->data(), 1, size, file) == size;
    }
    pak_fclose(file);
    return ok;
}

// Truncates: 0.5 gives 50, 0.999 gives 99.
int Percent(double volume) { return static_cast<int>(volume * 100); }

// A module's position naming an order, as the library takes it: sign-extended from 32 bits.
QWORD OrderPosition(int offset)
{
    // Example: offset 3 gives 0x80000003, negative as a 32-bit value, so it widens to
    // 0xFFFFFFFF80000003; only the offset's low 16 bits are kept.
    return static_cast<QWORD>(static_cast<std::int64_t>(static_cast<std::int32_t>(0x80000000u | (offset & 0xFFFF))));
}

}  // namespace

bool IsBassStreamName(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Example: "Music/Theme.OGG" gives "ogg", a stream; a path whose only dot is in a folder name
    // gives text with a slash, which matches nothing.
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "wav" || extension == "ogg" || extension == "mp3";
}

BassMusicInterface::BassMusicInterface(HWND window) : mBass(AcquireBassInstance())
{
    if (mBass->mNewInterface) {
        mBass->BASS_Init(1, 44100, 0, window, nullptr);
        mBass->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
    } else {
        mBass->BASS_Init(-1, 44100, 0, window, nullptr);
    }
    mBass->BASS_Start();
    // These module flags are fixed here and used by every later LoadMusic; only the newer
    // interface adds BASS_MUSIC_RAMP.
    mModuleFlags = mBass->mNewInterface ? BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP : BASS_SAMPLE_LOOP;
}

BassMusicInterface::~BassMusicInterface()
{
    // The library is stopped and freed before the binding is released, since the last release
    // deletes the binding whose pointers these calls use.
    mBass->BASS_Stop();
    mBass->BASS_Free();
    ReleaseBassInstance();
}

BassMusicInfo* BassMusicInterface::Find(int id)
{
    const auto it = mMusicMap.find(id);
    return it == mMusicMap.end() ? nullptr : &it->second;
}

bool BassMusicInterface::LoadMusic(int id, const std::string& path)
{
    BassMusicInfo info;
    std::vector<std::uint8_t> data;
    if (!ReadWholeFile(path, &data))
        return false;
    const QWORD size = data.size();
    if (IsBassStreamName(path)) {
        // The stream is made over the bytes in memory, which move into info only when a stream was
        // made.
        info.mHStream = mBass->BASS_StreamCreateFile(TRUE, data.data(), 0, size, 0);
        if (info.mHStream)
            info.mFileData = std::move(data);
    } else {
        info.mHMusic = mBass->BASS_MusicLoad(TRUE, data.data(), 0, static_cast<DWORD>(size), mModuleFlags, 0);
    }
    if (!info.GetHandle()) {
        velto::log_line(velto::error_log, "can't load music ")
            << path << ": BASS error " << mBass->BASS_ErrorGetCode() << std::endl;
        return false;
    }
    // try_emplace leaves info unmoved when the id is taken, so its handle is still there to free.
    if (!mMusicMap.try_emplace(id, std::move(info)).second)
        Free(info);  // the id keeps its song; the new one is not left behind in the library
    return true;
}

void BassMusicInterface::Free(BassMusicInfo& info)
{
    if (info.mHStream) {
        mBass->BASS_StreamFree(info.mHStream);
        info.mFileData.clear();
        info.mFileData.shrink_to_fit();
    }
    if (info.mHMusic)
        mBass->BASS_MusicFree(info.mHMusic);
}

void BassMusicInterface::ApplyVolume(const BassMusicInfo& info)
{
    // Only the volume argument varies: mVolume as a whole percent, so 0.75 gives 75.
    mBass->BASS_ChannelSetAttributes(info.GetHandle(), -1, Percent(info.mVolume), -101);
}

void BassMusicInterface::Start(BassMusicInfo& info, int offset, bool no_loop, DWORD module_flags)
{
    // A module is set to an order, given the caller's flags and played without restart.
    if (info.mHMusic) {
        mBass->BASS_ChannelStop(info.mHMusic);
        mBass->BASS_ChannelSetPosition(info.mHMusic, OrderPosition(offset));
        mBass->BASS_ChannelSetFlags(info.mHMusic, module_flags);
        mBass->BASS_ChannelPlay(info.mHMusic, FALSE);
        return;
    }
    mBass->BASS_ChannelSetFlags(info.mHStream, no_loop ? 0 : BASS_SAMPLE_LOOP);
    // The restart flag is set unless offset is -1; a positive offset is then sent as a position
    // after play.
    mBass->BASS_ChannelPlay(info.mHStream, offset != -1);
    if (offset > 0)
        mBass->BASS_ChannelSetPosition(info.mHStream, static_cast<QWORD>(offset));
}

void BassMusicInterface::PlayMusic(int id, int offset, bool no_loop)
{
    BassMusicInfo* info = Find(id);
    if (!info)
        return;
    // Playing drops any fade and starts at the song's maximum volume; a song that does not loop is
    // marked to stop when a fade out ends.
    info->mVolume = info->mMaxVolume;
    info->mFadeRate = 0.0;
    info->mStopWhenFaded = no_loop;
    ApplyVolume(*info);
    mBass->BASS_ChannelStop(info->GetHandle());
    const DWORD loop = no_loop ? 0 : BASS_SAMPLE_LOOP;
    Start(*info, offset, no_loop, mBass->mNewInterface ? BASS_MUSIC_POSRESET | BASS_MUSIC_RAMP | loop : loop);
}

void BassMusicInterface::FadeInMusic(int id, int offset, double rate, bool no_loop)
{
    BassMusicInfo* info = Find(id);
    if (!info)
        return;
    // The volume stays where it was, 0 after StopMusic; from 0 with rate 0.25, four Updates reach
    // 1.0 and the fifth clamps at the maximum and ends the fade.
    info->mFadeRate = rate;
    info->mStopWhenFaded = no_loop;
    mBass->BASS_ChannelStop(info->GetHandle());
    ApplyVolume(*info);
    if (info->mHMusic && offset == -1) {
        mBass->BASS_ChannelPlay(info->mHMusic, TRUE);
        return;
    }
    const DWORD loop = no_loop ? 0 : BASS_SAMPLE_LOOP;
    Start(*info, offset, no_loop, mBass->mNewInterface ? BASS_MUSIC_RAMP | loop : loop);
}

void BassMusicInterface::StopMusic(int id)
{
    if (BassMusicInfo* info = Find(id)) {
        info->mVolume = 0.0;
        mBass->BASS_ChannelStop(info->GetHandle());
    }
}

void BassMusicInterface::PauseMusic(int id)
{
    if (BassMusicInfo* info = Find(id))
        mBass->BASS_ChannelPause(info->GetHandle());
}

void BassMusicInterface::ResumeMusic(int id)
{
    if (BassMusicInfo* info = Find(id))
        mBass->BASS_ChannelPlay(info->GetHandle(), FALSE);
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& [id, info] : mMusicMap) {
        info.mVolume = 0.0;
        mBass->BASS_ChannelStop(info.GetHandle());
    }
}

void BassMusicInterface::UnloadMusic(int id)
{
    BassMusicInfo* info = Find(id);
    if (!info)
        return;
    // Stop, free, then erase: info points into the map and is valid only until the erase.
    StopMusic(id);
    Free(*info);
    mMusicMap.erase(id);
}

void BassMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (auto& [id, info] : mMusicMap)
        Free(info);
    mMusicMap.clear();
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& [id, info] : mMusicMap)
        if (mBass->BASS_ChannelIsActive(info.GetHandle()) == BASS_ACTIVE_PLAYING)
            mBass->BASS_ChannelPause(info.GetHandle());
}

void BassMusicInterface::ResumeAllMusic()
{
    // Any paused song resumes, including one paused on its own by PauseMusic.
    for (auto& [id, info] : mMusicMap)
        if (mBass->BASS_ChannelIsActive(info.GetHandle()) == BASS_ACTIVE_PAUSED)
            mBass->BASS_ChannelPlay(info.GetHandle(), FALSE);
}

void BassMusicInterface::FadeOutMusic(int id, bool stop_when_faded, double rate)
{
    if (BassMusicInfo* info = Find(id)) {
        // Only the fade is set; the volume moves on later Update calls until it drops below 0.
        info->mFadeRate = -rate;
        info->mStopWhenFaded = stop_when_faded;
    }
}

void BassMusicInterface::FadeOutAllMusic(bool stop_when_faded, double rate)
{
    for (auto& [id, info] : mMusicMap)
        FadeOutMusic(id, stop_when_faded, rate);
}

void BassMusicInterface::SetSongVolume(int id, double volume)
{
    if (BassMusicInfo* info = Find(id)) {
        info->mVolume = volume;
        ApplyVolume(*info);
    }
}

void BassMusicInterface::SetSongMaxVolume(int id, double volume)
{
    if (BassMusicInfo* info = Find(id)) {
        info->mMaxVolume = volume;
        // Lowering the maximum lowers the current volume with it: 0.8 with a new maximum of 0.5
        // becomes 0.5; raising it leaves the volume as it is.
        info->mVolume = std::min(info->mVolume, volume);
        ApplyVolume(*info);
    }
}

double BassMusicInterface::GetSongVolume(int id)
{
    const BassMusicInfo* info = Find(id);
    return info ? info->mVolume : 0.0;
}

bool BassMusicInterface::IsPlaying(int id)
{
    const BassMusicInfo* info = Find(id);
    return info && mBass->BASS_ChannelIsActive(info->GetHandle()) == BASS_ACTIVE_PLAYING;
}

void BassMusicInterface::SetVolume(double volume)
{
    if (mBass->mNewInterface) {
        const DWORD percent = static_cast<DWORD>(Percent(volume));
        mBass->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, percent);
        mBass->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, percent);
    } else {
        // With the default scale of 40, volume 0.5 gives 20 for each of the three global volumes.
        const int scaled = static_cast<int>(mMusicVolumeScale * volume);
        mBass->BASS_SetGlobalVolumes(scaled, scaled, scaled);
    }
}

void BassMusicInterface::SetSongOption(int id, double value)
{
    if (BassMusicInfo* info = Find(id))
        mBass->BASS_MusicSetAttribute(info->GetHandle(), BASS_MUSIC_ATTRIB_AMPLIFY, static_cast<DWORD>(Percent(value)));
}

void BassMusicInterface::Update()
{
    for (auto& [id, info] : mMusicMap) {
        if (info.mFadeRate == 0.0)
            continue;
        // The channel stops only when a fade out ended on a song marked to stop; the clamped
        // volume is applied either way.
        if (StepFade(info))
            mBass->BASS_ChannelStop(info.GetHandle());
        ApplyVolume(info);
    }
}

}  // namespace Kit
