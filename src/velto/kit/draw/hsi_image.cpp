/*
 * Converts colours between red-green-blue and hue-saturation-intensity and builds a shifted copy
 * of an image with them. make_hsi_adjusted_image locks the source for reading and a new image of
 * the same size for writing, turns each pixel into HSI, adds the shifts, clamps or wraps the
 * values, converts back and packs the result with the original alpha.
 */
#include "velto/kit/draw/hsi_image.h"

#include "kit/graphics/memory_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velto::kit {

namespace {

const double kTwoPi = 6.2831855f;
const double kThirdPi = 1.0471976f;

// Truncated toward zero and kept in 0..255 (also for values too large for an int, or NaN).
std::uint32_t channel(double v)
{
    // Also catches NaN, which fails every comparison.
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

void rgb_to_hsi(double red, double green, double blue, double& hue, double& saturation, double& intensity)
{
    intensity = (red + green + blue) / 3;
    hue = 0;
    saturation = 0;
    if (intensity <= 0)
        return;  // black: hue and saturation are undefined
    // Saturation is how far the smallest channel falls below the mean: (255, 0, 0) has intensity
    // 85 and saturation 1.
    saturation = 1 - std::min({red, green, blue}) / intensity;
    if (saturation == 0)
        return;
    const double denominator = std::sqrt((red - green) * (red - green) + (red - blue) * (green - blue));
    if (denominator == 0)
        return;
    // Rounding can carry the cosine just past +-1.
    const double cosine = std::clamp(((red - green) + (red - blue)) * 0.5 / denominator, -1.0, 1.0);
    const double theta = std::acos(cosine);
    // The angle from acos covers only half the circle; when blue exceeds green it is mirrored.
    // Pure green gives theta 2π/3 and a hue of 1/3.
    hue = (green < blue ? kTwoPi - theta : theta) / kTwoPi;
}

void hsi_to_rgb(double& hue, double saturation, double intensity, double& red, double& green, double& blue)
{
    // a is the share of the weakest channel. Example: hue 0, saturation 1, intensity 85 gives a =
    // 0 and b(0) = (1 + 2) / 3 = 1, so red 255, green 0 and blue 0.
    const double a = (1 - saturation) / 3;
    auto b = [saturation](double h) {
        return (1 + saturation * std::cos(kTwoPi * h) / std::cos(kThirdPi - kTwoPi * h)) / 3;
    };
    if (hue < 1.0 / 3) {
        blue = a;
        red = b(hue);
        green = 1 - (red + blue);
    } else if (hue < 2.0 / 3) {
        hue -= 1.0 / 3;
        red = a;
        green = b(hue);
        blue = 1 - (red + green);
    } else {
        hue -= 2.0 / 3;
        green = a;
        blue = b(hue);
        red = 1 - (green + blue);
    }
    red *= 3 * intensity;
    green *= 3 * intensity;
    blue *= 3 * intensity;
}

boost::shared_ptr<Kit::MemoryImage> make_hsi_adjusted_image(Kit::MemoryImage* source, float hueShift,
                                                            float saturationShift, float intensityShift)
{
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    boost::shared_ptr<Kit::MemoryImage> result(new Kit::MemoryImage());
    result->Create(width, height);
    {
        Kit::Image::Lock from(source, Kit::Rect(0, 0, width, height), Kit::Image::Lock::Mode_Read);
        Kit::Image::Lock to(result.get(), Kit::Rect(0, 0, width, height), Kit::Image::Lock::Mode_Write);
        // Without locked bits the new image is returned with none of the source's pixels copied.
        if (!from.mBits || !to.mBits)
            return result;
        for (int y = 0; y < height; ++y) {
            // The pitch is in bytes, so each row is found by byte offset before it is read as
            // 32-bit pixels.
            const std::uint32_t* in = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const unsigned char*>(from.mBits) + static_cast<std::ptrdiff_t>(y) * from.mPitch);
            std::uint32_t* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(to.mBits) +
                                                                  static_cast<std::ptrdiff_t>(y) * to.mPitch);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = in[x];
                const std::uint32_t alpha = pixel & 0xFF000000u;
                if (alpha == 0 || (pixel & 0x00FFFFFFu) == 0) {
                    out[x] = pixel;  // transparent keeps its colour bytes, black stays black
                    continue;
                }
                double h, s, i;
                // The pixel holds alpha in the top byte, then red, green and blue.
                rgb_to_hsi((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, h, s, i);
                h += hueShift;
                s += saturationShift;
                i += intensityShift;
                // A hue pushed past either end of 0..1 is moved back by one whole turn.
                if (h < 0)
                    h += 1;
                if (h > 1)
                    h -= 1;
                s = std::clamp(s, 0.0, 1.0);
                i = std::clamp(i, 0.0, 255.0);
                double r, g, b;
                hsi_to_rgb(h, s, i, r, g, b);
                // The original alpha byte is kept as it was.
                out[x] = alpha | channel(r) << 16 | channel(g) << 8 | channel(b);
            }
        }
        // The result's lock is released first, then the source's.
    }
    return result;
}

}  // namespace velto::kit
