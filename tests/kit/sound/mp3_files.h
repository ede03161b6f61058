#pragma once
// MP3 fixtures encoded in the test with LAME from samples the test makes. The first frame carries
// the encoder's tag with its delay and padding, so a decoder that honours it gives back exactly
// as many frames as were encoded.
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace sound_test {

// A sine of `hertz` at `amplitude` (of full scale 32767), `frames` long.
inline std::vector<std::int16_t> sine(int frames, double hertz, int rate, double amplitude)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * i / rate))));
    return samples;
}

// Constant-rate MP3 of the samples (interleaved when stereo).
inline std::string mp3(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps = 128)
{
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    lame_set_num_channels(lame.get(), channels);
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_mode(lame.get(), channels == 1 ? MONO : STEREO);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return {};
    const int frames = static_cast<int>(samples.size()) / channels;
    std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * frames + 7200 + 16384));
    std::vector<std::int16_t> pcm(samples);
    const int encoded = channels == 1 ? lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), frames, out.data(),
                                                           static_cast<int>(out.size()))
                                      : lame_encode_buffer_interleaved(lame.get(), pcm.data(), frames, out.data(),
                                                                       static_cast<int>(out.size()));
    if (encoded < 0)
        return {};
    const int flushed = lame_encode_flush(lame.get(), out.data() + encoded, static_cast<int>(out.size()) - encoded);
    if (flushed < 0)
        return {};
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(encoded + flushed));
    // The tag frame was reserved at the start; its content is known only now.
    unsigned char tag[2880];
    const std::size_t tag_size = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tag_size > 0 && tag_size <= bytes.size())
        bytes.replace(0, tag_size, reinterpret_cast<const char*>(tag), tag_size);
    return bytes;
}

}  // namespace sound_test
