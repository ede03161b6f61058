/*
 * Fills the shared FMOD call table from the linked library and hands out one table for the whole
 * process. The constructor points each member at the library function of the same name.
 * AcquireFModInstance and ReleaseFModInstance go through SharedBinding, so each acquire must be
 * matched by one release, as FModMusicInterface does in its constructor and destructor.
 */
#include "kit/sound/fmod_instance.h"

#include "kit/sound/detail/shared_binding.h"

namespace Kit {

// Each member takes the address of the global function it is named after, so a call through the
// table is a direct call into the linked library.
FMOD_INSTANCE::FMOD_INSTANCE()
    : FMUSIC_LoadSong(::FMUSIC_LoadSong),
      FMUSIC_FreeSong(::FMUSIC_FreeSong),
      FMUSIC_PlaySong(::FMUSIC_PlaySong),
      FMUSIC_StopSong(::FMUSIC_StopSong),
      FMUSIC_SetLooping(::FMUSIC_SetLooping),
      FMUSIC_SetOrder(::FMUSIC_SetOrder),
      FMUSIC_SetPaused(::FMUSIC_SetPaused),
      FMUSIC_SetMasterVolume(::FMUSIC_SetMasterVolume),
      FMUSIC_IsPlaying(::FMUSIC_IsPlaying),
      FSOUND_Sample_Load(::FSOUND_Sample_Load),
      FSOUND_Sample_Alloc(::FSOUND_Sample_Alloc),
      FSOUND_Sample_Free(::FSOUND_Sample_Free),
      FSOUND_Sample_Lock(::FSOUND_Sample_Lock),
      FSOUND_Sample_Unlock(::FSOUND_Sample_Unlock),
      FSOUND_Sample_SetLoopPoints(::FSOUND_Sample_SetLoopPoints),
      FSOUND_Sample_GetLength(::FSOUND_Sample_GetLength),
      FSOUND_Sample_GetDefaults(::FSOUND_Sample_GetDefaults),
      FSOUND_Sample_GetMode(::FSOUND_Sample_GetMode),
      FSOUND_PlaySound(::FSOUND_PlaySound),
      FSOUND_StopSound(::FSOUND_StopSound),
      FSOUND_SetVolume(::FSOUND_SetVolume),
      FSOUND_SetPaused(::FSOUND_SetPaused),
      FSOUND_SetLoopMode(::FSOUND_SetLoopMode),
      FSOUND_IsPlaying(::FSOUND_IsPlaying)
{}

FMOD_INSTANCE* AcquireFModInstance() { return SharedBinding<FMOD_INSTANCE>::Acquire(); }

void ReleaseFModInstance() { SharedBinding<FMOD_INSTANCE>::Release(); }

}  // namespace Kit
