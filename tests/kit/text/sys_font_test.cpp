#include "kit/text/sys_font.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/text/image_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(SysFont, MeasuresWithTheAdvancesItDrawsWith)
{
    Kit::SysFont font(nullptr, "Arial", 12, ANSI_CHARSET, false, false, false);
    ASSERT_NE(font.mHFont, nullptr);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetHeight(), font.GetAscent());
    EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.StringWidth(L""), 0);
    const int w = font.CharWidth(L'W'), i = font.CharWidth(L'i');
    EXPECT_GT(w, i);
    EXPECT_EQ(font.StringWidth(L"WiW"), 2 * w + i);
    EXPECT_EQ(font.CharWidthKern(L'i', L'W'), i);
    // Codes below 31 have no glyph; blocks other than 0 and 4 (and codes beyond 16 bits) show
    // the glyph of their low byte; the Cyrillic block has its own.
    EXPECT_EQ(font.StringWidth(L"W\tW\n"), 2 * w);
    EXPECT_EQ(font.CharWidth(static_cast<wchar_t>(0x0157)), w);
    EXPECT_EQ(font.CharWidth(static_cast<wchar_t>(0x1F669)), i);
    EXPECT_GT(font.CharWidth(static_cast<wchar_t>(0x0416)), 0);
    EXPECT_NE(font.CharWidth(static_cast<wchar_t>(0x0416)), font.CharWidth(static_cast<wchar_t>(0x16)));

    // Points scale with 96 dots per inch: 24 points is twice as tall as 12.
    Kit::SysFont big("Arial", 24);
    EXPECT_NEAR(big.GetHeight(), 2 * font.GetHeight(), 2);
}

TEST(SysFont, DuplicateKeepsTheMetricsUnderItsOwnHandle)
{
    Kit::SysFont font(nullptr, "Tahoma", 10, ANSI_CHARSET, true, false, true);
    std::unique_ptr<Kit::Font> copy(font.Duplicate());
    auto* sys = dynamic_cast<Kit::SysFont*>(copy.get());
    ASSERT_NE(sys, nullptr);
    EXPECT_NE(sys->mHFont, font.mHFont);
    EXPECT_EQ(sys->GetAscent(), font.GetAscent());
    EXPECT_EQ(sys->GetHeight(), font.GetHeight());
    EXPECT_EQ(sys->StringWidth(L"Hello, \u0416!"), font.StringWidth(L"Hello, \u0416!"));
    LOGFONTA a{}, b{};
    GetObjectA(font.mHFont, sizeof(a), &a);
    GetObjectA(sys->mHFont, sizeof(b), &b);
    EXPECT_EQ(std::string(b.lfFaceName), "Tahoma");
    EXPECT_EQ(b.lfWeight, a.lfWeight);
    EXPECT_EQ(b.lfUnderline, 1);
    EXPECT_EQ(sys->mDrawFont, nullptr);  // builds its own strip when it first draws
}

TEST(SysFont, DrawsThroughTheGlyphStrip)
{
    Kit::SysFont font(nullptr, "Arial", 14, ANSI_CHARSET, false, false, false);
    const int a = font.CharWidth(L'W'), h = font.GetHeight(), cell = 2 * a;
    Kit::MemoryImage target(nullptr);
    target.Create(120, 60);
    std::uint32_t* bits = target.GetBits();
    std::fill(bits, bits + 120 * 60, 0xFF000000u);
    target.BitsChanged();
    const int x = 20, y = 40;
    {
        Kit::Graphics g(&target);
        g.SetColor(Kit::Color(0, 255, 0));
        font.DrawString(&g, x, y, L"WW", g.GetColor(), g.mClipRect);
    }
    ASSERT_NE(font.mDrawFont, nullptr);

    // The strip: one cell of two "W" advances per code, 31..255 then 0x0400..0x04FF.
    const Kit::FontLayer& layer = font.mDrawFont->mFontData->mFontLayerList.front();
    EXPECT_EQ(layer.mImage->GetWidth(), 1028 * a);
    EXPECT_EQ(layer.mImage->GetHeight(), 2 * h);
    EXPECT_EQ(layer.mAscent, font.GetAscent());
    EXPECT_EQ(layer.mHeight, h);
    const Kit::CharData* capitalA = layer.FindCharData(L'A');
    EXPECT_EQ(capitalA->mImageRect, Kit::Rect((65 - 31) * cell, 0, cell, 2 * h));
    EXPECT_EQ(capitalA->mOffsetX, -(cell / 4));
    EXPECT_EQ(capitalA->mOffsetY, -(h / 2));
    EXPECT_EQ(capitalA->mWidth, font.CharWidth(L'A'));
    EXPECT_EQ(layer.FindCharData(0x0416)->mImageRect, Kit::Rect(450 * a + 0x16 * cell, 0, cell, 2 * h));
    EXPECT_EQ(layer.FindCharData(10)->mWidth, 0);

    // The measured width is the drawn advance, whatever the characters.
    const std::wstring mixed = L"Hi, \u0416\u0141 \U0001F600\t!";
    int drawn = -1;
    font.mDrawFont->DrawStringEx(nullptr, 0, 0, mixed, Kit::Color(), Kit::Rect(), nullptr, &drawn);
    EXPECT_EQ(font.StringWidth(mixed), drawn);

    // Green where the two glyphs are, between the top of the line and the baseline's descent.
    bits = target.GetBits();
    int lit = 0, minX = 1000, maxX = -1;
    for (int py = 0; py < 60; ++py)
        for (int px = 0; px < 120; ++px) {
            const std::uint32_t p = bits[py * 120 + px];
            if (p == 0xFF000000u)
                continue;
            EXPECT_EQ(p & 0x00FF00FFu, 0u) << px << "," << py;  // only green is added
            ++lit;
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            EXPECT_GE(py, y - font.GetAscent());
            EXPECT_LT(py, y - font.GetAscent() + h);
        }
    EXPECT_GT(lit, 20);
    EXPECT_GE(minX, x);
    EXPECT_LT(maxX, x + 2 * a + 1);
    EXPECT_GT(maxX, x + a);  // the second W
}

}  // namespace
