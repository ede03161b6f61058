#pragma once
// The application's music back end. This build plays no music: it keeps the volume it is given
// and otherwise behaves as the silent base interface.
#include "kit/sound/music_interface.h"
#include "platform/win32/windows_types.h"

namespace Kit {

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(HWND window);
    void SetVolume(double volume) override { mVolume = volume; }
    double GetVolume() const { return mVolume; }

private:
    double mVolume = 1.0;
};

}  // namespace Kit
