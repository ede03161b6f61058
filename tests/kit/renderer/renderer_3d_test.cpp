// Textured triangles in 3D through Kit::Graphics onto the renderer: matrices, culling, texture
// addressing and matrices of both stages, draw modes, colourised images and fog, read back from
// the device; and render-target images read back after 3D draws, as hit tests use them.
#include "kit/renderer/renderer_fixture.h"

#include <boost/make_shared.hpp>

#include <array>
#include <cmath>

namespace renderer_test {
namespace {

using velto::math::Matrix4;

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

Matrix4 identity()
{
    Matrix4 m;
    m.set_identity();
    return m;
}

// From target pixels to clip space: a vertex at (x, y) lies on the corner of pixel (x, y); depth
// is kept.
Matrix4 pixel_projection(int width, int height)
{
    Matrix4 m = identity();
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = -2.0f / static_cast<float>(height);
    m.m[3][0] = -1 - 1.0f / static_cast<float>(width);
    m.m[3][1] = 1 + 1.0f / static_cast<float>(height);
    return m;
}

// Left-handed perspective with a 90 degree vertical field of view.
Matrix4 perspective(float aspect, float zNear, float zFar)
{
    Matrix4 m{};
    m.m[0][0] = 1.0f / aspect;
    m.m[1][1] = 1.0f;
    m.m[2][2] = zFar / (zFar - zNear);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    return m;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = identity();
    m.translate({x, y, z});
    return m;
}

// A rectangle as two triangles, given by its corners as seen: top left, top right, bottom left,
// bottom right; clockwise on the target. Texture and second-texture coordinates run over
// (0, 0)-(uMax, vMax).
struct Quad {
    std::array<Kit::TriangleVertex, 6> v;
    const Kit::TriangleVertex* data() const { return v.data(); }
};

Quad quad(const float (&tl)[3], const float (&tr)[3], const float (&bl)[3], const float (&br)[3], float uMax = 1,
          float vMax = 1, std::uint32_t color = 0)
{
    auto at = [&](const float(&p)[3], float u, float v) {
        return Kit::TriangleVertex{p[0], p[1], p[2], 1, u, v, u, v, color};
    };
    return Quad{{at(tl, 0, 0), at(tr, uMax, 0), at(bl, 0, vMax), at(tr, uMax, 0), at(br, uMax, vMax), at(bl, 0, vMax)}};
}

// A rectangle of target pixels at depth 0.
Quad pixel_quad(float x0, float y0, float x1, float y1, float uMax = 1, float vMax = 1, std::uint32_t color = 0)
{
    return quad({x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, uMax, vMax, color);
}

// The colour fog of the given weight leaves of a texel.
std::uint32_t fogged(std::uint32_t texel, std::uint32_t fog, double f)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = f * channel(texel, shift) + (1 - f) * channel(fog, shift);
        out |= static_cast<std::uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

class Renderer3DTest : public RendererTest {
protected:
    // A context on the screen set up for triangles placed in screen pixels, point filtered.
    struct PixelContext : Kit::Graphics {
        explicit PixelContext(Kit::Image* target) : Kit::Graphics(target)
        {
            SetLinearBlend(false);
            SetProjectionMatrix(pixel_projection(target->GetWidth(), target->GetHeight()));
        }
    };

    // Black over the whole screen, so that a case sees nothing of the one before.
    void clear_screen()
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(0, 0, 0));
        g.FillRect(0, 0, screen->GetWidth(), screen->GetHeight());
    }

    // A 2 x 2 picture: red, green on top; blue, white below.
    Kit::MemoryImage* four_colours() { return image(2, 2, {kRed, kGreen, kBlue, kWhite}, Kit::TextureFlagNo565); }
};

TEST_F(Renderer3DTest, AFoggedTexturedSceneSeenInPerspectiveHidesItsBackFaces)
{
    Kit::MemoryImage* picture = four_colours();
    Kit::MemoryImage* yellow = solid(2, 2, 0xFFFFFF00u, Kit::TextureFlagNo565);
    constexpr std::uint32_t kFog = 0x808080u;
    constexpr float kDensity = 0.1f;
    // The camera 5 units before the origin. The near quad (depth 5) covers pixels 70..99 x
    // 60..89, the far quad (depth 15) 100..129 x 60..89.
    const Quad nearQuad = quad({-2, 1, 0}, {0, 1, 0}, {-2, -1, 0}, {0, -1, 0});
    const Quad farQuad = quad({0, 3, 10}, {6, 3, 10}, {0, -3, 10}, {6, -3, 10});
    // In front of the near quad's top-left corner, turned away from the camera (counter-clockwise
    // as seen).
    const Kit::TriangleVertex back[3] = {
        {-1.5f, 0.5f, -1, 1, 0, 0, 0, 0, 0}, {-1.5f, -0.5f, -1, 1, 0, 1, 0, 0, 0}, {-0.5f, 0.5f, -1, 1, 1, 0, 0, 0, 0}};
    for (bool twoSided : {false, true}) {
        SCOPED_TRACE(twoSided);
        clear_screen();
        {
            Kit::Graphics g(screen);
            g.SetLinearBlend(false);
            g.SetProjectionMatrix(perspective(200.0f / 150.0f, 1, 100));
            g.SetViewMatrix(translation(0, 0, 5));
            g.SetFogEnabled(true);
            g.SetFogDensity(kDensity);
            g.SetFogColor(Kit::Color(static_cast<int>(0xFF000000u | kFog)));
            g.SetTwoSided(twoSided);
            g.DrawTrianglesTex3D(picture, nearQuad.data(), 2);
            g.DrawTrianglesTex3D(picture, farQuad.data(), 2);
            g.DrawTrianglesTex3D(yellow, back, 1);
        }
        read();
        const double nearFog = std::exp(-kDensity * 5), farFog = std::exp(-kDensity * 15);
        const struct {
            int x, y;
            std::uint32_t texel;
        } quadrants[] = {{77, 67, kRed}, {92, 67, kGreen}, {77, 82, kBlue}, {92, 82, kWhite}};
        for (const auto& q : quadrants) {
            SCOPED_TRACE(q.texel);
            EXPECT_TRUE(near_rgb(at(q.x + 30, q.y), fogged(q.texel, kFog, farFog), 3));
            if (!twoSided || q.x != 77 || q.y != 67) {
                EXPECT_TRUE(near_rgb(at(q.x, q.y), fogged(q.texel, kFog, nearFog), 3));
            }
        }
        // The back face, nearer still, shows only when both sides are drawn.
        const std::uint32_t backFace = fogged(0xFFFF00u, kFog, std::exp(-kDensity * 4));
        EXPECT_EQ(near_rgb(at(77, 67), backFace, 3), twoSided);
        // Fog colours only what is drawn.
        EXPECT_EQ(at(50, 75), 0x000000u);
        EXPECT_EQ(at(100, 95), 0x000000u);
    }
}

TEST_F(Renderer3DTest, FogWeighsTheDepthOfEachDrawWhileTheContextAsksForIt)
{
    // With the pixel projection the depth of a vertex is its z: at depth 0.5 fog of density
    // 2 ln 2 leaves half of the texel.
    Kit::MemoryImage* picture = solid(2, 2, kRed, Kit::TextureFlagNo565);
    const float z = 0.5f;
    const Quad deep = quad({0, 0, z}, {20, 0, z}, {0, 20, z}, {20, 20, z});
    const Quad deepRight = quad({30, 0, z}, {50, 0, z}, {30, 20, z}, {50, 20, z});
    {
        PixelContext g(screen);
        g.SetFogEnabled(true);
        g.SetFogDensity(2 * std::log(2.0f));
        g.SetFogColor(Kit::Color(0, 0, 255));
        g.DrawTrianglesTex3D(picture, deep.data(), 2);
        g.SetFogEnabled(false);
        g.DrawTrianglesTex3D(picture, deepRight.data(), 2);
        // A 2D draw has no depth to fog, even while the fog is on.
        g.SetFogEnabled(true);
        g.DrawImage(picture, 60, 0);
    }
    read();
    EXPECT_TRUE(near_rgb(at(10, 10), 0x800080u, 3));
    EXPECT_EQ(at(40, 10), 0xFF0000u);
    EXPECT_EQ(at(61, 1), 0xFF0000u);
}

TEST_F(Renderer3DTest, SubImagesOfBothStagesDrawTheirOwnRegion)
{
    auto parent = boost::make_shared<Kit::MemoryImage>(app.get());
    parent->SetBits(std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}.data(), 2, 2);
    parent->mTextureFlags = Kit::TextureFlagNo565;
    Kit::MemoryImage rightColumn(app.get());
    rightColumn.SetParentRegion(parent, 1, 0, 1, 2);
    auto maskParent = boost::make_shared<Kit::MemoryImage>(app.get());
    maskParent->SetBits(std::vector<std::uint32_t>{0x00FFFFFFu, kWhite}.data(), 2, 1);
    Kit::MemoryImage opaqueHalf(app.get());
    opaqueHalf.SetParentRegion(maskParent, 1, 0, 1, 1);
    {
        PixelContext g(screen);
        g.SetSecondTexture(&opaqueHalf);
        g.DrawTrianglesTex3D(&rightColumn, pixel_quad(0, 0, 20, 20).data(), 2);
    }
    read();
    EXPECT_EQ(at(2, 2), kGreen & 0xFFFFFFu);
    EXPECT_EQ(at(17, 2), kGreen & 0xFFFFFFu);
    EXPECT_EQ(at(2, 17), kWhite & 0xFFFFFFu);
    EXPECT_EQ(at(17, 17), kWhite & 0xFFFFFFu);
}

TEST_F(Renderer3DTest, OnlyTrianglesTurnedAwayAreCulledAndOnlyWhenOneSided)
{
    Kit::MemoryImage* white = solid(2, 2, kWhite);
    const Quad front = pixel_quad(10, 10, 30, 30);
    // The same rectangle further right with each triangle's corners in the opposite order.
    Quad away = pixel_quad(40, 10, 60, 30);
    std::swap(away.v[1], away.v[2]);
    std::swap(away.v[4], away.v[5]);
    // Triangles in screen coordinates are culled alike.
    for (bool in3D : {true, false})
        for (bool twoSided : {true, false}) {
            SCOPED_TRACE(testing::Message() << in3D << twoSided);
            clear_screen();
            {
                PixelContext g(screen);
                g.SetTwoSided(twoSided);
                if (in3D) {
                    g.DrawTrianglesTex3D(white, front.data(), 2);
                    g.DrawTrianglesTex3D(white, away.data(), 2);
                } else {
                    g.DrawTrianglesTex(white, front.data(), 2);
                    g.DrawTrianglesTex(white, away.data(), 2);
                }
            }
            read();
            EXPECT_EQ(at(20, 20), 0xFFFFFFu);
            EXPECT_EQ(at(50, 20), twoSided ? 0xFFFFFFu : 0x000000u);
        }
}

TEST_F(Renderer3DTest, EachStageWrapsOrClampsAsTheContextSays)
{
    // Twice the texture across 40 x 40 pixels: each 10-pixel cell shows one texel.
    Kit::MemoryImage* picture = four_colours();
    const Quad twice = pixel_quad(0, 0, 40, 40, 2, 2);
    const struct {
        bool wrapU, wrapV;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrapU << c.wrapV);
        {
            PixelContext g(screen);
            g.SetWrapU(c.wrapU);
            g.SetWrapV(c.wrapV);
            g.DrawTrianglesTex3D(picture, twice.data(), 2);
        }
        read();
        const std::uint32_t texels[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                const int tx = c.wrapU ? cx % 2 : std::min(cx, 1), ty = c.wrapV ? cy % 2 : std::min(cy, 1);
                EXPECT_EQ(at(cx * 10 + 5, cy * 10 + 5), texels[ty][tx] & 0xFFFFFFu) << cx << "," << cy;
            }
    }

    // The second stage: a mask of an opaque and a clear texel, twice across.
    Kit::MemoryImage* mask = image(2, 1, {kWhite, 0x00FFFFFFu});
    Kit::MemoryImage* red = solid(4, 4, kRed);
    const Quad masked = pixel_quad(0, 50, 40, 60, 2, 1);
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        clear_screen();
        {
            PixelContext g(screen);
            g.SetSecondTexture(mask);
            g.SetWrapU2(wrap);
            g.DrawTrianglesTex3D(red, masked.data(), 2);
        }
        read();
        EXPECT_EQ(at(5, 55), 0xFF0000u);
        EXPECT_EQ(at(15, 55), 0x000000u);
        EXPECT_EQ(at(25, 55), wrap ? 0xFF0000u : 0x000000u);
        EXPECT_EQ(at(35, 55), 0x000000u);
    }
}

TEST_F(Renderer3DTest, AStageWrapsByTheSizeOfItsOwnImage)
{
    // A mask of a size the texture fills exactly repeats even over an image that cannot.
    Kit::MemoryImage* odd = solid(3, 3, kGreen);
    Kit::MemoryImage* mask = image(2, 1, {kWhite, 0x00FFFFFFu});
    const Quad masked = pixel_quad(0, 0, 40, 10, 1, 1);
    Quad quad2 = masked;
    for (auto& v : quad2.v)
        v.u2 *= 2;
    {
        PixelContext g(screen);
        g.SetSecondTexture(mask);
        g.SetWrapU(true);
        g.SetWrapU2(true);
        g.DrawTrianglesTex3D(odd, quad2.data(), 2);
        velto::g::d3d::Device* d = renderer->GetDevice();
        EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
        EXPECT_EQ(d->get_sampler_state(1, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
    }
    read();
    EXPECT_EQ(at(5, 5), 0x00FF00u);
    EXPECT_EQ(at(15, 5), 0x000000u);
    EXPECT_EQ(at(25, 5), 0x00FF00u);
    EXPECT_EQ(at(35, 5), 0x000000u);
}

TEST_F(Renderer3DTest, AMaskOfAnySizeSpansTheTrianglesOnce)
{
    // Three texels in a texture of four: the mask's thirds fall on the quad's thirds.
    Kit::GetTextureLimits().mPow2 = true;
    Kit::MemoryImage* mask = image(3, 1, {kWhite, 0x00FFFFFFu, kWhite});
    Kit::MemoryImage* green = solid(4, 4, kGreen);
    const Quad q = pixel_quad(0, 0, 30, 10);
    for (bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        clear_screen();
        {
            PixelContext g(screen);
            g.SetSecondTexture(mask);
            if (in3D)
                g.DrawTrianglesTex3D(green, q.data(), 2);
            else
                g.DrawTrianglesTex(green, pixel_quad(-0.5f, -0.5f, 29.5f, 9.5f).data(), 2);
        }
        read();
        ASSERT_LT(mask->mTextureData->mMaxTotalU, 1.0f);
        EXPECT_EQ(at(8, 5), 0x00FF00u);
        EXPECT_EQ(at(17, 5), 0x000000u);
        EXPECT_EQ(at(25, 5), 0x00FF00u);
    }
}

TEST_F(Renderer3DTest, TextureMatricesMoveTheCoordinatesOfTheirOwnStage)
{
    Kit::MemoryImage* picture = four_colours();
    Kit::MemoryImage* mask = image(2, 1, {kWhite, 0x00FFFFFFu});
    // Two-dimensional coordinates are moved by the third row of a texture matrix.
    Matrix4 halfRight = identity();
    halfRight.m[2][0] = 0.5f;
    Matrix4 halfDown = identity();
    halfDown.m[2][1] = 0.5f;
    const Quad q = pixel_quad(0, 0, 20, 20);
    {
        PixelContext g(screen);
        g.SetWrapU(true);
        g.SetWrapV(true);
        g.SetTextureMatrix0(halfRight);
        g.DrawTrianglesTex3D(picture, q.data(), 2);
        g.SetTextureMatrix0(halfDown);
        g.DrawTrianglesTex3D(picture, pixel_quad(30, 0, 50, 20).data(), 2);
        // The mask shifted by half: its clear texel comes first.
        g.SetTextureMatrix0(identity());
        g.SetSecondTexture(mask);
        g.SetWrapU2(true);
        g.SetTextureMatrix1(halfRight);
        g.DrawTrianglesTex3D(picture, pixel_quad(60, 0, 80, 20).data(), 2);
    }
    read();
    EXPECT_EQ(at(5, 5), kGreen & 0xFFFFFFu);
    EXPECT_EQ(at(15, 5), kRed & 0xFFFFFFu);
    EXPECT_EQ(at(5, 15), kWhite & 0xFFFFFFu);
    EXPECT_EQ(at(35, 5), kBlue & 0xFFFFFFu);
    EXPECT_EQ(at(45, 15), kGreen & 0xFFFFFFu);
    EXPECT_EQ(at(65, 5), 0x000000u);
    EXPECT_EQ(at(75, 5), kGreen & 0xFFFFFFu);
    EXPECT_EQ(at(75, 15), kWhite & 0xFFFFFFu);
    // The matrices are in force only for the 3D draws.
    velto::g::d3d::Device* d = renderer->GetDevice();
    EXPECT_EQ(d->get_texture_stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_DISABLE));
}

TEST_F(Renderer3DTest, TextureMatricesMoveImagesThatFillOnlyPartOfTheirTexture)
{
    // Three texels in a texture of four, moved left by a third of the image: its second and
    // third texels fill the first two thirds of the quad, and its edge the rest.
    Kit::GetTextureLimits().mPow2 = true;
    Kit::MemoryImage* picture = image(3, 1, {kRed, kGreen, kBlue}, Kit::TextureFlagNo565);
    Kit::MemoryImage* white = solid(4, 4, kWhite);
    Kit::MemoryImage* mask = image(3, 1, {kWhite, 0x00FFFFFFu, kWhite});
    Matrix4 thirdLeft = identity();
    thirdLeft.m[2][0] = 1.0f / 3;
    {
        PixelContext g(screen);
        g.SetTextureMatrix0(thirdLeft);
        g.DrawTrianglesTex3D(picture, pixel_quad(0, 0, 60, 10).data(), 2);
        g.SetTextureMatrix0(identity());
        g.SetSecondTexture(mask);
        g.SetTextureMatrix1(thirdLeft);
        g.DrawTrianglesTex3D(white, pixel_quad(0, 20, 60, 30).data(), 2);
    }
    ASSERT_LT(picture->mTextureData->mMaxTotalU, 1.0f);
    ASSERT_LT(mask->mTextureData->mMaxTotalU, 1.0f);
    read();
    for (int x : {2, 16, 18})
        EXPECT_EQ(at(x, 5), kGreen & 0xFFFFFFu) << x;
    for (int x : {22, 38, 42, 58})
        EXPECT_EQ(at(x, 5), kBlue & 0xFFFFFFu) << x;
    for (int x : {2, 16, 18})
        EXPECT_EQ(at(x, 25), 0x000000u) << x;
    for (int x : {22, 38, 42, 58})
        EXPECT_EQ(at(x, 25), 0xFFFFFFu) << x;
}

TEST_F(Renderer3DTest, DrawModesBlendWithWhatIsBehind)
{
    constexpr std::uint32_t kBehind = 0x4080C0u, kTexel = 0xFF804020u;
    const struct {
        int mode;
        std::uint32_t expected;
    } cases[] = {
        {Kit::DRAWMODE_NORMAL, 0x804020u},
        {Kit::DRAWMODE_ADDITIVE, 0xC0C0E0u},
        {Kit::DRAWMODE_MULTIPLY, 0x202018u},  // behind x texel / 255
    };
    Kit::MemoryImage* picture = solid(2, 2, kTexel, Kit::TextureFlagNo565);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        {
            PixelContext g(screen);
            g.SetColor(Kit::Color(static_cast<int>(0xFF000000u | kBehind)));
            g.FillRect(0, 0, 40, 40);
            g.SetDrawMode(c.mode);
            g.DrawTrianglesTex3D(picture, pixel_quad(10, 10, 30, 30).data(), 2);
            EXPECT_EQ(g.GetDrawMode(), c.mode);
        }
        read();
        EXPECT_TRUE(near_rgb(at(20, 20), c.expected, 2));
        EXPECT_EQ(at(5, 5), kBehind);
    }
}

TEST_F(Renderer3DTest, ColourisedImagesTakeTheDrawingColourWhereAVertexHasNone)
{
    Kit::MemoryImage* picture = solid(2, 2, 0xFFFF8040u, Kit::TextureFlagNo565);
    const struct {
        bool colorize;
        std::uint32_t vertexColor, expected;
    } cases[] = {
        {false, 0, 0xFF8040u},           {true, 0, 0x808000u},            // times (128, 255, 0)
        {true, 0xFF00FF00u, 0x008000u},                                   // the vertex's own colour
        {false, 0xFFFFFFFFu, 0xFF8040u}, {true, 0x80FFFFFFu, 0x804020u},  // half covered over black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorize << std::hex << " " << c.vertexColor);
        clear_screen();
        {
            PixelContext g(screen);
            g.SetColor(Kit::Color(128, 255, 0));
            g.SetColorizeImages(c.colorize);
            g.DrawTrianglesTex3D(picture, pixel_quad(10, 10, 30, 30, 1, 1, c.vertexColor).data(), 2);
        }
        read();
        EXPECT_TRUE(near_rgb(at(20, 20), c.expected, 2));
    }
}

// A 2 x 2 render target read back after 3D draws, each drawing context starting from nothing: a
// pixel is hit while a triangle covers it and missed once none does.
TEST_F(Renderer3DTest, ARenderTargetReadsBackWhatEachDrawingLeftOnIt)
{
    Kit::RTImage target(renderer);
    target.Create(2, 2);
    ASSERT_TRUE(target.IsValid());
    Kit::MemoryImage* picture = solid(2, 2, 0xFF20A040u, Kit::TextureFlagNo565);
    auto draw = [&](const Quad* q) {
        Kit::Graphics g(&target);
        g.SetLinearBlend(false);
        g.SetProjectionMatrix(pixel_projection(2, 2));
        g.SetTwoSided(false);
        if (q)
            g.DrawTrianglesTex3D(picture, q->data(), 2);
    };
    const Quad topLeft = pixel_quad(0, 0, 1, 1), bottomRight = pixel_quad(1, 1, 2, 2);
    draw(&topLeft);
    EXPECT_EQ(target.GetPixel(0, 0).ToInt(), 0xFF20A040u);
    EXPECT_EQ(target.GetPixel(1, 1).mAlpha, 0);
    EXPECT_EQ(target.GetPixel(1, 0).mAlpha, 0);
    draw(&bottomRight);
    EXPECT_EQ(target.GetPixel(0, 0).mAlpha, 0);
    EXPECT_EQ(target.GetPixel(1, 1).ToInt(), 0xFF20A040u);
    draw(nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target.GetPixel(x, y).ToInt(), 0u) << x << "," << y;
    // A hit test inside a frame leaves the frame's target and viewport as they were.
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(0, 0, 255));
        g.FillRect(0, 0, 10, 10);
        draw(&topLeft);
        g.FillRect(100, 100, 10, 10);
    }
    EXPECT_EQ(target.GetPixel(0, 0).ToInt(), 0xFF20A040u);
    read();
    EXPECT_EQ(at(5, 5), 0x0000FFu);
    EXPECT_EQ(at(105, 105), 0x0000FFu);
    EXPECT_EQ(read_width, 200u);
}

// While the window is minimized nothing is drawn, and a render target still starts each drawing
// empty, whatever scissor rectangle the screen's last drawing left on the device.
TEST_F(Renderer3DTest, ARenderTargetStartsEmptyEvenWhenNothingMayBeDrawn)
{
    Kit::RTImage target(renderer);
    target.Create(2, 2);
    {
        Kit::Graphics g(&target);
        g.SetColor(Kit::Color(255, 0, 0));
        g.FillRect(0, 0, 2, 2);
    }
    ASSERT_EQ(target.GetPixel(0, 0).ToInt(), 0xFFFF0000u);
    {
        Kit::Graphics g(screen);
        g.ClipRect(100, 100, 10, 10);
        g.FillRect(0, 0, 200, 150);
    }
    app->mPhysMinimized = true;
    {
        Kit::Graphics g(&target);
        g.SetColor(Kit::Color(255, 0, 0));
        g.FillRect(0, 0, 2, 2);
    }
    EXPECT_EQ(target.GetPixel(0, 0).ToInt(), 0u);
    EXPECT_EQ(target.GetPixel(1, 1).ToInt(), 0u);
}

}  // namespace
}  // namespace renderer_test
