#include "kit/sound/sound_files.h"
#include "module_file.h"
#include "platform/music/decoders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::music::Pcm;

Pcm decoded(const std::string& file)
{
    Pcm pcm;
    EXPECT_TRUE(platform::music::decode_stream(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &pcm));
    return pcm;
}

std::vector<std::int16_t> samples_of(const Pcm& pcm)
{
    std::vector<std::int16_t> out(pcm.bytes.size() / 2);
    std::memcpy(out.data(), pcm.bytes.data(), out.size() * 2);
    return out;
}

TEST(MusicDecoders, WaveSamplesComeThroughExactly)
{
    using sound_test::chunk;
    using sound_test::fmt_body;
    using sound_test::riff;
    const Pcm stereo = decoded(sound_test::wav({1, -2, 300, -400}, 2, 22050));
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.rate, 22050);
    EXPECT_EQ(samples_of(stereo), (std::vector<std::int16_t>{1, -2, 300, -400}));

    // 8-bit samples widen; chunks before the samples and an odd chunk's pad byte are skipped.
    const std::string eight = riff(chunk("LIST", "abc") + std::string(1, '\0') +
                                   chunk("fmt ", fmt_body(1, 1, 8000, 8)) +
                                   chunk("data", std::string("\x80\xFF\x00", 3)));
    const Pcm widened = decoded(eight);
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
    EXPECT_EQ(ogg.bytes.size(), tone.size() * 2);
}

TEST(MusicDecoders, AModuleRendersOnceWithItsOrderTimes)
{
    const std::string file = music_test::protracker_module();
    Pcm pcm;
    std::vector<double> orders;
    ASSERT_TRUE(
        platform::music::decode_module(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &pcm, &orders));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    // Two patterns of 8 rows at speed 3 and 125 beats per minute: 0.48 s each.
    EXPECT_EQ(orders, (std::vector<double>{0.0, 0.48}));
    EXPECT_NEAR(static_cast<double>(pcm.bytes.size()) / 4 / 44100, 0.96, 0.15);
}

}  // namespace
