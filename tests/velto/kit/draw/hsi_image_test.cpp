// Hue, saturation and intensity conversions and the colour-shifted image copy.
#include "velto/kit/draw/hsi_image.h"

#include "kit/graphics/memory_image.h"
#include "support/image_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using velto::kit::make_hsi_adjusted_image;

// Wraps the pixels as a one-row image, checks that the adjusted copy keeps its size, and copies
// its pixels out before the returned shared pointer is released.
std::vector<std::uint32_t> Adjusted(const std::vector<std::uint32_t>& pixels, float dh, float ds, float di)
{
    Kit::MemoryImage source;
    source.SetBits(pixels.data(), static_cast<int>(pixels.size()), 1);
    boost::shared_ptr<Kit::MemoryImage> result = make_hsi_adjusted_image(&source, dh, ds, di);
    EXPECT_EQ(result->GetWidth(), static_cast<int>(pixels.size()));
    EXPECT_EQ(result->GetHeight(), 1);
    const std::uint32_t* bits = result->GetBits();
    return std::vector<std::uint32_t>(bits, bits + pixels.size());
}

// Shifts used below: 16 for red, 8 for green, 0 for blue, 24 for alpha.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST(HsiImage, ZeroShiftsReproduceTheSourceUpToRounding)
{
    const std::vector<std::uint32_t> pixels = {0xFFC86432, 0x80102030, 0xFF00FF00, 0xFF0000FF,
                                               0xFFFF0000, 0x40FFFFFF, 0xFF7F7F7F, 0xFF01FE80};
    const std::vector<std::uint32_t> result = Adjusted(pixels, 0, 0, 0);
    // Each colour channel may differ by one from rounding, but alpha must match exactly.
    EXPECT_TRUE(test_support::images_match(result.data(), pixels.data(), static_cast<int>(pixels.size()), 1,
                                           {.colour = 1, .alpha = 0}, "hsi_zero_shift"));
}

TEST(HsiImage, TransparentPixelsAreCopiedAndBlackStaysBlack)
{
    const std::vector<std::uint32_t> pixels = {0x00123456, 0xFF000000, 0x80000000};
    // Intensity +40 and the other shifts leave these unchanged: a fully transparent pixel keeps
    // its colour bits, and black keeps black at any alpha.
    EXPECT_EQ(Adjusted(pixels, 0.3f, 0.5f, 40.0f), pixels);
}

TEST(HsiImage, GreyTakesTheShiftedHueAndSaturation)
{
    // Hue 0 and saturation 0.5 at intensity 100: red 200, green and blue 50.
    const std::uint32_t result = Adjusted({0xC0646464}, 0.0f, 0.5f, 0.0f)[0];
    EXPECT_EQ(result >> 24, 0xC0u);
    EXPECT_NEAR(Channel(result, 16), 200, 1);
    EXPECT_NEAR(Channel(result, 8), 50, 1);
    EXPECT_NEAR(Channel(result, 0), 50, 1);

    // A third of the way round the hue circle green leads.
    const std::uint32_t green = Adjusted({0xFF646464}, 1.0f / 3, 0.5f, 0.0f)[0];
    EXPECT_GT(Channel(green, 8), Channel(green, 16));
    EXPECT_GT(Channel(green, 8), Channel(green, 0));
}

TEST(HsiImage, SaturationIsLimitedToFullySaturated)
{
    // (200, 100, 50) at full saturation is (262.5, 87.5, 0) before the channels are limited; an
    // unlimited saturation would push green below zero.
    const std::uint32_t result = Adjusted({0xFFC86432}, 0.0f, 5.0f, 0.0f)[0];
    // Limited per channel: 262.5 becomes 255 (0xFF) and 87.5 becomes 87 (0x57). A saturation of -5
    // gives grey at the mean (200 + 100 + 50) / 3 = 116.67, which becomes 0x74 = 116.
    EXPECT_EQ(result, 0xFFFF5700u);
    EXPECT_EQ(Adjusted({0xFFC86432}, 0.0f, -5.0f, 0.0f)[0], 0xFF747474u);  // fully grey
}

TEST(HsiImage, IntensityShiftBrightensAndIsLimited)
{
    const std::uint32_t brighter = Adjusted({0xFF404040}, 0, 0, 32)[0];
    // 0x40 = 64 plus 32 gives 96 = 0x60; a shift of 1000 is limited to 255.
    EXPECT_EQ(brighter, 0xFF606060u);
    EXPECT_EQ(Adjusted({0xFF404040}, 0, 0, 1000)[0], 0xFFFFFFFFu);
}

TEST(HsiConversion, HueIsDefinedWhenRoundingCarriesTheCosinePastOne)
{
    double h, s, i;
    // Green and blue differ only in the eighth decimal place; the hue must still come out finite
    // and inside 0..1.
    velto::kit::rgb_to_hsi(222.44223867640622, 41.327415803196132, 41.327415878601691, h, s, i);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_GE(h, 0.0);
    EXPECT_LE(h, 1.0);
}

TEST(HsiConversion, RoundTripAndHueWrittenBack)
{
    struct Case {
        double r, g, b;
    } cases[] = {{200, 100, 50}, {10, 200, 30}, {40, 50, 250}, {128, 0, 128}};
    for (const Case& c : cases) {
        double h, s, i, r, g, b;
        velto::kit::rgb_to_hsi(c.r, c.g, c.b, h, s, i);
        EXPECT_GE(h, 0.0);
        EXPECT_LT(h, 1.0);
        velto::kit::hsi_to_rgb(h, s, i, r, g, b);
        // hsi_to_rgb takes h by reference and writes it back reduced, so the checks after the call
        // see the reduced value.
        EXPECT_LT(h, 1.0 / 3 + 1e-12);  // reduced into its third of the circle
        EXPECT_NEAR(r, c.r, 1e-3);
        EXPECT_NEAR(g, c.g, 1e-3);
        EXPECT_NEAR(b, c.b, 1e-3);
    }
    double h, s, i;
    // All-zero input must give zeros, not a division by zero intensity.
    velto::kit::rgb_to_hsi(0, 0, 0, h, s, i);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(i, 0.0);
}

}  // namespace
