#pragma once
// The music layer's decoders. Each reads a file image in memory, which must outlive it, and gives
// 16-bit interleaved frames as they are asked for, so that a song is decoded while it plays and
// never held decoded whole. Opening reads the headers, a bounded amount of work for any input, and
// refuses data of no known format. No decoder reads outside the given bytes.
#include "platform/dsound/frame_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::music {

class Decoder : public dsound::FrameSource {
public:
    int channels() const { return channels_; }  // 1 or 2
    int rate() const { return rate_; }          // frames per second
    // The frame count the file announces: exact for wave, Ogg Vorbis and MPEG audio, the
    // computed play time for a module.
    virtual std::uint64_t length() const = 0;
    // Modules: moves to the start of an order; the frame it starts at, or -1 when the song has
    // no such order. Other decoders have no orders.
    virtual std::int64_t seek_order(int order);

protected:
    int channels_ = 0;
    int rate_ = 0;
};

// WAV, Ogg Vorbis or MPEG audio, told apart by their first bytes (a stream comes from memory,
// without a name); null for anything else.
std::unique_ptr<Decoder> open_stream(const std::uint8_t* data, std::size_t size);
// RIFF/WAVE with 8- or 16-bit PCM, mono or stereo.
std::unique_ptr<Decoder> open_wav(const std::uint8_t* data, std::size_t size);
std::unique_ptr<Decoder> open_ogg(const std::uint8_t* data, std::size_t size);
std::unique_ptr<Decoder> open_mp3(const std::uint8_t* data, std::size_t size);
// A tracker module, rendered at 44100 Hz stereo and played once through. The module keeps its own
// copy of what it needs: the bytes may go once it is open.
std::unique_ptr<Decoder> open_module(const std::uint8_t* data, std::size_t size);

// Whole sounds, for the samples that are held in memory by their nature.
struct Pcm {
    std::vector<std::uint8_t> bytes;  // 16-bit little-endian samples, interleaved
    int channels = 0;
    int rate = 0;
};

// The longest sound the layer decodes whole: 15 minutes at 48 kHz (about 170 MB of stereo samples).
constexpr std::uint64_t kMaxFrames = 15ull * 60 * 48000;

// A stream (as open_stream) decoded to its end; false for data that is no sound or a sound
// longer than kMaxFrames.
bool decode_stream(const std::uint8_t* data, std::size_t size, Pcm* out);

}  // namespace platform::music
