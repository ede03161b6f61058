// Sound files: the input is read as a RIFF/WAVE file (a plain one or a wave cache file), as a Sun
// audio file and as an Ogg Vorbis file by the sound manager's loaders, and as an MPEG audio file
// by the loader of a manager with the FMOD flag.
#include "fuzz_support.h"
#include "kit/sound/dsound_manager.h"

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    static Kit::DSoundManager manager(nullptr, false);
    static Kit::DSoundManager fmod(nullptr, true);
    const std::string& path = fuzz::write_input(data, size, "input.snd");
    manager.LoadWavFile(0, path);
    manager.LoadAuFile(1, path);
    manager.LoadOggFile(2, path);
    fmod.LoadMp3File(3, path);
    manager.ReleaseSounds();
    fmod.ReleaseSounds();
    return 0;
}
