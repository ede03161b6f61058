#pragma once
// The music layer opened over an in-memory output, and helpers to make and read back songs.
#include "platform/music/bass.h"
#include "platform/music/decoders.h"
#include "platform/music/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace music_test {

// The whole song decoded at once, as the layer did before songs streamed.
inline platform::music::Pcm decoded(const std::string& file)
{
    platform::music::Pcm pcm;
    EXPECT_TRUE(platform::music::decode_stream(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &pcm));
    return pcm;
}

class MemoryMusic {
public:
    MemoryMusic()
    {
        BASS_Init(1, 44100, 0, nullptr, nullptr);
        output = memory.last();
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    }

    // A stream of the file, which the fixture keeps while the stream reads it.
    HSTREAM stream_of(std::string file)
    {
        files.push_back(std::move(file));
        return BASS_StreamCreateFile(TRUE, files.back().data(), 0, files.back().size(), 0);
    }

    // The next frames, pulled in pieces of `piece` frames as a device would (interleaved stereo).
    std::vector<std::int16_t> pull(std::size_t frames, std::size_t piece = 1000)
    {
        std::vector<std::int16_t> out;
        for (std::size_t done = 0; done < frames; done += piece) {
            const std::vector<std::int16_t> part = output->pull(static_cast<int>(std::min(piece, frames - done)));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    platform::music::test::UseMemoryOutput memory;
    platform::dsound::MemoryOutput* output = nullptr;
    std::list<std::string> files;
};

// A stream reads the file while it plays: the caller keeps the file until BASS_StreamFree.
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
