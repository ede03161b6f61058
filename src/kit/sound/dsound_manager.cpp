/*
 * Runs the DirectSound side of the sound manager. It keeps a fixed table of source buffers indexed
 * by SoundId, with their data sizes, names, base volumes and pans, and a fixed table of channels
 * that each hold one DSoundInstance. The loaders fill a slot through CreateLockedBuffer,
 * GetSoundInstance duplicates a slot's buffer into a free channel, and Update advances every
 * channel's fade. Most methods that touch the source buffers take the process-wide SoundLock.
 * Without a DirectSound object, loads report success without buffers and instances play nothing.
 */
#include "kit/sound/dsound_manager.h"

#include "kit/app/app_folders.h"
#include "kit/sound/dsound_instance.h"
#include "kit/sound/fmod_instance.h"
#include "kit/util/kit_critical_section.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {

bool ValidId(SoundId id) { return id >= 0 && id < DSoundManager::MAX_SOUNDS; }

void LogFailure(const char* call, HRESULT result)
{
    velto::log_line(velto::error_log, call) << " failed: " << platform::dsound::result_name(result) << std::endl;
}

}  // namespace

// Maps a linear gain to hundredths of a decibel on a log curve. For example, 1.0 gives (log10(10)
// - 1) x 2333 = 0 and 0.5 gives about -605. Anything below about 0.043 falls under -2000 and
// becomes DSBVOLUME_MIN.
LONG DSoundVolumeFromLinear(double product)
{
    const double value = (std::log10(9.0 * product + 1.0) - 1.0) * 2333.0;
    // Also keeps a NaN or a huge product from the conversion.
    if (!(value >= -2000.0))
        return DSBVOLUME_MIN;
    if (value > 10000.0)
        return 10000;
    return static_cast<LONG>(value);
}

bool GetSourceFileTime(const std::string& path, FILETIME& time)
{
    // The time is zeroed first, so a missing source reads the same at cache-write time and at
    // check time.
    time = FILETIME{0, 0};
    const std::string resolved = platform::resolve_path(path.c_str());
    if (!platform::path_exists(resolved.c_str()) || platform::is_directory(resolved.c_str()))
        return false;
    const std::uint64_t stamp = platform::file_write_time(resolved.c_str());
    // Splits the 64-bit stamp into the FILETIME's low and high halves.
    time.dwLowDateTime = static_cast<DWORD>(stamp);
    time.dwHighDateTime = static_cast<DWORD>(stamp >> 32);
    return true;
}

KitCriticalSection& SoundLock()
{
    // Never destroyed: managers that are statics themselves still lock it at exit.
    static KitCriticalSection* section = new KitCriticalSection;
    return *section;
}

DSoundManager::DSoundManager(HWND window, bool fmod) : mFMod(fmod), mCacheFolder(GetAppDataFolder() + "cached")
{
    // Every slot and channel is emptied before DirectSound is created, so the destructor and
    // lookups work even when creation fails.
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        mSourceSounds[i] = nullptr;
        mSourceDataSizes[i] = 0;
        mBaseVolumes[i] = 1.0;
        mBasePans[i] = 0;
    }
    for (DSoundInstance*& channel : mPlayingSounds)
        channel = nullptr;

    // Without a window, create_silent supplies the object instead.
    const HRESULT created = window ? DirectSoundCreate(nullptr, &mDirectSound, nullptr)
                                   : platform::dsound::create_silent(&mDirectSound);
    if (FAILED(created)) {
        LogFailure("DirectSoundCreate", created);
        mDirectSound = nullptr;
        return;
    }
    if (mFMod) {
        // ".mp3" effects are decoded through the FMOD binding the music back end shares. Without a
        // window the manager plays nothing, so it opens no output for FMOD either.
        mFModInstance = AcquireFModInstance();
        if (window)
            mFModOutput = FSOUND_Init(44100, 64, 2) != 0;
    }
    // Setting the primary buffer's format needs the priority level. When that level is refused,
    // the manager falls back to normal and leaves the primary format alone.
    if (FAILED(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    if (SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
        // 44100 Hz stereo 16-bit gives a block align of 2 x 2 = 4 and an average of 44100 x 4 =
        // 176400 bytes per second.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        mPrimaryBuffer->SetFormat(&format);
    } else {
        mPrimaryBuffer = nullptr;
    }
}

DSoundManager::~DSoundManager()
{
    // Channels go first, since their buffers were duplicated from the source buffers released
    // next. FSOUND_Close runs before DirectSound is released, and FMOD is only touched here when
    // DirectSound was created, matching the constructor.
    for (DSoundInstance*& channel : mPlayingSounds) {
        delete channel;
        channel = nullptr;
    }
    ReleaseSounds();
    if (mPrimaryBuffer)
        mPrimaryBuffer->Release();
    if (mDirectSound) {
        if (mFModOutput)
            FSOUND_Close();
        mDirectSound->Release();
        if (mFModInstance)
            ReleaseFModInstance();
    }
}

bool DSoundManager::Initialized() { return mDirectSound != nullptr; }

void DSoundManager::SetCacheFolder(const std::string& folder) { mCacheFolder = folder; }

// Returns the id that already holds this name. Otherwise it loads into the highest-numbered empty
// slot, so auto-loaded sounds fill from the top while GetFreeSoundId hands ids out from the
// bottom. It returns -1 when the load fails or every slot is full.
SoundId DSoundManager::LoadSoundAuto(const std::string& name)
{
    AutoCrit lock(SoundLock());
    for (SoundId id = 0; id < MAX_SOUNDS; ++id)
        if (mSourceFileNames[id] == name)
            return id;
    for (SoundId id = MAX_SOUNDS - 1; id >= 0; --id)
        if (!mSourceSounds[id])
            return LoadSound(id, name) ? id : -1;
    return -1;
}

void DSoundManager::ReleaseSound(SoundId id)
{
    AutoCrit lock(SoundLock());
    if (!ValidId(id) || !mSourceSounds[id])
        return;
    DiscardBuffer(id);
    // Clearing the name stops LoadSoundAuto from matching this id.
    mSourceFileNames[id].clear();
}

// Drops only the buffer and its size and keeps the name; LoadSound clears the name itself when
// every loader fails.
void DSoundManager::DiscardBuffer(SoundId id)
{
    AutoCrit lock(SoundLock());
    if (!mSourceSounds[id])
        return;
    mSourceSounds[id]->Release();
    mSourceSounds[id] = nullptr;
    mSourceDataSizes[id] = 0;
}

float DSoundManager::GetSoundLength(SoundId id)
{
    AutoCrit lock(SoundLock());
    if (!ValidId(id) || !mSourceSounds[id])
        return 0.0f;
    WAVEFORMATEX format{};
    mSourceSounds[id]->GetFormat(&format, sizeof format, nullptr);
    // For example, 176400 bytes at 44100 Hz stereo 16-bit give 1.0 second. A zero rate returns 0
    // instead of dividing.
    if (format.nAvgBytesPerSec == 0)
        return 0.0f;
    return static_cast<float>(mSourceDataSizes[id]) / static_cast<float>(format.nAvgBytesPerSec);
}

int DSoundManager::GetSoundDataSize(SoundId id)
{
    AutoCrit lock(SoundLock());
    if (!ValidId(id) || !mSourceSounds[id])
        return 0;
    return static_cast<int>(mSourceDataSizes[id]);
}

void DSoundManager::SetVolume(double volume)
{
    // Channels that hold a buffer take the new level at once.
    mVolume = volume;
    for (DSoundInstance* channel : mPlayingSounds)
        if (channel && channel->mBuffer)
            channel->RehupVolume();
}

bool DSoundManager::SetBaseVolume(SoundId id, double volume)
{
    if (!ValidId(id))
        return false;
    // Base volume and pan reach an instance only through GetSoundInstance, so they affect later
    // instances, not ones already playing.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(SoundId id, int pan)
{
    if (!ValidId(id))
        return false;
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::ReleaseFinishedChannels()
{
    for (DSoundInstance*& channel : mPlayingSounds)
        if (channel && channel->IsReleased()) {
            delete channel;
            channel = nullptr;
        }
}

int DSoundManager::FindFreeChannel()
{
    // Unsigned subtraction keeps the once-a-second sweep working when the tick count wraps.
    const DWORD now = GetTickCount();
    if (now - mLastReleaseTick > 1000) {
        ReleaseFinishedChannels();
        mLastReleaseTick = now;
    }
    // Returns the first empty channel, or the first whose instance is released after deleting it.
    // Returns -1 when every channel holds a live instance.
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        if (!mPlayingSounds[i])
            return i;
        if (mPlayingSounds[i]->IsReleased()) {
            delete mPlayingSounds[i];
            mPlayingSounds[i] = nullptr;
            return i;
        }
    }
    return -1;
}

SoundInstance* DSoundManager::GetSoundInstance(SoundId id)
{
    if (id < 0 || id >= MAX_SOUNDS)
        return nullptr;
    const int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;
    DSoundInstance* instance = nullptr;
    if (mDirectSound) {
        AutoCrit lock(SoundLock());
        if (!mSourceSounds[id])
            return nullptr;
        instance = new DSoundInstance(this, mSourceSounds[id]);
        // A failed duplicate is deleted, and the free channel stays empty.
        if (instance->mFailed) {
            delete instance;
            return nullptr;
        }
        // The instance keeps its own copy of the slot's data size.
        instance->mDataSize = mSourceDataSizes[id];
    } else {
        // Without DirectSound, any valid id gets a bufferless instance.
        instance = new DSoundInstance(this, nullptr);
    }
    mPlayingSounds[channel] = instance;
    // Base pan and volume are applied after the instance is stored in its channel.
    instance->SetBasePan(mBasePans[id]);
    instance->SetBaseVolume(mBaseVolumes[id]);
    return instance;
}

void DSoundManager::ReleaseSounds()
{
    AutoCrit lock(SoundLock());
    for (SoundId id = 0; id < MAX_SOUNDS; ++id)
        if (mSourceSounds[id]) {
            mSourceSounds[id]->Release();
            mSourceSounds[id] = nullptr;
        }
}

void DSoundManager::ReleaseChannels()
{
    for (DSoundInstance*& channel : mPlayingSounds) {
        delete channel;
        channel = nullptr;
    }
}

// The system's wave-output volume becomes the mixer's process-level gain, in the same 16-bit
// steps; the desktop's own volume is never touched.
double DSoundManager::GetMasterVolume() { return platform::dsound::master_level() / 65535.0; }

void DSoundManager::SetMasterVolume(double volume)
{
    // Out-of-range values are clamped first, so the cast cannot wrap. For example, 0.5 gives
    // 32767.5, which is stored as 32767.
    const double level = std::clamp(volume, 0.0, 1.0) * 65535.0;
    platform::dsound::set_master_level(static_cast<std::uint16_t>(level));
}

void DSoundManager::Update()
{
    for (DSoundInstance* channel : mPlayingSounds)
        if (channel)
            channel->UpdateFade();
}

void DSoundManager::SetCooperativeWindow(HWND window, bool)
{
    if (mDirectSound)
        mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds()
{
    for (DSoundInstance* channel : mPlayingSounds)
        if (channel) {
            // The flag read before Stop is written back after it, so each channel keeps the
            // auto-release setting it had.
            const bool auto_release = channel->mAutoRelease;
            channel->Stop();
            channel->mAutoRelease = auto_release;
        }
}

SoundId DSoundManager::GetFreeSoundId()
{
    AutoCrit lock(SoundLock());
    for (SoundId id = 0; id < MAX_SOUNDS; ++id)
        if (!mSourceSounds[id])
            return id;
    return -1;
}

int DSoundManager::GetNumSounds()
{
    AutoCrit lock(SoundLock());
    int count = 0;
    for (IDirectSoundBuffer* buffer : mSourceSounds)
        if (buffer)
            ++count;
    return count;
}

void DSoundManager::GetChannelCounts(int& total, int& free, int& playing)
{
    // Released instances are freed first, so they count as free channels.
    ReleaseFinishedChannels();
    total = MAX_CHANNELS;
    free = MAX_CHANNELS;
    playing = 0;
    for (DSoundInstance* channel : mPlayingSounds)
        if (channel) {
            --free;
            if (channel->IsPlaying())
                ++playing;
        }
}

const std::string& DSoundManager::GetSoundName(SoundId id)
{
    // A static empty string gives invalid ids a reference that outlives the call.
    static const std::string none;
    AutoCrit lock(SoundLock());
    return ValidId(id) ? mSourceFileNames[id] : none;
}

bool DSoundManager::SetSoundOption(SoundId id, bool flag, double rate)
{
    if (!ValidId(id))
        return false;
    // The rate is stored negated.
    mSoundOptions[id] = SoundOption{flag, -rate};
    return true;
}

// On success the new buffer is stored in the slot with its size, still locked over bytes 0 to
// `size`. The caller fills `*data` up to `*locked`, must Unlock it, and calls DiscardBuffer if
// anything fails. On failure nothing is stored.
bool DSoundManager::CreateLockedBuffer(SoundId id, int channels, int rate, int bits, std::uint32_t size, void** data,
                                       DWORD* locked)
{
    // Only formats the buffers play reach the block-size arithmetic below.
    if (!mDirectSound || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < DSBFREQUENCY_MIN ||
        rate > DSBFREQUENCY_MAX)
        return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    // For example, stereo 16-bit gives 4-byte blocks and 44100 x 4 = 176400 bytes per second.
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, size, 0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    const HRESULT created = mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr);
    if (FAILED(created)) {
        LogFailure("CreateSoundBuffer", created);
        return false;
    }
    const HRESULT result = buffer->Lock(0, size, data, locked, nullptr, nullptr, 0);
    if (FAILED(result)) {
        LogFailure("Lock", result);
        // A buffer that cannot be locked is released, so the slot keeps what it held before.
        buffer->Release();
        return false;
    }
    mSourceSounds[id] = buffer;
    mSourceDataSizes[id] = size;
    return true;
}

}  // namespace Kit
