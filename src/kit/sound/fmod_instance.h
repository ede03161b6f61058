/*
 * Declares the table of FMOD entry points that the music back end calls through, and the pair of
 * functions that share one table across the process. Holders reach FMOD only through these
 * members, as in mFMod->FSOUND_PlaySound(id, sample), and hand the table back with
 * ReleaseFModInstance.
 */
#pragma once
// The binding of the FMOD library's music calls, shared by the process through a reference
// count like the BASS binding. The library is linked, so every entry point is present.
#include "platform/music/fmod.h"

namespace Kit {

struct FMOD_INSTANCE {
    FMOD_INSTANCE();

    // FMUSIC members work on tracker modules by handle; LoadSong returns that handle, and
    // LoadMusic treats a null result as failure.
    FMUSIC_MODULE* (*FMUSIC_LoadSong)(const char*);
    signed char (*FMUSIC_FreeSong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_PlaySong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_StopSong)(FMUSIC_MODULE*);
    signed char (*FMUSIC_SetLooping)(FMUSIC_MODULE*, unsigned char);
    signed char (*FMUSIC_SetOrder)(FMUSIC_MODULE*, int);
    signed char (*FMUSIC_SetPaused)(FMUSIC_MODULE*, unsigned char);
    signed char (*FMUSIC_SetMasterVolume)(FMUSIC_MODULE*, int);
    signed char (*FMUSIC_IsPlaying)(FMUSIC_MODULE*);

    // FSOUND members work on samples and channels. The int first argument of PlaySound, StopSound,
    // SetVolume, SetPaused, SetLoopMode and IsPlaying is a channel, which FModMusicInterface sets
    // to the music id.
    FSOUND_SAMPLE* (*FSOUND_Sample_Load)(int, const char*, unsigned int, int);
    FSOUND_SAMPLE* (*FSOUND_Sample_Alloc)(int, int, unsigned int, int, int, int, int);
    void (*FSOUND_Sample_Free)(FSOUND_SAMPLE*);
    signed char (*FSOUND_Sample_Lock)(FSOUND_SAMPLE*, int, int, void**, void**, unsigned int*, unsigned int*);
    signed char (*FSOUND_Sample_Unlock)(FSOUND_SAMPLE*, void*, void*, unsigned int, unsigned int);
    signed char (*FSOUND_Sample_SetLoopPoints)(FSOUND_SAMPLE*, int, int);
    unsigned int (*FSOUND_Sample_GetLength)(FSOUND_SAMPLE*);
    signed char (*FSOUND_Sample_GetDefaults)(FSOUND_SAMPLE*, int*, int*, int*, int*);
    unsigned int (*FSOUND_Sample_GetMode)(FSOUND_SAMPLE*);
    int (*FSOUND_PlaySound)(int, FSOUND_SAMPLE*);
    signed char (*FSOUND_StopSound)(int);
    signed char (*FSOUND_SetVolume)(int, int);
    signed char (*FSOUND_SetPaused)(int, signed char);
    signed char (*FSOUND_SetLoopMode)(int, unsigned int);
    signed char (*FSOUND_IsPlaying)(int);
};

FMOD_INSTANCE* AcquireFModInstance();
void ReleaseFModInstance();

}  // namespace Kit
