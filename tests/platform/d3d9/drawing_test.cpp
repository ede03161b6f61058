// Pixels drawn through the OpenGL-backed device and read back: Direct3D's rasterisation rules.
#include "platform/d3d9/gl_device_fixture.h"

#include <array>
#include <cstring>
#include <ostream>

namespace d3d9_test {
namespace {

// Channels of two 0xAARRGGBB pixels differ by at most `tolerance` (blending rounds either way).
::testing::AssertionResult near_pixel(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // Walks the four channels from blue at shift 0 up to alpha at 24. With tolerance 1, 0xFF3F00C0
    // passes against 0xFF4000BF, since no channel is off by more than one.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " vs 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

using Drawing = GlDevice;

TEST_F(Drawing, ClearFillsTheBackBufferAndOnlyTheGivenRectangles)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    // D3DRECT holds x1, y1, x2, y2 with the right and bottom edges left out, so this covers pixels
    // 100..109 by 50..59. The checks below probe one pixel past each edge.
    const D3DRECT rect{100, 50, 110, 60};
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
    const auto pixels = read_back();
    // read_back also sets width_read, which at() indexes with; 800 by 600 gives 480000 words.
    ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight));
    EXPECT_EQ(at(pixels, 0, 0), 0xFF123456u);
    EXPECT_EQ(at(pixels, 799, 599), 0xFF123456u);
    EXPECT_EQ(at(pixels, 100, 50), kGreen);
    EXPECT_EQ(at(pixels, 109, 59), kGreen);
    EXPECT_EQ(at(pixels, 110, 59), 0xFF123456u);
    EXPECT_EQ(at(pixels, 109, 60), 0xFF123456u);
    EXPECT_EQ(at(pixels, 99, 50), 0xFF123456u);
}

TEST_F(Drawing, QuadAtHalfPixelCornersCoversExactlyItsPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    // SELECTARG2 takes the second argument, by default the current colour, which at stage 0 is the
    // vertex's diffuse, so no texture is needed.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // Direct3D 9 puts pixel centres on whole coordinates, so edges at 9.5 and 39.5 cover columns
    // 10..39 and rows 20..59. The loop also checks a five-pixel margin around them.
    draw_quad(9.5f, 19.5f, 39.5f, 59.5f, kRed);
    const auto pixels = read_back();
    for (int y = 15; y < 65; ++y)
        for (int x = 5; x < 45; ++x) {
            const bool inside = x >= 10 && x <= 39 && y >= 20 && y <= 59;
            ASSERT_EQ(at(pixels, x, y), inside ? kRed : kBlue) << "at " << x << "," << y;
        }
}

TEST_F(Drawing, PointFilteredTextureIsReproducedTexelForTexel)
{
    std::array<std::uint32_t, 16> texels;
    // Each texel gets its own colour; the product stays under 0x1000000 for i up to 15, so it
    // never reaches the alpha byte.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0F1D3B);
    IDirect3DTexture9* texture = make_texture(4, 4, D3DFMT_A8R8G8B8, texels.data(), 4);
    device->SetTexture(0, texture);
    // MODULATE with a white diffuse leaves each texel unchanged.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // 1:1 at (100,200) and magnified 3x at (300,300).
    draw_quad(99.5f, 199.5f, 103.5f, 203.5f, 0xFFFFFFFF);
    // 299.5..311.5 covers 12 pixels, three per texel across four texels, so point filtering must
    // repeat each texel over a 3 by 3 block.
    draw_quad(299.5f, 299.5f, 311.5f, 311.5f, 0xFFFFFFFF);
    const auto pixels = read_back();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(pixels, 100 + x, 200 + y), texels[static_cast<std::size_t>(y * 4 + x)]);
            // k % 3 and k / 3 walk the block's columns and rows; k = 5 is column 2, row 1.
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(at(pixels, 300 + 3 * x + k % 3, 300 + 3 * y + k / 3),
                          texels[static_cast<std::size_t>(y * 4 + x)]);
        }
    device->SetTexture(0, nullptr);
    texture->Release();
}

struct QuantisedCase {
    const char* name;
    D3DFORMAT format;
    std::uint16_t texel;
    std::uint32_t expected;  // the texel widened to 8 bits per channel (v * 255 / max, rounded)
};

// How test listings and failures show a case: its fields, not the bytes of its pointer.
void PrintTo(const QuantisedCase& c, std::ostream* out)
{
    *out << c.name << ", format " << c.format << ", texel 0x" << std::hex << c.texel << ", expected 0x" << c.expected
         << std::dec;
}

class Quantised : public GlDevice, public ::testing::WithParamInterface<QuantisedCase> {};

TEST_P(Quantised, SixteenBitTexelsKeepTheirBitDepth)
{
    const QuantisedCase& c = GetParam();
    const std::uint16_t texels[4] = {c.texel, c.texel, c.texel, c.texel};
    // A 2 by 2 texture of one repeated texel, two bytes per pixel, so the pixel read back cannot
    // depend on filtering.
    IDirect3DTexture9* texture = make_texture(2, 2, c.format, texels, 2);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // An A8R8G8B8 target keeps the texel's alpha for the read-back.
    IDirect3DTexture9* target = nullptr;
    // An 8 by 8 render target takes the back buffer's place; render targets live in
    // D3DPOOL_DEFAULT.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* back = nullptr;
    // The back buffer is kept so it can be put back as target 0 afterwards, since read_back reads
    // whichever surface is target 0.
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Edges at -0.5 and 7.5 cover all 64 pixels of the target.
    draw_quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
    // This reads the 8 by 8 target, so width_read becomes 8 and at(pixels, 3, 3) indexes word 27.
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 3, 3), c.expected) << c.name;
    device->SetRenderTarget(0, back);
    back->Release();
    surface->Release();
    device->SetTexture(0, nullptr);
    target->Release();
    texture->Release();
}

// Worked widenings: green 21 of 63 gives 21 * 255 / 63 = 85 (0x55), and blue 10 of 31 gives 82.3,
// rounded to 82 (0x52). In A1R5G5B5, red 16 gives 131.6, rounded to 132 (0x84), and the set top
// bit gives alpha 0xFF. In X1R5G5B5, red 1 gives 8.2, rounded to 8, and alpha reads 0xFF though
// the top bit is clear.
INSTANTIATE_TEST_SUITE_P(
    Formats, Quantised,
    ::testing::Values(
        // R5G6B5: red 31, green 0x15 (21 of 63), blue 10 of 31
        QuantisedCase{"R5G6B5", D3DFMT_R5G6B5, std::uint16_t((31 << 11) | (21 << 5) | 10), 0xFFFF5552},
        QuantisedCase{"R5G6B5 low", D3DFMT_R5G6B5, std::uint16_t((1 << 11) | (1 << 5) | 1), 0xFF080408},
        // A4R4G4B4: alpha 8, red 15, green 3, blue 9 -> each nibble times 17
        QuantisedCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 0x8F39, 0x88FF3399},
        QuantisedCase{"A1R5G5B5", D3DFMT_A1R5G5B5, std::uint16_t(0x8000 | (16 << 10) | (31 << 5) | 2), 0xFF84FF10},
        QuantisedCase{"X1R5G5B5 alpha bit ignored", D3DFMT_X1R5G5B5, std::uint16_t(1 << 10), 0xFF080000}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "R5G6B5 low" becomes
        // R5G6B5_low. The unsigned char cast keeps std::isalnum defined for bytes above 127.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(Drawing, AlphaBlendingMixesSourceOverDestination)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // The first quad blends by source alpha: result = src * a + dst * (1 - a).
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    draw_quad(9.5f, 9.5f, 19.5f, 19.5f, 0x40FF0000);  // red at alpha 64 over blue
    // The second quad adds source and destination unweighted: green 0x00FF00 plus blue 0x0000FF
    // gives 0x00FFFF.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    draw_quad(29.5f, 9.5f, 39.5f, 19.5f, 0xFF00FF00);  // additive green over blue
    const auto pixels = read_back();
    // 255 * 64/255 = 64 red; 255 * 191/255 = 191 blue; the X8R8G8B8 target reads alpha 255.
    EXPECT_TRUE(near_pixel(at(pixels, 15, 15), 0xFF4000BF, 1));
    EXPECT_EQ(at(pixels, 35, 15), 0xFF00FFFFu);
    // Nothing is drawn between the two quads, so the clear colour stays.
    EXPECT_EQ(at(pixels, 25, 15), kBlue);
}

TEST_F(Drawing, AlphaTestComparesTheEightBitAlphaWithTheReference)
{
    // Texels with alpha 127, 128, 129 and 255 side by side.
    const std::uint32_t texels[4] = {0x7FFF0000, 0x80FF0000, 0x81FF0000, 0xFFFF0000};
    // Four texels over four pixels of row 0, since the quad below spans x -0.5..3.5 and y
    // -0.5..0.5.
    IDirect3DTexture9* texture = make_texture(4, 1, D3DFMT_A8R8G8B8, texels, 4);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Against reference 128, alpha 127 passes only LESS and LESSEQUAL. 128 passes the three
    // functions that admit equality. 129 and 255 pass only the GREATER ones.
    device->SetRenderState(D3DRS_ALPHAREF, 128);
    const struct {
        D3DCMPFUNC func;
        bool passes[4];
    } cases[] = {{D3DCMP_GREATER, {false, false, true, true}},
                 {D3DCMP_GREATEREQUAL, {false, true, true, true}},
                 {D3DCMP_LESS, {true, false, false, false}},
                 {D3DCMP_LESSEQUAL, {true, true, false, false}},
                 {D3DCMP_EQUAL, {false, true, false, false}}};
    for (const auto& c : cases) {
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        // Each function starts from a fresh clear, so a pixel written under an earlier function
        // cannot stand in for one that fails now.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
        draw_quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF);
        const auto pixels = read_back();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(pixels, x, 0), c.passes[x] ? kRed : kBlue) << "func " << c.func << " texel " << x;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Drawing, CullingFollowsScreenWindingAndTheScissorRectangleClips)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // The fixture turned culling off. D3DCULL_CCW drops triangles whose vertices run
    // counter-clockwise on screen.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Clockwise on screen (y down): kept under the default counter-clockwise culling.
    const TlVertex clockwise[3] = {{10, 10, 0, 1, kRed, 0, 0}, {50, 10, 0, 1, kRed, 0, 0}, {10, 50, 0, 1, kRed, 0, 0}};
    // From (110,10) down to (110,50) and then up to (150,10) runs counter-clockwise with y down,
    // so this triangle is culled and (115,15) inside it stays blue.
    const TlVertex counter[3] = {{110, 10, 0, 1, kRed, 0, 0}, {110, 50, 0, 1, kRed, 0, 0}, {150, 10, 0, 1, kRed, 0, 0}};
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(TlVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(TlVertex));
    device->EndScene();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // RECT leaves out its right and bottom edges, so only columns 200..209 and rows 100..104 of
    // the much larger green quad survive.
    const RECT scissor{200, 100, 210, 105};
    device->SetScissorRect(&scissor);
    draw_quad(150.0f, 50.0f, 300.0f, 200.0f, kGreen);
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 15, 15), kRed);
    EXPECT_EQ(at(pixels, 115, 15), kBlue);
    EXPECT_EQ(at(pixels, 200, 100), kGreen);
    EXPECT_EQ(at(pixels, 209, 104), kGreen);
    EXPECT_EQ(at(pixels, 210, 104), kBlue);
    EXPECT_EQ(at(pixels, 209, 105), kBlue);
    EXPECT_EQ(at(pixels, 199, 100), kBlue);
}

TEST_F(Drawing, TransformedVerticesFollowWorldViewProjectionAndViewport)
{
    // An orthographic projection of the 800x600 target, Direct3D style: x right, y up.
    D3DMATRIX proj{};
    // x maps 0..800 onto -1..1 as x * 2/800 - 1. The viewport maps it back, so 19.5 becomes
    // -0.95125 and then 19.5 again.
    proj._11 = 2.0f / kWidth;
    proj._22 = 2.0f / kHeight;
    proj._33 = 1.0f;
    proj._41 = -1.0f;
    // After the world's y flip, y maps to 1 - y * 2/600, so y 0 lands at the top of the target.
    proj._42 = 1.0f;
    proj._44 = 1.0f;
    D3DMATRIX flip{};  // world: y down, so (x, y) are target pixels
    flip._11 = 1.0f;
    flip._22 = -1.0f;
    flip._33 = 1.0f;
    flip._44 = 1.0f;
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_WORLD, &flip);
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    // Corners at half pixels cover x 20..29, y 40..49 under Direct3D's pixel centres.
    const V quad[4] = {
        {19.5f, 39.5f, 0.5f, kRed}, {29.5f, 39.5f, 0.5f, kRed}, {19.5f, 49.5f, 0.5f, kRed}, {29.5f, 49.5f, 0.5f, kRed}};
    // Positions are untransformed now, so they pass through world, view and projection instead of
    // the fixture's pre-transformed format.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
    device->EndScene();
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 20, 40), kRed);
    EXPECT_EQ(at(pixels, 29, 49), kRed);
    EXPECT_EQ(at(pixels, 19, 40), kBlue);
    EXPECT_EQ(at(pixels, 30, 49), kBlue);
    EXPECT_EQ(at(pixels, 20, 39), kBlue);
    EXPECT_EQ(at(pixels, 20, 50), kBlue);
}

TEST_F(Drawing, TableFogTakesTheDepthEvenWhenRangeFogIsOn)
{
    // A perspective projection (w = eye z) and a quad facing the eye at depth 5: table fog
    // weighs every pixel by that depth alone; range fog belongs to vertex fog only.
    D3DMATRIX proj{};
    proj._11 = 1.0f;
    proj._22 = 1.0f;
    // With _34 = 1 the clip w equals the eye z (5 here). _33 and _43 map eye z 1..100 onto depth
    // 0..1 as (z - 1) * 100/99 / z.
    proj._33 = 100.0f / 99.0f;
    proj._34 = 1.0f;
    proj._43 = -100.0f / 99.0f;
    device->SetTransform(D3DTS_PROJECTION, &proj);
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    const V quad[4] = {{-4.0f, 4.0f, 5.0f, 0xFFFFFFFF},
                       {4.0f, 4.0f, 5.0f, 0xFFFFFFFF},
                       {-4.0f, -4.0f, 5.0f, 0xFFFFFFFF},
                       {4.0f, -4.0f, 5.0f, 0xFFFFFFFF}};
    const float start = 0.0f, end = 10.0f;
    DWORD start_bits, end_bits;
    // Render states are DWORDs, so the float fog start and end go in as their bit patterns; memcpy
    // copies them without breaking aliasing rules.
    std::memcpy(&start_bits, &start, 4);
    std::memcpy(&end_bits, &end, 4);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Range fog and a linear vertex fog mode are set as well, so the result shows that table fog
    // wins: the factor must come from depth 5, not from the distance to the eye.
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGSTART, start_bits);
    device->SetRenderState(D3DRS_FOGEND, end_bits);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
    device->EndScene();
    const auto pixels = read_back();
    // Half fog everywhere: depth 5 of 10, at the centre and near a corner alike.
    EXPECT_TRUE(near_pixel(at(pixels, 400, 300), 0xFF808080u, 3));
    // At (700,60) the eye position is about (3.75, 4, 5), about 7.4 from the eye; range fog would
    // darken this pixel well below the centre's value.
    EXPECT_TRUE(near_pixel(at(pixels, 700, 60), 0xFF808080u, 3));
}

TEST_F(Drawing, PalettedTextureReadsTheCurrentPaletteWithFlagsAsAlpha)
{
    PALETTEENTRY palette[256] = {};
    // PALETTEENTRY holds red, green, blue and then flags, which this device reads as alpha.
    palette[1] = PALETTEENTRY{0x10, 0x20, 0x30, 0xFF};
    palette[2] = PALETTEENTRY{0xFF, 0x00, 0x80, 0xFF};
    // The entries go into palette 3, which the texture reads only once SetCurrentTexturePalette
    // selects it.
    ASSERT_EQ(device->SetPaletteEntries(3, palette), D3D_OK);
    const std::uint8_t texels[2] = {1, 2};
    IDirect3DTexture9* texture = make_texture(2, 1, D3DFMT_P8, texels, 1);
    ASSERT_EQ(device->SetCurrentTexturePalette(3), D3D_OK);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Covers columns 0 and 1 of row 0, one texel each, while entry 1 is still 0x10, 0x20, 0x30.
    draw_quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
    // A palette change reaches the texture on its next use.
    palette[1] = PALETTEENTRY{0x00, 0xFF, 0x00, 0xFF};
    device->SetPaletteEntries(3, palette);
    // Row 1 samples the same texture after entry 1 has changed to green.
    draw_quad(-0.5f, 0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 0, 0), 0xFF102030u);
    EXPECT_EQ(at(pixels, 1, 0), 0xFFFF0080u);
    EXPECT_EQ(at(pixels, 0, 1), kGreen);
    // Palette 99 was never filled, so making it current is refused.
    EXPECT_EQ(device->SetCurrentTexturePalette(99), D3DERR_INVALIDCALL);
    device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
}  // namespace d3d9_test
