#include "kit/sound/bass_music_interface.h"

namespace Kit {

BassMusicInterface::BassMusicInterface(HWND) {}

}  // namespace Kit
