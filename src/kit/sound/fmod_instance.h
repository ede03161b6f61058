#pragma once
// The binding of the FMOD library's music calls, shared by the process through a reference
// count like the BASS binding. The library is linked, so every entry point is present.
#include "platform/music/fmod.h"

namespace Kit {

struct FMOD_INSTANCE {
    FMOD_INSTANCE();

    FMUSIC_MODULE* (*FMUSIC_LoadSong)(const char*);
    signed char (*FMUSIC_FreeSong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_PlaySong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_StopSong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_SetLooping)(FMUSIC_MODULE*, unsigned char);
    signed char (*FMUSIC_SetOrder)(FMUSIC_MODULE*, int);
    signed char (*FMUSIC_SetPaused)(FMUSIC_MODULE*, unsigned char);
    signed char (*FMUSIC_SetMasterVolume)(FMUSIC_MODULE*, int);
    signed char (*FMUSIC_IsPlaying)(FMUSIC_MODULE*);
};

FMOD_INSTANCE* AcquireFModInstance();
void ReleaseFModInstance();

}  // namespace Kit
