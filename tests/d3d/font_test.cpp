// The device layer's texture font: texture sizes, glyph layout, the texel rule and ranges.
#include "d3d/font.h"

#include "d3d/device_fixture.h"
#include "d3d/surface.h"
#include "d3d/texture.h"

#include <algorithm>
#include <cmath>

namespace {

using d3d_test::DeviceTest;
using velto::g::d3d::Font;
using velto::g::d3d::GlyphRect;

bool is_zero(const GlyphRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The 16-bit texels of level 0, row by row.
std::vector<std::uint16_t> texels(velto::g::d3d::Texture& texture)
{
    std::unique_ptr<velto::g::d3d::Surface> surface = texture.lock_level(0);
    velto::g::Image::Lock lock;
    surface->lock(lock, nullptr, velto::g::Image::lock_read);
    std::vector<std::uint16_t> out;
    for (UINT y = 0; y < texture.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(lock.bits +
                                                                 static_cast<std::ptrdiff_t>(y) * lock.pitch);
        out.insert(out.end(), row, row + texture.width());
    }
    surface->unlock(lock);
    lock.bits = nullptr;
    return out;
}

TEST(TextureFontSide, GrowsWithThePointSize)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 256},  {11, 256},  {20, 256},  {21, 512},
                                                             {40, 512}, {41, 1024}, {200, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(Font::texture_side(c.first), c.second) << c.first;
}

TEST_F(DeviceTest, TheDefaultFontHas97GlyphsInA256TextureOfWhiteCoverageTexels)
{
    create_device();
    Font font;
    font.create(device.get(), "Arial", 11, true, false, 32, 128);
    ASSERT_NE(font.texture(), nullptr);
    EXPECT_EQ(font.texture()->width(), 256u);
    EXPECT_EQ(font.texture()->height(), 256u);
    EXPECT_EQ(font.texture()->format(), D3DFMT_A4R4G4B4);
    EXPECT_EQ(font.texture()->levels(), 1u);
    EXPECT_EQ(font.glyph_map().size(), 97u);
    EXPECT_EQ(font.first_char(), 32);
    EXPECT_EQ(font.last_char(), 128);
    const GlyphRect& space = font.glyph(' ');
    EXPECT_GT(font.space_width(), 0.0f);
    EXPECT_FLOAT_EQ(font.space_width(), (space.right - space.left) * 256.0f);

    // Cells run left to right with one empty column between them, rows with one empty line.
    const float texel = 1.0f / 256.0f;
    const GlyphRect* previous = nullptr;
    float lowest = 0.0f;
    for (const auto& [code, r] : font.glyph_map()) {
        EXPECT_LE(r.right, 1.0f) << code;
        if (previous) {
            if (r.top == previous->top) {
                EXPECT_FLOAT_EQ(r.left, previous->right + texel) << code;
            } else {
                EXPECT_EQ(r.left, 0.0f) << code;
                EXPECT_FLOAT_EQ(r.top, previous->bottom + texel) << code;
                // It did not fit after the previous glyph and its gap.
                EXPECT_GT(previous->right + texel + (r.right - r.left) + texel, 1.0f) << code;
            }
        }
        EXPECT_EQ(font.glyph(code).left, r.left);
        previous = &r;
        lowest = std::max(lowest, r.bottom);
    }

    // Every texel is white with a non-zero coverage, or 0 where there is none.
    const std::vector<std::uint16_t> t = texels(*font.texture());
    int inked = 0;
    for (std::uint16_t v : t) {
        if (v == 0)
            continue;
        ++inked;
        EXPECT_EQ(v & 0x0FFF, 0x0FFF);
    }
    EXPECT_GT(inked, 500);
    // The cell of "W" holds fully covered texels; nothing is drawn below the last row.
    const GlyphRect& w = font.glyph('W');
    int full = 0;
    for (int y = int(w.top * 256); y < int(w.bottom * 256); ++y)
        for (int x = int(w.left * 256); x < int(w.right * 256); ++x)
            full += (t[y * 256 + x] >> 12) == 0xF;
    EXPECT_GT(full, 10);
    for (int y = int(std::ceil(lowest * 256)); y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(t[y * 256 + x], 0) << x << "," << y;
}

TEST_F(DeviceTest, TextureFontRangesAndLookups)
{
    create_device();
    {
        Font font;
        font.create(device.get(), "Arial", 21, false, false, 250, 255);
        EXPECT_EQ(font.texture()->width(), 512u);
        EXPECT_EQ(font.glyph_map().size(), 6u);
        EXPECT_FALSE(is_zero(font.glyph(255)));
        EXPECT_EQ(font.space_width(), 0.0f);  // no space in the range
        EXPECT_TRUE(is_zero(font.glyph(300)));
        EXPECT_TRUE(is_zero(font.glyph(32)));
    }
    {
        Font font;
        font.create(device.get(), "Tahoma", 10, false, true, 66, 65);
        EXPECT_TRUE(font.glyph_map().empty());
        EXPECT_EQ(font.space_width(), 0.0f);
    }
    {
        // Made again over another range: the old texture goes, entries outside the new range stay.
        Font font;
        font.create(device.get(), "Arial", 11, false, false, 32, 40);
        const GlyphRect old_space = font.glyph(32);
        font.create(device.get(), "Arial", 30, false, false, 60, 70);
        EXPECT_EQ(font.texture()->width(), 512u);
        EXPECT_EQ(font.glyph_map().size(), 9u + 11u);
        EXPECT_EQ(font.glyph(32).right, old_space.right);
        EXPECT_EQ(font.space_width(), (old_space.right - old_space.left) * 512.0f);
    }
}

}  // namespace
