#pragma once
// The music layer opened over an in-memory output, and helpers to make and read back songs.
#include "platform/music/bass.h"
#include "platform/music/test_hooks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace music_test {

class MemoryMusic {
public:
    MemoryMusic()
    {
        BASS_Init(1, 44100, 0, nullptr, nullptr);
        output = memory.last();
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    }

    platform::music::test::UseMemoryOutput memory;
    platform::dsound::MemoryOutput* output = nullptr;
};

inline HSTREAM stream_of(const std::string& file)
{
    return BASS_StreamCreateFile(TRUE, file.data(), 0, file.size(), 0);
}

inline HMUSIC module_of(const std::string& file)
{
    return BASS_MusicLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 0, 0);
}

// The left channel of interleaved stereo frames.
inline std::vector<std::int16_t> left(const std::vector<std::int16_t>& frames)
{
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < frames.size(); i += 2)
        out.push_back(frames[i]);
    return out;
}

inline int peak(const std::vector<std::int16_t>& samples)
{
    int most = 0;
    for (std::int16_t s : samples)
        most = std::max(most, s < 0 ? -s : static_cast<int>(s));
    return most;
}

}  // namespace music_test
