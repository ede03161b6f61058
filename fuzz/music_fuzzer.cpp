// The music decoders: the input is a stream file (wave, Ogg Vorbis or MPEG audio, told apart by
// its first bytes) or, with FUZZ_MUSIC_MODULE, a tracker module. What decodes must hold whole
// 16-bit frames of one or two channels.
#include "fuzz_support.h"

#include "platform/music/decoders.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::music::Pcm pcm;
#ifdef FUZZ_MUSIC_MODULE
    std::vector<double> orders;
    const bool decoded = platform::music::decode_module(data, size, &pcm, &orders);
#else
    const bool decoded = platform::music::decode_stream(data, size, &pcm);
#endif
    if (decoded && ((pcm.channels != 1 && pcm.channels != 2) || pcm.rate <= 0 ||
                    pcm.bytes.size() % (static_cast<std::size_t>(pcm.channels) * 2) != 0))
        std::abort();
    return 0;
}
