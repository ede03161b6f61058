#pragma once
// Whole-file decoders of the music layer: each reads a file image in memory and gives 16-bit
// interleaved PCM, or false for data it cannot read. No decoder reads outside the given bytes,
// and a result longer than the music layer keeps is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::music {

struct Pcm {
    std::vector<std::uint8_t> bytes;  // 16-bit little-endian samples, interleaved
    int channels = 0;                 // 1 or 2
    int rate = 0;                     // frames per second
};

// The longest music the layer decodes: 15 minutes at 48 kHz (about 170 MB of stereo samples).
constexpr std::uint64_t kMaxFrames = 15ull * 60 * 48000;

bool decode_ogg(const std::uint8_t* data, std::size_t size, Pcm* out);
// RIFF/WAVE with 8- or 16-bit PCM, mono or stereo.
bool decode_wav(const std::uint8_t* data, std::size_t size, Pcm* out);
bool decode_mp3(const std::uint8_t* data, std::size_t size, Pcm* out);

// A tracker module rendered once through at 44100 Hz stereo; `order_seconds` gets the start
// time of each order.
bool decode_module(const std::uint8_t* data, std::size_t size, Pcm* out, std::vector<double>* order_seconds);

// WAV, Ogg Vorbis or MPEG audio, told apart by their first bytes (a stream comes from memory,
// without a name).
bool decode_stream(const std::uint8_t* data, std::size_t size, Pcm* out);

}  // namespace platform::music
