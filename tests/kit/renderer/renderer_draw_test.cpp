// Draws through Kit::Graphics onto the renderer's screen image, read back from the device.
#include "kit/renderer/renderer_fixture.h"

#include <cmath>
#include <random>

namespace renderer_test {
namespace {

// Where nothing was drawn the screen reads back as this; at() gives each pixel as 0xRRGGBB without
// alpha, which is why expected colours elsewhere are masked with 0xFFFFFF.
constexpr std::uint32_t kBackground = 0x000000;

TEST_F(RendererTest, OpaqueFillRectColoursExactlyItsPixels)
{
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(255, 0, 0));
        g.FillRect(10, 20, 30, 40);
    }
    read();
    // The scan reaches five pixels past each edge, so a fill of 30 x 40 at (10, 20) must cover x
    // 10..39 and y 20..59 and nothing at x 40 or y 60.
    for (int y = 15; y < 65; ++y)
        for (int x = 5; x < 45; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
            ASSERT_EQ(at(x, y), inside ? 0xFF0000u : kBackground) << x << "," << y;
        }
}

TEST_F(RendererTest, PointFilteredBltReproducesAnArgbImage)
{
    // Odd sizes, so that pieces are wider than the image on devices that round them up.
    std::mt19937 random(7);
    std::vector<std::uint32_t> bits(37 * 23);
    for (auto& p : bits)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    Kit::MemoryImage* picture = image(37, 23, bits, Kit::TextureFlagNo565);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 5, 7);
    }
    // An exact per-pixel match needs the texture kept at 32 bits per pixel.
    EXPECT_EQ(picture->mTextureData->mPixelFormat, Kit::PixelFormat_A8R8G8B8);
    read();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(at(5 + x, 7 + y), bits[static_cast<std::size_t>(y) * 37 + x] & 0xFFFFFFu) << x << "," << y;
    // One pixel left of the image and one right of it: 5 + 37 = 42.
    EXPECT_EQ(at(4, 7), kBackground);
    EXPECT_EQ(at(42, 7), kBackground);
}

TEST_F(RendererTest, AnImageMadeWithoutTheApplicationIsForgottenWhenItGoes)
{
    // Made with a null application; drawing it still registers it in the renderer's mImageSet, as
    // asserted below.
    auto picture = std::make_unique<Kit::MemoryImage>(nullptr);
    const std::vector<std::uint32_t> bits(16, 0xFF336699u);
    picture->SetBits(bits.data(), 4, 4);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture.get(), 5, 7);
    }
    const Kit::MemoryImage* gone = picture.get();
    ASSERT_NE(picture->mTextureData, nullptr);
    ASSERT_EQ(renderer->mImageSet.count(picture.get()), 1u);
    // Destroying the image must remove its entry, checked through a saved pointer that is only
    // compared, not dereferenced.
    picture.reset();
    EXPECT_EQ(renderer->mImageSet.count(const_cast<Kit::MemoryImage*>(gone)), 0u);
    renderer->FreeVideoMemory();  // would delete through the destroyed image otherwise
}

TEST_F(RendererTest, BlitsAcrossPiecesMeetExactly)
{
    std::mt19937 random(5);
    std::vector<std::uint32_t> bits(100 * 70);
    for (auto& p : bits)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    // 100 x 70 with TextureFlag64Pieces, asserted below to give two columns and two rows of
    // pieces, so each draw crosses a piece border.
    Kit::MemoryImage* picture = image(100, 70, bits, Kit::TextureFlag64Pieces | Kit::TextureFlagNo565);
    const Kit::Rect part(50, 40, 40, 25);  // crosses both piece borders
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 5, 5);
        // The part lands at x 110..149, y 5..29; the checks at (150, 10) and (120, 30) sit just
        // past its right and bottom edges.
        g.DrawImage(picture, 110, 5, part);
        g.SetFastStretch(true);  // one to one through the transformed path
        g.DrawImage(picture, Kit::Rect(5, 78, 100, 70), Kit::Rect(0, 0, 100, 70));
    }
    ASSERT_EQ(picture->mTextureData->mColumns, 2);
    ASSERT_EQ(picture->mTextureData->mRows, 2);
    read();
    auto source = [&](int x, int y) { return bits[static_cast<std::size_t>(y) * 100 + x] & 0xFFFFFFu; };
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(at(5 + x, 5 + y), source(x, y)) << "blit " << x << "," << y;
            ASSERT_EQ(at(5 + x, 78 + y), source(x, y)) << "stretch " << x << "," << y;
        }
    for (int y = 0; y < part.mHeight; ++y)
        for (int x = 0; x < part.mWidth; ++x)
            ASSERT_EQ(at(110 + x, 5 + y), source(part.mX + x, part.mY + y)) << "part " << x << "," << y;
    EXPECT_EQ(at(150, 10), kBackground);
    EXPECT_EQ(at(120, 30), kBackground);
}

// A 4 x 4 image of sixteen distinct opaque colours.
std::vector<std::uint32_t> sixteen_colours()
{
    // Colour i has red i * 16, green 255 - i * 16 and blue 0x40; i = 3 gives 0xFF30CF40, and since
    // red rises by 16 each step no two colours match.
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < 16; ++i)
        bits.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 16) << 16 |
                       static_cast<std::uint32_t>(255 - i * 16) << 8 | 0x40u);
    return bits;
}

TEST_F(RendererTest, FastStretchRepeatsEachSourcePixel)
{
    const auto bits = sixteen_colours();
    Kit::MemoryImage* picture = image(4, 4, bits, Kit::TextureFlagNo565);
    {
        Kit::Graphics g(screen);
        g.SetFastStretch(true);
        // 4 x 4 stretched to 12 x 8: each source pixel fills a block 3 wide and 2 tall, so screen
        // offset (7, 5) shows source (7 / 3, 5 / 2) = (2, 2), index 10.
        g.DrawImage(picture, Kit::Rect(20, 30, 12, 8), Kit::Rect(0, 0, 4, 4));
    }
    read();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(at(20 + x, 30 + y), bits[static_cast<std::size_t>(y / 2) * 4 + x / 3] & 0xFFFFFFu)
                << x << "," << y;
    // One past the right edge (20 + 12) and one past the bottom edge (30 + 8).
    EXPECT_EQ(at(32, 30), kBackground);
    EXPECT_EQ(at(20, 38), kBackground);
}

TEST_F(RendererTest, MirroredBltReversesRows)
{
    const auto bits = sixteen_colours();
    Kit::MemoryImage* picture = image(4, 4, bits, Kit::TextureFlagNo565);
    // Cleared first so the check at the end shows whether the mirrored draw set it.
    picture->mDrawn = false;
    {
        Kit::Graphics g(screen);
        g.DrawImageMirror(picture, 50, 60, Kit::Rect(0, 0, 4, 4));
    }
    read();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(at(50 + x, 60 + y), bits[static_cast<std::size_t>(y) * 4 + 3 - x] & 0xFFFFFFu) << x << "," << y;
    EXPECT_FALSE(picture->mDrawn);  // a mirrored draw does not count as a read
}

TEST_F(RendererTest, RotatedBltTurnsQuadrantsAboutTheCentre)
{
    // 32 x 32 in four 16 x 16 quadrants: red, green / blue, white.
    std::vector<std::uint32_t> bits(32 * 32);
    const std::uint32_t quadrant[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bits[static_cast<std::size_t>(y) * 32 + x] = quadrant[(y / 16) * 2 + x / 16];
    Kit::MemoryImage* picture = image(32, 32, bits);
    {
        Kit::Graphics g(screen);
        // A quarter turn counter-clockwise on screen: the top-right quadrant moves to the top left.
        g.DrawImageRotatedF(picture, 40, 40, M_PI / 2, 16, 16);
    }
    read();
    EXPECT_EQ(at(48, 48), 0x00FF00u);  // top left: was top right
    EXPECT_EQ(at(48, 64), 0xFF0000u);  // bottom left: was top left
    EXPECT_EQ(at(64, 64), 0x0000FFu);  // bottom right: was bottom left
    EXPECT_EQ(at(64, 48), 0xFFFFFFu);  // top right: was bottom right
    EXPECT_EQ(at(38, 48), kBackground);
}

TEST_F(RendererTest, ColourisedAdditiveAndTranslucentBltsBlendAsTheirSettingsSay)
{
    struct Case {
        const char* name;
        std::uint32_t background, source;
        Kit::Color color;
        bool colorize;
        int mode;
        std::uint32_t expected;
    };
    // Worked sums: additive adds 0x60 to the background channels 0x20, 0x40 and 0x60, giving
    // 0x80A0C0, and 0xC0 + 0x80 passes 0xFF and clamps. Colour alpha 128 gives red 255 * 128 / 255
    // = 0x80 over blue 255 * 127 / 255 = 0x7F. Multiply gives 0x80 * 0x80 / 255, rounded to 0x40.
    const Case cases[] = {
        // The colour modulates the texture.
        {"colourised", 0x000000, 0xFFFFFFFFu, Kit::Color(128, 255, 0, 255), true, Kit::DRAWMODE_NORMAL, 0x80FF00},
        // Source times its alpha, added to the target.
        {"additive", 0x204060, 0xFF606060u, Kit::Color(255, 255, 255, 255), false, Kit::DRAWMODE_ADDITIVE, 0x80A0C0},
        {"additive saturates", 0xC0C0C0, 0xFF808080u, Kit::Color(255, 255, 255, 255), false, Kit::DRAWMODE_ADDITIVE,
         0xFFFFFF},
        // Alpha 0x80 of white over black: half.
        {"translucent", 0x000000, 0x80FFFFFFu, Kit::Color(255, 255, 255, 255), false, Kit::DRAWMODE_NORMAL, 0x808080},
        // Colour alpha halves an opaque source.
        {"colour alpha", 0x0000FF, 0xFFFF0000u, Kit::Color(255, 255, 255, 128), true, Kit::DRAWMODE_NORMAL, 0x80007F},
        // Multiply: target times source colour.
        {"multiply", 0x80FF40, 0xFF808080u, Kit::Color(255, 255, 255, 255), false, Kit::DRAWMODE_MULTIPLY, 0x408020},
    };
    // Each case gets its own 8 x 8 cell, 12 pixels apart along y 10..17, so one read serves all;
    // the second loop probes each cell's centre at (x + 4, 14).
    int x = 4;
    for (const Case& c : cases) {
        Kit::MemoryImage* picture = solid(8, 8, c.source, Kit::TextureFlagNo565);
        // A new context per case, so each case sets its colour, colourise flag and draw mode on a
        // fresh one.
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(static_cast<int>(0xFF000000u | c.background)));
        g.FillRect(x, 10, 8, 8);
        g.SetColor(c.color);
        g.SetColorizeImages(c.colorize);
        g.SetDrawMode(c.mode);
        g.DrawImage(picture, x, 10);
        x += 12;
    }
    read();
    x = 4;
    for (const Case& c : cases) {
        // A tolerance of 1 absorbs rounding in sums such as 255 * 128 / 255.
        EXPECT_TRUE(near_rgb(at(x + 4, 14), c.expected, 1)) << c.name;
        x += 12;
    }
}

TEST_F(RendererTest, ClippedBltDrawsOnlyInsideTheClip)
{
    Kit::MemoryImage* picture = solid(20, 20, 0xFF00FF00u);
    {
        Kit::Graphics g(screen);
        g.ClipRect(10, 10, 15, 12);
        // The clip covers x 10..24 and y 10..21. The 20 x 20 image spans 5..24, so the clip trims
        // its left and top and its right edge meets the clip's.
        g.DrawImageF(picture, 5.0f, 5.0f);  // cut by the clip: drawn as clipped quads
        g.DrawImage(picture, 60, 5);        // outside the clip: nothing
    }
    read();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 25 && y >= 10 && y < 22;
            ASSERT_EQ(at(x, y), inside ? 0x00FF00u : kBackground) << x << "," << y;
        }
    EXPECT_EQ(at(65, 10), kBackground);
}

TEST_F(RendererTest, PolygonsAndLinesReachTheScreen)
{
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(0, 0, 255));
        const Kit::Point square[4] = {{100, 100}, {120, 100}, {120, 110}, {100, 110}};
        // PolyFill is called on the screen image directly with its own colour; the square spans
        // 100..120 by 100..110, with (110, 105) inside and (125, 105) outside.
        screen->PolyFill(square, 4, nullptr, Kit::Color(0, 0, 255), 0, 0, 0);
        const Kit::Point two[2] = {{0, 0}, {50, 50}};
        screen->PolyFill(two, 2, nullptr, Kit::Color(255, 0, 0), 0, 0, 0);  // fewer than 3 points: nothing
        // A horizontal line at y 130 from x 10 to 60: (30, 130) is on it, (30, 132) two rows
        // below.
        screen->DrawLine(10, 130, 60, 130, Kit::Color(255, 255, 0), 0);
    }
    read();
    EXPECT_EQ(at(110, 105), 0x0000FFu);
    EXPECT_EQ(at(125, 105), kBackground);
    EXPECT_EQ(at(25, 25), kBackground);
    EXPECT_EQ(at(30, 130), 0xFFFF00u);
    EXPECT_EQ(at(30, 132), kBackground);
}

TEST_F(RendererTest, LinesAndPolygonsKeepTheirDrawMode)
{
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(0x20, 0x40, 0x60));
        // Worked: additive mode adds 0x60 to the background channels 0x20, 0x40 and 0x60, giving
        // 0x80A0C0 wherever the line and the polygon fall.
        g.FillRect(0, 0, 60, 20);
        screen->DrawLine(2, 5, 50, 5, Kit::Color(0x60, 0x60, 0x60), Kit::DRAWMODE_ADDITIVE);
        const Kit::Point square[4] = {{10, 10}, {20, 10}, {20, 15}, {10, 15}};
        screen->PolyFill(square, 4, nullptr, Kit::Color(0x60, 0x60, 0x60), Kit::DRAWMODE_ADDITIVE, 0, 0);
    }
    read();
    EXPECT_TRUE(near_rgb(at(20, 5), 0x80A0C0u, 1));
    EXPECT_TRUE(near_rgb(at(15, 12), 0x80A0C0u, 1));
    // Inside the filled area but off both the line (y 5) and the polygon (x 10..20), so the
    // background stays.
    EXPECT_EQ(at(30, 12), 0x204060u);
}

TEST_F(RendererTest, TexturedTrianglesMapTheImageAcrossPieces)
{
    std::mt19937 random(3);
    std::vector<std::uint32_t> bits(100 * 70);
    for (auto& p : bits)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    // Drawn once as a single texture and once with TextureFlag64Pieces, which must split it into
    // more than one column.
    for (int flags : {0, static_cast<int>(Kit::TextureFlag64Pieces)}) {
        SCOPED_TRACE(flags);
        Kit::MemoryImage* picture = image(100, 70, bits, flags | Kit::TextureFlagNo565);
        // Corners half a pixel up and left, so that pixel centres sample texel centres.
        const float x0 = 20 - 0.5f, y0 = 30 - 0.5f, x1 = x0 + 100, y1 = y0 + 70;
        auto v = [](float x, float y, float u, float vv) { return Kit::TriangleVertex{x, y, 0, 1, u, vv, 0, 0, 0}; };
        // u and v run 0..1 over 100 x 70 pixels, one texel per pixel, so with point sampling each
        // pixel must equal its texel.
        const Kit::TriangleVertex quad[6] = {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1),
                                             v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
        {
            Kit::Graphics g(screen);
            g.SetLinearBlend(false);
            g.DrawTrianglesTex(picture, quad, 2);
        }
        const Kit::TextureData& data = *picture->mTextureData;
        EXPECT_EQ(data.mColumns > 1, flags != 0);
        read();
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(at(20 + x, 30 + y), bits[static_cast<std::size_t>(y) * 100 + x] & 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(RendererTest, TrianglesIn3DAreTransformedByTheContextsMatricesAcrossPieces)
{
    std::mt19937 random(9);
    std::vector<std::uint32_t> bits(100 * 70);
    for (auto& p : bits)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    // Projection from window pixels (pixel centres on whole numbers) to clip space.
    velto::math::Matrix4 projection;
    projection.set_identity();
    // For the 200 x 150 screen, x = 0 maps to -1 - 1/200, half a pixel in clip units beyond the
    // left edge; y is flipped so that y = 0 is at the top.
    projection.m[0][0] = 2.0f / 200;
    projection.m[1][1] = -2.0f / 150;
    projection.m[3][0] = -1 - 1.0f / 200;
    projection.m[3][1] = 1 + 1.0f / 150;
    velto::math::Matrix4 world;  // moves the quad by (20, 30)
    world.set_identity();
    // Translation sits in the bottom row, so vertex (0, 0) goes to (20, 30) and the 100 x 70 quad
    // covers 20..119 by 30..99.
    world.m[3][0] = 20;
    world.m[3][1] = 30;
    for (int flags : {0, static_cast<int>(Kit::TextureFlag64Pieces)}) {
        SCOPED_TRACE(flags);
        Kit::MemoryImage* picture = image(100, 70, bits, flags | Kit::TextureFlagNo565);
        auto v = [](float x, float y, float u, float vv) { return Kit::TriangleVertex{x, y, 0, 1, u, vv, 0, 0, 0}; };
        const Kit::TriangleVertex quad[6] = {v(0, 0, 0, 0),   v(100, 0, 1, 0),  v(0, 70, 0, 1),
                                             v(100, 0, 1, 0), v(100, 70, 1, 1), v(0, 70, 0, 1)};
        velto::g::d3d::Device* d = renderer->GetDevice();
        {
            Kit::Graphics g(screen);
            g.SetLinearBlend(false);
            g.SetProjectionMatrix(projection);
            g.SetWorldMatrix(world);
            g.DrawTrianglesTex3D(picture, quad, 2);
            // The texture transform is only on for the draw.
            EXPECT_EQ(d->get_texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_DISABLE));
        }
        EXPECT_EQ(picture->mTextureData->mColumns > 1, flags != 0);
        read();
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(at(20 + x, 30 + y), bits[static_cast<std::size_t>(y) * 100 + x] & 0xFFFFFFu) << x << "," << y;
        // Just left of x 20 and just right of x 119.
        EXPECT_EQ(at(19, 50), kBackground);
        EXPECT_EQ(at(120, 50), kBackground);
    }
}

TEST_F(RendererTest, CoverageSpansReachTheScreenThroughASoftwareImage)
{
    // Three rows of ten pixels under a mask that leaves out column 25.
    std::vector<unsigned char> mask(10 * 3, 255);
    for (int row = 0; row < 3; ++row)
        mask[static_cast<std::size_t>(row) * 10 + 5] = 0;
    // Going by the checks below, each span is one row (10, 11, 12) starting at x 20 and ten pixels
    // long, and mask column 5 lands on screen column 25.
    const Kit::Span spans[3] = {{10, 20, 10}, {11, 20, 10}, {12, 20, 10}};
    {
        Kit::Graphics g(screen);
        screen->FillScanLinesWithCoverage(spans, 3, Kit::Color(255, 128, 0), Kit::DRAWMODE_NORMAL, mask.data(), 20, 10,
                                          10, 3);
    }
    read();
    // The software blend weighs out of 256: full coverage gives 254 of 255.
    EXPECT_TRUE(near_rgb(at(20, 10), 0xFF8000u, 1));
    EXPECT_TRUE(near_rgb(at(29, 12), 0xFF8000u, 1));
    EXPECT_EQ(at(25, 11), kBackground);
    EXPECT_EQ(at(30, 11), kBackground);
    // Row 13 lies past the third span.
    EXPECT_EQ(at(20, 13), kBackground);
}

TEST_F(RendererTest, TheSecondTextureMasksAlpha)
{
    Kit::MemoryImage* picture = solid(4, 4, 0xFF00FF00u);
    // An opaque texel, then a clear one. The second texture's coordinates equal the first's, so
    // the left half of the quad stays and the right half drops out.
    Kit::MemoryImage* mask = image(2, 1, {0xFFFFFFFFu, 0x00FFFFFFu});
    // Corners half a pixel up and left, so the quad covers pixels 20..39 by 20..29; (22, 25) falls
    // on the opaque texel and (37, 25) on the clear one.
    const float x0 = 20 - 0.5f, y0 = 20 - 0.5f, x1 = 40 - 0.5f, y1 = 30 - 0.5f;
    auto v = [](float x, float y, float u, float vv) { return Kit::TriangleVertex{x, y, 0, 1, u, vv, u, vv, 0}; };
    const Kit::TriangleVertex quad[6] = {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1),
                                         v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
    {
        Kit::Graphics g(screen);
        g.SetSecondTexture(mask);
        g.DrawTrianglesTex(picture, quad, 2);
        // While the mask is set, stage 1 holds the texture of the mask's first piece.
        EXPECT_EQ(renderer->GetDevice()->get_texture(1), mask->mTextureData->mPieces.at(0).mTexture);
        // Clearing the second texture and then drawing anything must unbind stage 1 and disable
        // its colour op, so later draws are no longer masked.
        g.SetSecondTexture(nullptr);
        g.FillRect(0, 0, 1, 1);
        EXPECT_EQ(renderer->GetDevice()->get_texture(1), nullptr);
        EXPECT_EQ(renderer->GetDevice()->get_texture_stage_state(1, D3DTSS_COLOROP),
                  static_cast<DWORD>(D3DTOP_DISABLE));
    }
    read();
    EXPECT_EQ(at(22, 25), 0x00FF00u);
    EXPECT_EQ(at(37, 25), kBackground);
}

TEST_F(RendererTest, GraphicsOnTheScreenImageIs3D)
{
    Kit::Graphics onScreen(screen);
    // The screen image gives a 3D context; a MemoryImage made with Create gives one that is not.
    EXPECT_TRUE(onScreen.mIs3D);
    Kit::MemoryImage software(app.get());
    software.Create(4, 4);
    Kit::Graphics onSoftware(&software);
    EXPECT_FALSE(onSoftware.mIs3D);
}

// A screen-sized translucent veil made in software (as the lessons make theirs) and drawn whole over
// a logical screen stretched to a bigger window: every frame it halves every pixel, corners too.
TEST_F(RendererTest, AScreenSizedTranslucentVeilDimsTheStretchedScreenEveryFrame)
{
    // A 1024 x 768 window over an 800 x 600 screen; the probes below are in window pixels, up to
    // (1020, 765) near the corner.
    ASSERT_NO_FATAL_FAILURE(open(1024, 768, 800, 600));
    images.push_back(std::make_unique<Kit::MemoryImage>(app.get()));
    Kit::MemoryImage* veil = images.back().get();
    veil->Create(800, 600);
    veil->Clear();
    {
        Kit::Graphics v(veil);
        // Black at alpha 128 over the whole veil: over white, 255 * (255 - 128) / 255 = 127 leaves
        // 0x7F7F7F.
        v.SetColor(Kit::Color(0, 0, 0, 128));
        v.FillRect(0, 0, 800, 600);
    }
    // The screen is refilled white each frame, so frame two must show the same half grey as frame
    // one.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        {
            Kit::Graphics g(screen);
            g.SetColor(Kit::Color(255, 255, 255));
            g.FillRect(0, 0, 800, 600);
            g.DrawImage(veil, 0, 0);
        }
        screen->Finish();
        read();
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{512, 384}, std::pair{1020, 765}, std::pair{10, 760}})
            EXPECT_TRUE(near_rgb(at(x, y), 0x7F7F7F, 3)) << x << "," << y;
        ASSERT_TRUE(renderer->Present(nullptr));
    }
}

}  // namespace
}  // namespace renderer_test
