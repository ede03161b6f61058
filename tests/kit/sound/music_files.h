#pragma once
// Music fixtures: a wave, an Ogg Vorbis file and a tracker module made in the test, and the MP3
// file kept under tests/data/music.
#include "kit/sound/sound_files.h"
#include "platform/music/module_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace music_test {

// A square wave of 16-sample halves at full scale / 4.
inline std::vector<std::int16_t> square(int count)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<std::int16_t>((i / 16) % 2 ? 8000 : -8000));
    return samples;
}

inline std::string square_wav(int count) { return sound_test::wav(square(count)); }

inline std::string square_ogg(int count)
{
    std::vector<float> samples;
    for (std::int16_t s : square(count))
        samples.push_back(s / 32768.0f);
    return sound_test::ogg(samples, 44100);
}

inline std::string tone_mp3()
{
    std::ifstream in(std::string(PETALINES_TEST_DATA) + "/music/tone_440hz.mp3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The largest magnitude among the samples.
inline int peak(const std::vector<std::int16_t>& samples)
{
    int most = 0;
    for (std::int16_t s : samples)
        most = std::max(most, std::abs(static_cast<int>(s)));
    return most;
}

}  // namespace music_test
