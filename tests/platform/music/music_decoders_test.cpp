/*
 * Checks what the decoders produce. decode_stream gives a Pcm for wave and Ogg files, an opened
 * module reports its length and the positions of its orders, and open_stream must announce the
 * same frame count that a whole decode gives. A Pcm keeps raw bytes of 16-bit samples with its
 * channel count and rate, and samples_of reads them back as values.
 */
#include "kit/sound/sound_files.h"
#include "platform/music/decoders.h"
#include "platform/music/module_file.h"
#include "platform/music/music_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::music::Pcm;

using music_test::decoded;

std::vector<std::int16_t> samples_of(const Pcm& pcm)
{
    // Two bytes per 16-bit sample.
    std::vector<std::int16_t> out(pcm.bytes.size() / 2);
    std::memcpy(out.data(), pcm.bytes.data(), out.size() * 2);
    return out;
}

TEST(MusicDecoders, WaveSamplesComeThroughExactly)
{
    using sound_test::chunk;
    using sound_test::fmt_body;
    using sound_test::riff;
    // Four values in two channels make two frames at 22050 Hz.
    const Pcm stereo = decoded(sound_test::wav({1, -2, 300, -400}, 2, 22050));
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.rate, 22050);
    EXPECT_EQ(samples_of(stereo), (std::vector<std::int16_t>{1, -2, 300, -400}));

    // 8-bit samples widen; chunks before the samples and an odd chunk's pad byte are skipped.
    const std::string eight = riff(chunk("LIST", "abc") + std::string(1, '\0') +
                                   chunk("fmt ", fmt_body(1, 1, 8000, 8)) +
                                   chunk("data", std::string("\x80\xFF\x00", 3)));
    const Pcm widened = decoded(eight);
    // 8-bit wave samples are unsigned around 128, and widening takes 128 off and shifts left by 8:
    // 0x80 gives 0, 0xFF gives 127 * 256 and 0x00 gives -128 * 256.
    EXPECT_EQ(samples_of(widened), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(MusicDecoders, OggDecodesToItsFormat)
{
    std::vector<float> tone(8000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i / 20) % 2 ? 0.5f : -0.5f;
    const Pcm ogg = decoded(sound_test::ogg(tone, 16000));
    EXPECT_EQ(ogg.channels, 1);
    EXPECT_EQ(ogg.rate, 16000);
    // 8000 mono samples come back as 16000 bytes, so the decode holds exactly as many samples as
    // were encoded.
    EXPECT_EQ(ogg.bytes.size(), tone.size() * 2);
}

TEST(MusicDecoders, AModuleTellsItsLengthAndStartsAtItsOrders)
{
    const std::string file = music_test::protracker_module();
    const auto module = platform::music::open_module(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    ASSERT_NE(module, nullptr);
    // A module renders to stereo at 44100 Hz, whatever its own tracks are.
    EXPECT_EQ(module->channels(), 2);
    EXPECT_EQ(module->rate(), 44100);
    // Two patterns of 8 rows at speed 3 and 125 beats per minute: 0.48 s each.
    EXPECT_NEAR(static_cast<double>(module->length()) / 44100, 0.96, 0.15);
    EXPECT_EQ(module->seek_order(1), static_cast<std::int64_t>(0.48 * 44100));
    EXPECT_EQ(module->seek_order(0), 0);
    // Order 2 is past the last of the two orders, and -1 is before the first; both give -1.
    EXPECT_EQ(module->seek_order(2), -1);
    EXPECT_EQ(module->seek_order(-1), -1);
    // Rendered to its end, the song lasts about what it announced.
    std::vector<std::int16_t> frames(2 * 44100 * 2);
    ASSERT_EQ(module->seek(0), 0);
    // Two seconds are asked for, but only what the song holds is rendered.
    const std::size_t rendered = module->read(frames.data(), 2 * 44100);
    EXPECT_NEAR(static_cast<double>(rendered) / 44100, 0.96, 0.15);
    EXPECT_EQ(module->read(frames.data(), 100), 0u) << "played once through";
}

TEST(MusicDecoders, StreamsAnnounceTheirExactLength)
{
    std::vector<float> tone(12345);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i / 20) % 2 ? 0.5f : -0.5f;
    const struct {
        const char* what;
        std::string file;
    } table[] = {
        {"wave", sound_test::wav(std::vector<std::int16_t>(2 * 777, 5), 2)},
        {"Ogg Vorbis", sound_test::ogg(tone, 22050)},
    };
    for (const auto& row : table) {
        const auto decoder = platform::music::open_stream(reinterpret_cast<const std::uint8_t*>(row.file.data()),
                                                          row.file.size());
        ASSERT_NE(decoder, nullptr) << row.what;
        const Pcm pcm = decoded(row.file);
        // The announced length is in frames: a wave of 2 * 777 values in two channels gives 777.
        EXPECT_EQ(decoder->length(), pcm.bytes.size() / 2 / static_cast<std::size_t>(pcm.channels)) << row.what;
    }
}

}  // namespace
