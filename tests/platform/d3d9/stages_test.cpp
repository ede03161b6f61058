// Texture-stage operations, arguments, addressing and filtering of the OpenGL-backed device,
// read back from the headless renderer.
#include "platform/d3d9/gl_device_fixture.h"

#include <array>

namespace d3d9_test {
namespace {

// Shifts the packed colour down and keeps its low eight bits; for example, channel(0x80C06020, 8)
// is 0x60 = 96, and shift 24 gives the alpha.
int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

::testing::AssertionResult near_rgb(std::uint32_t actual, std::uint32_t expected)
{
    // Only blue, green and red (shifts 0, 8 and 16) are compared, each allowed to be off by one,
    // so GL's rounding of the fixed-function maths passes while any real difference fails; alpha
    // is never compared, and the failure message prints just the low 24 bits.
    for (int shift : {0, 8, 16})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > 1)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << (actual & 0xFFFFFF) << " vs 0x" << (expected & 0xFFFFFF);
    return ::testing::AssertionSuccess();
}

// Per channel: f(texture channel, diffuse channel, texture alpha, diffuse alpha, factor channel, factor alpha).
template <class F>
std::uint32_t combine(std::uint32_t t, std::uint32_t d, std::uint32_t f, F op)
{
    // The result's alpha is set to 0xFF; near_rgb ignores it anyway.
    std::uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16}) {
        // Each colour channel is worked out alone from its texture, diffuse and factor values plus
        // the three alphas, so one lambda serves every row whichever of those it uses.
        const int v = op(channel(t, shift), channel(d, shift), channel(t, 24), channel(d, 24), channel(f, shift),
                         channel(f, 24));
        // Clamping reproduces the saturation of the stage maths. For example, with the constants
        // below, subtract gives blue 0x20 − 0x90 = 32 − 144 = −112, which becomes 0, and add gives
        // red 0xC0 + 0x30 = 240.
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// One row of the colour table: the stage-0 colour operation, its two arguments and the pixel it
// should produce.
struct StageCase {
    const char* name;
    DWORD op, arg1, arg2;
    std::uint32_t expected;
};

// The three alphas differ (128, 64 and 192), so the three blend-by-alpha rows weigh texture
// against diffuse differently and cannot pass for one another.
constexpr std::uint32_t kTexel = 0x80C06020, kDiffuse = 0x40306090, kFactor = 0xC0204060;

using Stages = GlDevice;

TEST_F(Stages, ColourOperationsCombineTheirArgumentsAsDirect3DDoes)
{
    // Expected values come from integer maths that truncates, as in modulate's red 192 × 48 / 255
    // = 36. D3DTA_CURRENT on stage 0 reads the diffuse colour, so that row expects the same pixel
    // as "select diffuse".
    const StageCase cases[] = {
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int d, int, int, int, int) { return t * d / 255; })},
        {"modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int d, int, int, int, int) { return 2 * t * d / 255; })},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int d, int, int, int, int) { return t + d; })},
        {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int d, int, int, int, int) { return t - d; })},
        {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int d, int, int, int, int) { return t + d - 128; })},
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, kTexel | 0xFF000000},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, kDiffuse | 0xFF000000},
        {"current is diffuse on stage 0", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, kDiffuse | 0xFF000000},
        {"texture factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, kFactor | 0xFF000000},
        {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int t, int, int, int, int, int) { return 255 - t; })},
        {"alpha replicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor, [](int, int, int ta, int, int, int) { return ta; })},
        {"blend by texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor,
                 [](int t, int d, int ta, int, int, int) { return (t * ta + d * (255 - ta)) / 255; })},
        {"blend by diffuse alpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor,
                 [](int t, int d, int, int da, int, int) { return (t * da + d * (255 - da)) / 255; })},
        {"blend by factor alpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         combine(kTexel, kDiffuse, kFactor,
                 [](int t, int d, int, int, int, int fa) { return (t * fa + d * (255 - fa)) / 255; })},
    };
    const std::uint32_t texel = kTexel;
    IDirect3DTexture9* texture = make_texture(1, 1, D3DFMT_A8R8G8B8, &texel, 4);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    // Alpha stays on one fixed operation, so only the colour operation and its arguments change
    // between rows.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    for (const StageCase& c : cases) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // A fresh clear for each row keeps the previous row's pixel from showing through.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // The texture has a single texel, so every texture coordinate on the quad reads kTexel;
        // only pixel (0, 0) is checked.
        draw_quad(-0.5f, -0.5f, 1.5f, 1.5f, kDiffuse);
        const auto pixels = read_back();
        EXPECT_TRUE(near_rgb(at(pixels, 0, 0), c.expected)) << c.name;
    }
    // The texture is unbound first so the device drops its own reference before the last Release.
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Stages, SecondStageMasksAlphaWhileColourPassesThrough)
{
    // The renderer's second texture: colour from stage 0, alpha multiplied by the mask's alpha.
    const std::uint32_t image = 0xFFFF0000, mask = 0x80FFFFFF;
    // Worked result: stage 0 gives red 255 with alpha 255, stage 1 keeps that colour and
    // multiplies alpha by the mask's 0x80, giving 128; blending then gives red 255 × 128/255 =
    // 0x80 plus 127/255 of the background, hence 0xFF80007F.
    IDirect3DTexture9* first = make_texture(1, 1, D3DFMT_A8R8G8B8, &image, 4);
    IDirect3DTexture9* second = make_texture(1, 1, D3DFMT_A8R8G8B8, &mask, 4);
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Stage 1 reads the vertex's second coordinate pair (u1, v1) instead of the first.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // SELECTARG2 with CURRENT as argument 2 passes stage 0's colour through unchanged; only the
    // alpha is modulated below.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The field order has to match the D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2 layout:
    // position and rhw, then colour, then two coordinate pairs.
    struct V {
        float x, y, z, rhw;
        D3DCOLOR c;
        float u0, v0, u1, v1;
    };
    const V quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0},
                       {1.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0, 1, 0},
                       {-0.5f, 1.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0, 1},
                       {1.5f, 1.5f, 0, 1, 0xFFFFFFFF, 1, 1, 1, 1}};
    // The FVF is set here because this vertex differs from TlVertex in having a second coordinate
    // pair.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    // DrawPrimitiveUP outside a scene returns D3DERR_INVALIDCALL, so the scene brackets the draw.
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
    device->EndScene();
    const auto pixels = read_back();
    EXPECT_TRUE(near_rgb(at(pixels, 0, 0), 0xFF80007F));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    first->Release();
    second->Release();
}

struct AddressCase {
    const char* name;
    D3DTEXTUREADDRESS mode;
    std::array<std::uint32_t, 4> expected;
};

TEST_F(Stages, AddressModesRepeatClampMirrorOrBorderTheTexture)
{
    const std::uint32_t texels[2] = {kRed, kGreen};
    IDirect3DTexture9* texture = make_texture(2, 1, D3DFMT_A8R8G8B8, texels, 4);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The border colour only shows in the border row; the other modes never sample outside the
    // texture.
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBlue);
    const AddressCase cases[] = {
        {"wrap", D3DTADDRESS_WRAP, {kRed, kGreen, kRed, kGreen}},
        {"clamp", D3DTADDRESS_CLAMP, {kRed, kGreen, kGreen, kGreen}},
        {"mirror", D3DTADDRESS_MIRROR, {kRed, kGreen, kGreen, kRed}},
        {"border", D3DTADDRESS_BORDER, {kRed, kGreen, kBlue, kBlue}},
    };
    for (const AddressCase& c : cases) {
        // Only U addressing changes between rows; the quad is one pixel tall, so V never leaves
        // the texture.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // Four pixels over u 0..2: texel positions 0.5, 1.5, 2.5, 3.5.
        draw_quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF, 2.0f, 1.0f);
        const auto pixels = read_back();
        // The last two pixels sample past the texture's two texels. Wrap repeats red and green,
        // clamp holds the last texel green, mirror reads the copy backwards (green, red), and
        // border returns the blue border colour.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(pixels, x, 0), c.expected[static_cast<std::size_t>(x)]) << c.name << " pixel " << x;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Stages, LinearFilterWeighsNeighbouringTexelsPointFilterDoesNot)
{
    // Black then white: every channel of a pixel holds the white texel's weight, so reading green
    // alone is enough.
    const std::uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};
    IDirect3DTexture9* texture = make_texture(2, 1, D3DFMT_A8R8G8B8, texels, 4);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Clamp keeps the rightmost sample at white. At 1.75 texels the linear filter sits 1.25 past
    // the first texel centre, and wrap would blend in the black texel 0.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Magnified along both axes (a 2x1 texture on 4x4 pixels), so the magnification filter decides.
    draw_quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // The point-filtered quad goes into rows 4 to 7 without a clear, so one read-back holds both
    // results; row 1 lies in the linear quad and row 5 in the point quad.
    draw_quad(-0.5f, 3.5f, 3.5f, 7.5f, 0xFFFFFFFF);
    const auto pixels = read_back();
    // Sample positions 0.25, 0.75, 1.25, 1.75 texels: weights 0, 1/4, 3/4, 1 of the white texel.
    const int linear[4] = {0, 64, 191, 255};
    // Point sampling takes the texel the position falls in: 0.25 and 0.75 read texel 0 (black),
    // 1.25 and 1.75 read texel 1 (white). For linear, 0.75 is 0.25 past the first centre, so 255/4
    // ≈ 64 is expected.
    const int point[4] = {0, 0, 255, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(channel(at(pixels, x, 1), 8), linear[x], 1) << "linear " << x;
        EXPECT_EQ(channel(at(pixels, x, 5), 8), point[x]) << "point " << x;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
}  // namespace d3d9_test
