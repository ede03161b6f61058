#pragma once
// A colour of four ints 0..255 (red, green, blue, alpha), packed as 0xAARRGGBB. Nothing here
// clamps or masks the components.
#include <cstdint>

namespace Kit {

class Color {
public:
    Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    // From a packed 0xAARRGGBB value; the alpha byte is taken without sign.
    Color(int packed)
        : mRed((packed >> 16) & 0xFF),
          mGreen((packed >> 8) & 0xFF),
          mBlue(packed & 0xFF),
          mAlpha(static_cast<int>(static_cast<std::uint32_t>(packed) >> 24))
    {}
    Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // The other colour made opaque.
    Color(const Color& color, bool /*opaque*/) : mRed(color.mRed), mGreen(color.mGreen), mBlue(color.mBlue), mAlpha(255)
    {}

    // 0xAARRGGBB; components outside 0..255 spill into their neighbours.
    std::uint32_t ToInt() const
    {
        std::uint32_t v = static_cast<std::uint32_t>(mAlpha);
        v = (v << 8) | static_cast<std::uint32_t>(mRed);
        v = (v << 8) | static_cast<std::uint32_t>(mGreen);
        return (v << 8) | static_cast<std::uint32_t>(mBlue);
    }

    bool operator==(const Color& o) const
    {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    int mRed, mGreen, mBlue, mAlpha;
};

}  // namespace Kit
