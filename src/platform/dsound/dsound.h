#pragma once
// The subset of DirectSound that the framework's sound manager calls, over our own software mixer
// and one SDL2 audio device. A buffer holds PCM samples (8 or 16 bits, mono or stereo, any rate);
// its duplicates share the samples and play them as voices of their own, each with position,
// volume, pan and frequency. Volume and pan are attenuations in hundredths of a decibel.
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <string>

// Result codes.
#define DS_OK static_cast<HRESULT>(0)
#define DSERR_ALLOCATED static_cast<HRESULT>(0x8878000Au)
#define DSERR_CONTROLUNAVAIL static_cast<HRESULT>(0x8878001Eu)
#define DSERR_INVALIDPARAM static_cast<HRESULT>(0x80070057u)
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032u)
#define DSERR_GENERIC static_cast<HRESULT>(0x80004005u)
#define DSERR_PRIOLEVELNEEDED static_cast<HRESULT>(0x88780046u)
#define DSERR_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064u)
#define DSERR_UNSUPPORTED static_cast<HRESULT>(0x80004001u)
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078u)
#define DSERR_UNINITIALIZED static_cast<HRESULT>(0x887800AAu)
#define DSERR_BUFFERLOST static_cast<HRESULT>(0x88780096u)

#define WAVE_FORMAT_PCM 1

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GLOBALFOCUS 0x00008000

#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_LOOPING 0x00000004
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

#pragma pack(push, 1)
// 18 bytes, as stored in files.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

class IDirectSoundBuffer {
public:
    virtual ULONG Release() = 0;
    // The buffer's format; with a null format only the size it needs is written.
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    // Primary buffer only: the format of the mixed output.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Write access to `bytes` bytes from `offset` (wrapping at the end into the second part).
    // The samples change for playing voices when the lock ends.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes, void** second,
                         DWORD* second_bytes, DWORD flags) = 0;
    virtual HRESULT Unlock(void* first, DWORD first_bytes, void* second, DWORD second_bytes) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT SetCurrentPosition(DWORD byte_offset) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    virtual ~IDirectSound() = default;
};

// The DirectSound object over the process's audio output (the SDL device; a null output when
// the device cannot be opened). `device` must be null.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer);

namespace platform::dsound {

// The same object over a null output: buffers are made, locked and read back, nothing is heard.
HRESULT create_silent(IDirectSound** sound);

// "DSERR_INVALIDPARAM" and the other result names; "DS_OK"; a hexadecimal text for others.
std::string result_name(HRESULT result);

// The process-level gain of every mixer, 0..65535 (65535: unchanged). The system volume of the
// desktop is never touched.
void set_master_level(std::uint16_t level);
std::uint16_t master_level();

}  // namespace platform::dsound
