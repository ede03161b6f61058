#pragma once
// The subset of the BASS music library's calls that the framework's music back end makes, over
// the music layer's own decoders and mixer. Streams are ".wav", ".ogg" and ".mp3" data from
// memory, told apart by their first bytes; modules are tracker modules. Each plays as one channel
// and is decoded while it plays: a stream reads the caller's memory until BASS_StreamFree, so it
// must stay there till then; a module keeps its own copy of what it needs.
//
// Volumes are 0..100, as the framework passes them. A stream's byte position counts its decoded
// 16-bit frames; a module's may instead name an order (BASS_MUSIC_POSITION_ORDER with the order
// in the low 16 bits). Failed calls leave their reason for BASS_ErrorGetCode.
#include "platform/win32/windows_types.h"

#include <cstdint>

typedef std::uint64_t QWORD;
typedef DWORD HMUSIC;
typedef DWORD HSTREAM;

// Error codes.
#define BASS_OK 0
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_INIT 8
#define BASS_ERROR_ILLPARAM 20

// Configuration options.
#define BASS_CONFIG_BUFFER 0
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6

// Channel flags.
#define BASS_SAMPLE_LOOP 4
#define BASS_MUSIC_RAMP 0x200       // accepted; the mixer's samples need no ramping
#define BASS_MUSIC_POSRESET 0x8000  // accepted; a module's position set starts it clean anyway

// Channel states.
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_PAUSED 3

#define BASS_MUSIC_ATTRIB_AMPLIFY 0  // 0..100, 50 as made
#define BASS_MUSIC_POSITION_ORDER 0x80000000u

// Opens the output (device -1 or 1 and up: the default device); TRUE also when already open.
BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* clsid);
// Frees every stream and module and closes the output.
BOOL BASS_Free();
BOOL BASS_Start();
// Stops every channel.
BOOL BASS_Stop();
BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
// The older interface's global volumes (music, samples, streams); -1 leaves one as it is.
BOOL BASS_SetGlobalVolumes(int music, int samples, int streams);
int BASS_ErrorGetCode();

// `memory` must be TRUE: `file` points at `length` bytes, from `offset`.
HSTREAM BASS_StreamCreateFile(BOOL memory, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM stream);
HMUSIC BASS_MusicLoad(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD frequency);
BOOL BASS_MusicFree(HMUSIC music);
BOOL BASS_MusicSetAttribute(HMUSIC music, DWORD attribute, DWORD value);

// `restart` plays from the start; otherwise from where the channel was paused or stopped.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
// Frequency (-1: unchanged, 0: the original), volume 0..100 (-1: unchanged); pan is ignored.
BOOL BASS_ChannelSetAttributes(DWORD handle, int frequency, int volume, int pan);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position);
// Bytes of decoded frames from the start; (QWORD)-1 for an unknown handle.
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
