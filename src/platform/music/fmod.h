#pragma once
// The subset of the FMOD library's music calls that the framework's FMOD back end makes, over
// the music layer's decoders and mixer. FMUSIC songs are tracker modules read from a file; the
// output starts with the first call that needs it, so FSOUND_Init is optional here.
//
// Volumes are 0..100, as the framework passes them; loop modes are FSOUND_LOOP_OFF and
// FSOUND_LOOP_NORMAL, for songs as well.
#include <cstdint>

struct FMUSIC_MODULE;

#define FSOUND_LOOP_OFF 1
#define FSOUND_LOOP_NORMAL 2

signed char FSOUND_Init(int mix_rate, int max_channels, unsigned int flags);
// Frees every song and closes the output.
void FSOUND_Close();

// Null when the file cannot be read or is no module.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
signed char FMUSIC_FreeSong(FMUSIC_MODULE* module);
signed char FMUSIC_PlaySong(FMUSIC_MODULE* module);
signed char FMUSIC_StopSong(FMUSIC_MODULE* module);
signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, unsigned char mode);
signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order);
signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, unsigned char paused);
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume);
signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module);
