#pragma once
// The subset of the FMOD library's music calls that the framework's FMOD back end makes, over
// the music layer's decoders and mixer. FMUSIC songs are tracker modules read from a file; the
// output starts with the first call that needs it, so FSOUND_Init is optional here.
//
// Volumes are 0..100, as the framework passes them; loop modes are FSOUND_LOOP_OFF and
// FSOUND_LOOP_NORMAL, for songs as well.
#include <cstdint>

struct FMUSIC_MODULE;
struct FSOUND_SAMPLE;

#define FSOUND_LOOP_OFF 1
#define FSOUND_LOOP_NORMAL 2
#define FSOUND_8BITS 0x08
#define FSOUND_16BITS 0x10
#define FSOUND_MONO 0x20
#define FSOUND_STEREO 0x40
#define FSOUND_FREE -1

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

// Samples: whole sounds in memory, 8-bit (unsigned) or 16-bit, mono or stereo, with a loop from
// their loop start to their loop end (the last frame played, inclusive). A file sample is WAV,
// Ogg Vorbis or MPEG audio decoded to 16 bits; `index`, `offset`, volume, pan and priority are
// accepted and not used.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset);
// Silence of `length` frames; null for a length of 0 or a size the layer does not keep.
FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int frequency, int volume, int pan,
                                   int priority);
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// The sample's own bytes from `offset` for `length` bytes, in one piece (`ptr2` is null); false
// when the range lies outside the sample.
signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                               unsigned int* len1, unsigned int* len2);
signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
// False unless start <= end < the length in frames.
signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int start, int end);
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority);
unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);

// Numbered channels play samples: a channel plays the sample's frames up to its loop end, once or,
// in FSOUND_LOOP_NORMAL, wrapping from there to its loop start. Playing on a channel replaces
// what it played; the result is the channel, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
signed char FSOUND_StopSound(int channel);
signed char FSOUND_SetVolume(int channel, int volume);
signed char FSOUND_SetPaused(int channel, signed char paused);
signed char FSOUND_SetLoopMode(int channel, unsigned int mode);
signed char FSOUND_IsPlaying(int channel);
