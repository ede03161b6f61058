#include "kit/text/image_font.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/recording_image.h"
#include "kit/text/font_test_app.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::RecordingImage;

// A glyph sheet of 9 x 6 pixels: 'a' at columns 0-3, 'b' at 4-6, 'c' at 7-8, each glyph opaque
// white on its own rows (a: rows 0-5, b: rows 2-5, c: rows 4-5) and transparent elsewhere.
const char* const kFont = "SetDefaultPointSize 16;\n"
                          "Define NoColorCharList ('c');\n"
                          "Define Letters ('a' 'b' 'c');\n"
                          "CreateLayer Main;\n"
                          "LayerSetImage Main 'sheet.png';\n"
                          "LayerSetPointSize Main 16;\n"
                          "LayerSetAscent Main 6;\n"
                          "LayerSetAscentPadding Main 2;\n"
                          "LayerSetLineSpacingOffset Main 1;\n"
                          "LayerSetImageMap Main Letters ((0 0 4 6) (4 0 3 6) (7 0 2 6));\n"
                          "LayerSetCharWidths Main Letters (16 4 3);\n"
                          "LayerSetKerningPairs Main ('ab') (-2);\n"
                          "LayerSetSpacing Main 1;\n"
                          "CreateLayerFrom Shadow Main;\n"
                          "LayerSetOffset Shadow (1 1);\n"
                          "LayerSetBaseOrder Shadow -1;\n"
                          "LayerSetColorMult Shadow (0 0 0 0.5);\n"
                          "LayerRequireTags Shadow ('shadow');\n";

class ImageFontTest : public ::testing::Test {
protected:
    ImageFontTest()
    {
        auto sheet = app.AddImage(dir.file("sheet.png"), 9, 6, 0);
        std::uint32_t* bits = sheet->GetBits();
        const int top[] = {0, 0, 0, 0, 2, 2, 2, 4, 4};
        for (int x = 0; x < 9; ++x)
            for (int y = top[x]; y < 6; ++y)
                bits[y * 9 + x] = 0xFFFFFFFF;
        sheet->BitsChanged();
    }
    std::unique_ptr<Kit::ImageFont> Make(const std::string& extra = "")
    {
        test_support::write_file(dir.file("font.txt"), kFont + extra);
        return std::make_unique<Kit::ImageFont>(&app, dir.file("font.txt"));
    }

    test_support::TempDir dir;
    font_test::FontTestApp app;
};

TEST_F(ImageFontTest, MetricsAndWidthsFollowPointSizeAndScale)
{
    auto font = Make();
    ASSERT_TRUE(font->mFontData->mInitialized);
    EXPECT_EQ(font->GetPointSize(), 16);
    EXPECT_EQ(font->GetAscent(), 6);
    EXPECT_EQ(font->GetHeight(), 6);  // the default height from the image map
    EXPECT_EQ(font->GetAscentPadding(), 2);
    EXPECT_EQ(font->GetLineSpacing(), 7);
    // 'a' kerns 'b' by -2, the layer spaces by 1: between the two characters only.
    EXPECT_EQ(font->StringWidth(L"ab"), 16 + 4 - 1);
    EXPECT_EQ(font->StringWidth(L"ba"), 4 + 1 + 16);
    EXPECT_EQ(font->CharWidth(L'b'), 4);
    EXPECT_EQ(font->StringWidthA("ab"), 19);
    // A character without a block of its own measures as its low byte; beyond 16 bits too.
    EXPECT_EQ(font->CharWidth(static_cast<wchar_t>(0x0161)), 16);
    EXPECT_EQ(font->CharWidth(static_cast<wchar_t>(0x1F662)), 4);

    struct Case {
        int pointSize;
        double scale;
        int ab, ascent;
    } cases[] = {
        {12, 1.0, 12 + 3 + 0, 4},  // 16 * 12 / 16; the -1 between them truncates to 0
        {16, 2.0, 32 + 8 - 2, 12},
        {32, 0.5, 16 + 4 - 1, 6},
        {8, 1.0, 8 + 2 + 0, 3},
    };
    for (const Case& c : cases) {
        font->SetPointSize(c.pointSize);
        font->SetScale(c.scale);
        EXPECT_EQ(font->StringWidth(L"ab"), c.ab) << c.pointSize << " " << c.scale;
        EXPECT_EQ(font->GetAscent(), c.ascent) << c.pointSize << " " << c.scale;
    }

    // The scaled glyph image holds every glyph of the layer's blocks side by side.
    font->SetPointSize(8);
    font->SetScale(1.0);
    font->EnsurePrepared();
    const Kit::ActiveFontLayer& active = font->mActiveLayerList.front();
    EXPECT_TRUE(active.mOwnsImage);
    EXPECT_EQ(*active.FindRect(L'a'), Kit::Rect(0, 0, 2, 3));
    EXPECT_EQ(*active.FindRect(L'b'), Kit::Rect(2, 0, 1, 3));
    EXPECT_EQ(active.mScaledImage->GetWidth(), 2 + 1 + 1);
}

TEST_F(ImageFontTest, LayersAreChosenByPointRangeAndTags)
{
    auto font = Make("CreateLayer Big; LayerPointRange Big 20 -1; LayerSetCharWidths Big ('a') (40);\n"
                     "CreateLayer Small; LayerPointRange Small 0 10; LayerSetCharWidths Small ('a') (50);\n"
                     "LayerExcludeTags Small ('plain');\n");
    auto active = [&] {
        font->EnsurePrepared();
        return font->mActiveLayerList.size();
    };
    EXPECT_EQ(active(), 1u);
    EXPECT_FALSE(font->RemoveTag("shadow"));
    EXPECT_TRUE(font->AddTag("shadow"));
    EXPECT_FALSE(font->AddTag("SHADOW"));
    EXPECT_EQ(active(), 2u);
    EXPECT_EQ(font->mTagVector, (std::vector<std::wstring>{L"SHADOW"}));
    font->SetPointSize(20);  // at or above the minimum, without maximum
    EXPECT_EQ(active(), 3u);
    EXPECT_EQ(font->CharWidth(L'a'), 40);  // the widest layer's advance
    font->SetPointSize(10);
    EXPECT_EQ(active(), 3u);
    EXPECT_TRUE(font->AddTag("Plain"));
    EXPECT_EQ(active(), 2u);
    EXPECT_TRUE(font->RemoveTag("Shadow"));
    EXPECT_EQ(active(), 1u);
    EXPECT_FALSE(font->HasTag("shadow"));
    EXPECT_TRUE(font->HasTag("plain"));
}

TEST_F(ImageFontTest, DefinesReadBackAsText)
{
    auto font = Make();
    EXPECT_EQ(font->GetDefine("letters"), L"(a, b, c)");
    EXPECT_EQ(font->GetDefine("nothing"), L"");
}

TEST_F(ImageFontTest, AFontThatFailedToLoadMeasuresAndDrawsNothing)
{
    auto font = Make("Broken;\n");
    EXPECT_FALSE(font->mFontData->mInitialized);
    EXPECT_TRUE(font->mActiveLayerList.empty());
    EXPECT_EQ(font->StringWidth(L"ab"), 0);
    EXPECT_EQ(font->GetAscent(), 0);
    RecordingImage target(200, 100);
    Kit::Graphics g(&target);
    std::list<Kit::Rect> rects{Kit::Rect()};
    int width = -1;
    font->DrawStringEx(&g, 0, 10, L"ab", Kit::Color(), g.mClipRect, &rects, &width);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, ReloadReadsTheFileAgainKeepingTagsAndScale)
{
    auto font = Make();
    font->AddTag("shadow");
    font->SetScale(2.0);
    font->EnsurePrepared();
    const int before = font->GetMemorySize();
    test_support::write_file(dir.file("font.txt"), std::string(kFont) + "LayerSetCharWidths Main ('b') (10);\n");
    font->Reload();
    EXPECT_EQ(font->StringWidth(L"b"), 20);
    EXPECT_TRUE(font->HasTag("shadow"));
    EXPECT_EQ(font->mActiveLayerList.size(), 2u);
    EXPECT_EQ(font->GetMemorySize(), before);
    EXPECT_EQ(before, 80 + 456 + 1 + static_cast<int>(dir.file("font.txt").size()) + 2 * 1172);
}

TEST_F(ImageFontTest, CopiesShareTheDataUntilTheLastGoes)
{
    auto font = Make();
    Kit::FontData* data = font->mFontData;
    std::unique_ptr<Kit::Font> copy(font->Duplicate());
    EXPECT_EQ(data->mRefCount, 2);
    font.reset();
    EXPECT_EQ(data->mRefCount, 1);
    EXPECT_EQ(copy->StringWidth(L"ab"), 19);
    EXPECT_EQ(copy->GetAscent(), 6);
}

TEST_F(ImageFontTest, LayersDrawInOrderWithTheirColours)
{
    auto font = Make();
    font->AddTag("shadow");
    RecordingImage target(200, 100);
    Kit::Graphics g(&target);
    g.SetDrawMode(0);
    g.SetColorizeImages(false);
    g.SetColor(Kit::Color(9, 9, 9, 9));
    std::list<Kit::Rect> rects;
    int width = 0;
    // The clip argument does not clip; the context does.
    font->DrawStringEx(&g, 10, 20, L"ab", Kit::Color(200, 100, 50, 255), Kit::Rect(0, 0, 1, 1), &rects, &width);
    EXPECT_EQ(width, 19);
    ASSERT_EQ(target.calls.size(), 4u);
    const Kit::Image* sheet = app.images[dir.file("sheet.png")].get();
    struct Expected {
        int x, y;
        Kit::Rect src;
        Kit::Color color;
    } expected[] = {
        // The shadow layer (base order -1) under the whole string, then the main layer.
        {11, 15, Kit::Rect(0, 0, 4, 6), Kit::Color(0, 0, 0, 127)},
        {26, 15, Kit::Rect(4, 0, 3, 6), Kit::Color(0, 0, 0, 127)},
        {10, 14, Kit::Rect(0, 0, 4, 6), Kit::Color(200, 100, 50, 255)},
        {25, 14, Kit::Rect(4, 0, 3, 6), Kit::Color(200, 100, 50, 255)},
    };
    for (size_t i = 0; i < 4; ++i) {
        const kit_test::DrawCall& call = target.calls[i];
        EXPECT_EQ(call.op, "Blt");
        EXPECT_EQ(call.src, sheet);
        EXPECT_EQ(call.x, expected[i].x) << i;
        EXPECT_EQ(call.y, expected[i].y) << i;
        EXPECT_EQ(call.srcRect, expected[i].src) << i;
        EXPECT_EQ(call.color, expected[i].color) << i;
        EXPECT_EQ(call.mode, 0);
    }
    // One drawn rectangle per glyph, in the order they were made.
    EXPECT_EQ(rects, (std::list<Kit::Rect>{Kit::Rect(10, 14, 4, 6), Kit::Rect(11, 15, 4, 6), Kit::Rect(25, 14, 3, 6),
                                           Kit::Rect(26, 15, 3, 6)}));
    // The context's colour and colorize flag are back as they were.
    EXPECT_EQ(g.GetColor(), Kit::Color(9, 9, 9, 9));
    EXPECT_FALSE(g.GetColorizeImages());

    // Narrow text draws the same glyphs.
    std::list<Kit::Rect> narrowRects;
    font->DrawStringExA(&g, 10, 20, "ab", Kit::Color(200, 100, 50, 255), g.mClipRect, &narrowRects, &width);
    EXPECT_EQ(narrowRects, rects);
    EXPECT_EQ(width, 19);
}

TEST_F(ImageFontTest, CharacterOrdersAndDrawModes)
{
    auto font = Make("LayerSetCharOrders Main ('a' 'c') (500 -500);\nLayerSetDrawMode Main 1;\n");
    RecordingImage target(200, 100);
    Kit::Graphics g(&target);
    g.SetDrawMode(0);
    font->DrawString(&g, 0, 10, L"abca", Kit::Color(), g.mClipRect);
    std::vector<int> xs;
    for (const auto& call : target.calls) {
        xs.push_back(static_cast<int>(call.x));
        EXPECT_EQ(call.mode, 1);  // the layer's mode for its glyphs only
    }
    // c (bucket 0) first, then b (128), then both a (255) in string order.
    EXPECT_EQ(xs, (std::vector<int>{20, 15, 0, 24}));
    EXPECT_EQ(g.GetDrawMode(), 0);
}

TEST_F(ImageFontTest, ColourMultiplyAddAndTheNoColourList)
{
    struct Case {
        const char* layerColors;
        wchar_t c;
        Kit::Color in, out;
    } cases[] = {
        {"LayerSetColorAdd Main (0.3922 0 0 0);", L'a', Kit::Color(200, 200, 200, 255), Kit::Color(255, 200, 200, 255)},
        {"LayerSetColorMult Main (0.5 1 1 1);", L'b', Kit::Color(200, 10, 20, 30), Kit::Color(99, 10, 20, 30)},
        {"", L'c', Kit::Color(255, 0, 0, 128), Kit::Color(255, 255, 255, 128)},
        {"LayerSetColorMult Main (1 1 1 0.5);", L'c', Kit::Color(255, 0, 0, 255), Kit::Color(255, 255, 255, 127)},
        // A negative add stops at 0 and leaves the other channels alone.
        {"LayerSetColorAdd Main (-1 0 0 -0.5);", L'a', Kit::Color(100, 150, 200, 255), Kit::Color(0, 150, 200, 128)},
        // Transforms far beyond 1 saturate instead of wrapping.
        {"LayerSetColorMult Main (100000000 1 1 1); LayerSetColorAdd Main (0 0 99999999 0);", L'a',
         Kit::Color(200, 200, 200, 255), Kit::Color(255, 200, 255, 255)},
    };
    for (const Case& c : cases) {
        auto font = Make(c.layerColors);
        RecordingImage target(200, 100);
        Kit::Graphics g(&target);
        font->DrawString(&g, 0, 10, std::wstring(1, c.c), c.in, g.mClipRect);
        ASSERT_EQ(target.calls.size(), 1u) << c.layerColors;
        EXPECT_EQ(target.calls[0].color, c.out) << c.layerColors;
    }
}

TEST_F(ImageFontTest, ALongStringStopsAtTheGlyphPool)
{
    auto font = Make();
    RecordingImage target(200, 100);
    Kit::Graphics g(&target);
    std::list<Kit::Rect> rects;
    int width = 0;
    font->DrawStringEx(&g, 0, 10, std::wstring(5000, L'b'), Kit::Color(), g.mClipRect, &rects, &width);
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(width, 4096 * (4 + 1));
    // The next string starts from an empty pool.
    font->DrawStringEx(&g, 0, 10, L"", Kit::Color(), g.mClipRect, &rects, &width);
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, TextDrawnOntoAMemoryImage)
{
    auto font = Make();
    font->AddTag("shadow");
    Kit::MemoryImage target(nullptr);
    target.Create(16, 10);
    std::uint32_t* bits = target.GetBits();
    std::fill(bits, bits + 160, 0xFF000080u);
    target.BitsChanged();
    {
        Kit::Graphics g(&target);
        g.Translate(1, 0);
        g.SetColor(Kit::Color(255, 0, 0));
        g.SetFont(Kit::FontPtr(font.release()));
        g.DrawString(L"bc", 1, 8);
    }
    // b at x 2, c at 2 + 4 + 1 = 7 (no kerning of "bc"), baseline at row 8, ascent 6: b red
    // (R) over its half-transparent black shadow (s); c, on the no-colour list, white (W) over
    // a half-transparent white shadow (g). Channels are weighed out of 256.
    const char* const expected[] = {
        "................",  //
        "................",  //
        "................",  //
        "................",  //
        "..RRR...........",  //
        "..RRRs..........",  //
        "..RRRs.WW.......",  //
        "..RRRs.WWg......",  //
        "...sss..gg......",  //
        "................",
    };
    bits = target.GetBits();
    for (int y = 0; y < 10; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t p = bits[y * 16 + x];
            row += p == 0xFF000080u   ? '.'
                   : p == 0xFFFD0000u ? 'R'
                   : p == 0xFFFEFEFEu ? 'W'
                   : p == 0xFF000040u ? 's'
                   : p == 0xFF7E7EBEu ? 'g'
                                      : '?';
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

}  // namespace

namespace {

TEST_F(ImageFontTest, ScaledGlyphsAreStretchedIntoTheirOwnStrip)
{
    auto font = Make();
    font->SetPointSize(8);  // the layer is drawn at half its size
    Kit::MemoryImage target(nullptr);
    target.Create(8, 8);
    std::uint32_t* bits = target.GetBits();
    std::fill(bits, bits + 64, 0xFF000000u);
    target.BitsChanged();
    {
        Kit::Graphics g(&target);
        g.SetColor(Kit::Color(255, 0, 0));
        font->DrawString(&g, 2, 5, L"a", g.GetColor(), g.mClipRect);
    }
    // 'a' (4 x 6, opaque) becomes 2 x 3, its top at 5 - 6 / 2. The stretch into the strip and
    // the draw each weigh the channels out of 256.
    bits = target.GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 2 && y < 5;
            EXPECT_EQ(bits[y * 8 + x], inside ? 0xFFFC0000u : 0xFF000000u) << x << "," << y;
        }
}

}  // namespace
