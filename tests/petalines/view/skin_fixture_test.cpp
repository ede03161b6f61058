// The shared test skin loads as the game loads its data: every image key of the board's views and
// a bitmap font whose glyphs draw exactly.
#include "petalines/fixture/skin_fixture.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace fixture = petalines_fixture;

TEST(SkinFixture, TheFontMeasuresAndDrawsItsGlyphs)
{
    fixture::SkinFixture files;
    const Kit::FontPtr font = velto::kit::skin()->font(fixture::font_id);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetAscent(), 5);
    EXPECT_EQ(font->StringWidth(L"+1"), 2 * fixture::font_advance);
    EXPECT_EQ(font->StringWidth(L"+1024"), 5 * fixture::font_advance);

    // "+1" in white at the baseline 5: the plus in columns 0 .. 2, the one in column 5.
    Kit::MemoryImage target;
    target.Create(8, 5);
    {
        Kit::Graphics g(&target);
        g.SetFont(font);
        g.SetColor(Kit::Color(255, 255, 255));
        g.DrawString(L"+1", 0, 5);
    }
    const char* const expected[] = {
        "     #  ", " #   #  ", "###  #  ", " #   #  ", "     #  ",
    };
    // Glyph pixels come out opaque (the white tint may round a channel down), the rest untouched.
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t pixel = target.GetBits()[y * 8 + x];
            row += pixel >> 24 == 0xFF ? '#' : pixel == 0 ? ' ' : '?';
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST(SkinFixture, AFixtureEndsWithTheCurrentSkinAndSettingsItMade)
{
    const std::string skin_file = velto::kit::skin_file();
    {
        fixture::SkinFixture files;
        EXPECT_TRUE(velto::kit::skin()->image("root/center_3"));
        EXPECT_EQ(velto::kit::skin()->dimensions("root/cell_skin/big/cell").width, fixture::cell_width);
    }
    EXPECT_EQ(velto::kit::skin(), nullptr);
    EXPECT_EQ(velto::kit::skin_file(), skin_file);
}

}  // namespace
