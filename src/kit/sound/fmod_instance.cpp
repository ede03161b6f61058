#include "kit/sound/fmod_instance.h"

#include "kit/sound/detail/shared_binding.h"

namespace Kit {

FMOD_INSTANCE::FMOD_INSTANCE()
    : FMUSIC_LoadSong(::FMUSIC_LoadSong),
      FMUSIC_FreeSong(::FMUSIC_FreeSong),
      FMUSIC_PlaySong(::FMUSIC_PlaySong),
      FMUSIC_StopSong(::FMUSIC_StopSong),
      FMUSIC_SetLooping(::FMUSIC_SetLooping),
      FMUSIC_SetOrder(::FMUSIC_SetOrder),
      FMUSIC_SetPaused(::FMUSIC_SetPaused),
      FMUSIC_SetMasterVolume(::FMUSIC_SetMasterVolume),
      FMUSIC_IsPlaying(::FMUSIC_IsPlaying)
{}

FMOD_INSTANCE* AcquireFModInstance() { return SharedBinding<FMOD_INSTANCE>::Acquire(); }

void ReleaseFModInstance() { SharedBinding<FMOD_INSTANCE>::Release(); }

}  // namespace Kit
