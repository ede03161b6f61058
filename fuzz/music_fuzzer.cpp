// The music decoders, as songs are played: the input is a stream file (wave, Ogg Vorbis or MPEG
// audio, told apart by its first bytes) or, with FUZZ_MUSIC_MODULE, a tracker module. It is opened,
// played for two seconds, moved to its middle (a module also to its first orders) and played on
// from there, and back to its start: a bounded amount of work for any input, however long the
// song it claims to be. What decodes has one or two channels at a sane rate.
#include "fuzz_support.h"
#include "platform/music/decoders.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr std::size_t kPiece = 4096;

// Up to `frames` frames of the song from where it is; what the decoder gives must fit.
void play(platform::music::Decoder& decoder, std::size_t frames)
{
    std::vector<std::int16_t> samples(kPiece * 2);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t got = decoder.read(samples.data(), kPiece);
        if (got > kPiece)
            std::abort();
        if (got == 0)
            return;
        done += got;
    }
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
#ifdef FUZZ_MUSIC_MODULE
    const std::unique_ptr<platform::music::Decoder> decoder = platform::music::open_module(data, size);
#else
    const std::unique_ptr<platform::music::Decoder> decoder = platform::music::open_stream(data, size);
#endif
    if (!decoder)
        return 0;
    if ((decoder->channels() != 1 && decoder->channels() != 2) || decoder->rate() <= 0 || decoder->rate() > 200000)
        std::abort();
    play(*decoder, 2 * 44100);
    if (decoder->seek(decoder->length() / 2) >= 0)
        play(*decoder, 22050);
    for (int order = 0; order < 3; ++order)
        if (decoder->seek_order(order) >= 0)
            play(*decoder, 4410);
    if (decoder->seek(0) >= 0)
        play(*decoder, 4410);
    return 0;
}
