/*
 * Points each entry point of the binding at the linked library's function of the same name, and
 * hands out the one process-wide binding through SharedBinding's counted acquire and release.
 */
#include "kit/sound/bass_instance.h"

#include "kit/sound/detail/shared_binding.h"

namespace Kit {

// mNewInterface keeps its default of true; only the pointers are set here.
BASS_INSTANCE::BASS_INSTANCE()
    : BASS_Init(::BASS_Init),
      BASS_Free(::BASS_Free),
      BASS_Start(::BASS_Start),
      BASS_Stop(::BASS_Stop),
      BASS_SetConfig(::BASS_SetConfig),
      BASS_SetGlobalVolumes(::BASS_SetGlobalVolumes),
      BASS_StreamCreateFile(::BASS_StreamCreateFile),
      BASS_StreamFree(::BASS_StreamFree),
      BASS_MusicLoad(::BASS_MusicLoad),
      BASS_MusicFree(::BASS_MusicFree),
      BASS_MusicSetAttribute(::BASS_MusicSetAttribute),
      BASS_ChannelPlay(::BASS_ChannelPlay),
      BASS_ChannelStop(::BASS_ChannelStop),
      BASS_ChannelPause(::BASS_ChannelPause),
      BASS_ChannelIsActive(::BASS_ChannelIsActive),
      BASS_ChannelSetAttributes(::BASS_ChannelSetAttributes),
      BASS_ChannelSetPosition(::BASS_ChannelSetPosition),
      BASS_ChannelSetFlags(::BASS_ChannelSetFlags),
      BASS_ErrorGetCode(::BASS_ErrorGetCode)
{}

// The first acquire constructs the binding; later ones return the same pointer.
BASS_INSTANCE* AcquireBassInstance() { return SharedBinding<BASS_INSTANCE>::Acquire(); }

// The release matching the last acquire deletes the binding.
void ReleaseBassInstance() { SharedBinding<BASS_INSTANCE>::Release(); }

}  // namespace Kit
