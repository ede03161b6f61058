// The GUI layer's image draws on software images, checked pixel by pixel.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/draw/draw_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Kit::Color;

TEST(DrawImagePixels, OpacityAndColourTintAWhiteImageOnBlack)
{
    struct Case {
        float opacity;  // used when the colour is not given
        Color color;
        std::uint32_t pixel;
    } cases[] = {
        {0.5f, Color(), 0xFF7F7F7F},                // half-opaque white over black
        {2.0f, Color(), 0xFFFFFFFF},                // limited to opaque: an exact copy
        {-1.0f, Color(), 0xFF000000},               // nothing drawn
        {0.0f, Color(255, 0, 0, 255), 0xFFFD0000},  // tinted red
    };
    for (const Case& c : cases) {
        Kit::MemoryImage canvas, white;
        std::vector<std::uint32_t> black(3, 0xFF000000);
        canvas.SetBits(black.data(), 3, 1);
        canvas.SetTransparencyFlags(false, false);
        const std::uint32_t whitePixel = 0xFFFFFFFF;
        white.SetBits(&whitePixel, 1, 1);
        Kit::Graphics g(&canvas);
        g.TranslateF(0.5f, 0.0f);  // rounds (0.5 + 0) to pixel 1
        if (c.color == Color())
            velto::kit::draw_image_alpha(&white, &g, 0, 0, c.opacity, 0);
        else
            velto::kit::draw_image_colored(&white, &g, 0, 0, c.color, 0);
        const std::uint32_t* bits = canvas.GetBits();
        EXPECT_EQ(bits[0], 0xFF000000u);
        EXPECT_EQ(bits[1], c.pixel) << c.opacity;
        EXPECT_EQ(bits[2], 0xFF000000u);
    }
}

}  // namespace
