#pragma once
// The binding of the BASS music library: one pointer per entry point the music back end calls,
// shared by the process through a reference count. The library is linked, so every entry point
// is present and the newer interface is in use; a test may clear `mNewInterface` before a back
// end is made to take the older calls.
#include "platform/music/bass.h"

namespace Kit {

struct BASS_INSTANCE {
    BASS_INSTANCE();

    bool mNewInterface = true;

    BOOL (*BASS_Init)(int, DWORD, DWORD, HWND, const void*);
    BOOL (*BASS_Free)();
    BOOL (*BASS_Start)();
    BOOL (*BASS_Stop)();
    BOOL (*BASS_SetConfig)(DWORD, DWORD);
    BOOL (*BASS_SetGlobalVolumes)(int, int, int);
    HSTREAM (*BASS_StreamCreateFile)(BOOL, const void*, QWORD, QWORD, DWORD);
    BOOL (*BASS_StreamFree)(HSTREAM);
    HMUSIC (*BASS_MusicLoad)(BOOL, const void*, QWORD, DWORD, DWORD, DWORD);
    BOOL (*BASS_MusicFree)(HMUSIC);
    BOOL (*BASS_MusicSetAttribute)(HMUSIC, DWORD, DWORD);
    BOOL (*BASS_ChannelPlay)(DWORD, BOOL);
    BOOL (*BASS_ChannelStop)(DWORD);
    BOOL (*BASS_ChannelPause)(DWORD);
    DWORD (*BASS_ChannelIsActive)(DWORD);
    BOOL (*BASS_ChannelSetAttributes)(DWORD, int, int, int);
    BOOL (*BASS_ChannelSetPosition)(DWORD, QWORD);
    BOOL (*BASS_ChannelSetFlags)(DWORD, DWORD);
    int (*BASS_ErrorGetCode)();
};

// The shared binding, made by the first acquirer; each acquire is matched by one release, and
// the last release destroys it.
BASS_INSTANCE* AcquireBassInstance();
void ReleaseBassInstance();

}  // namespace Kit
