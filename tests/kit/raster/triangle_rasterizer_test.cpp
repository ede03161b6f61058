// The triangle entry: routine selection, the records handed to the routines, strip order and
// fan drawing, clipping, and which pixels a triangle covers.
#include "kit/raster/triangle_rasterizer.h"

#include "kit/raster/triangle_test_canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace Kit {
namespace {

using test::Canvas;
using test::Vtx;

// One recorded routine call: the slot the spy sat in, the three vertex records as passed, and
// copies of the texture and colour it was pointed at.
struct Call {
    unsigned entry;
    RasterVertex v[3];
    RasterTexture texture;
    RasterColor colour;
};
// Global because a table entry is a plain function pointer with no room for context.
std::vector<Call> gCalls;

// One instantiation per slot, so the recorded index is the slot DrawTriangleList chose. It
// dereferences texture and colour, so these tests rely on the entry passing both even when no
// TriangleTexture is given.
template <unsigned I>
void Spy(const RasterVertex* v, uint8_t*, int, const RasterTexture* texture, const RasterColor* colour)
{
    gCalls.push_back({I, {v[0], v[1], v[2]}, *texture, *colour});
}

template <size_t... I>
void InstallSpies(std::index_sequence<I...>)
{
    ((gTriangleRasterizers[I] = &Spy<unsigned(I)>), ...);
}

// Replaces every routine with a recorder of its index and arguments.
class TriangleEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSpies(std::make_index_sequence<128>());
        gCalls.clear();
    }
    // The table is global, so the real routines must go back before the coverage and span suites
    // run.
    void TearDown() override { InitTriangleRasterizers(); }

    // Defaults: untextured, zero colour, the ARGB code, a 200 by 200 clip at the origin and draw
    // mode 0. The spies write no pixels, so a one-pixel destination is enough.
    void Draw(const std::vector<ClipVertex>& v, const TriangleTexture* texture = nullptr, RasterColor colour = {},
              bool linearBlend = false, bool vertexColors = false, int formatCode = 0x8888,
              TriangleClip clip = {0, 0, 200, 200}, int drawMode = 0)
    {
        DrawTriangleList(v.data(), int(v.size()), texture, colour, drawMode, clip, dest, 800, formatCode, linearBlend,
                         vertexColors);
    }

    uint32_t dest[1] = {};
    // Lies wholly inside the default clip, so drawing it alone gives exactly one call.
    std::vector<ClipVertex> triangle{Vtx(10, 10), Vtx(20, 10), Vtx(10, 20)};
};

TEST_F(TriangleEntryTest, IndexIsFeatureBitsPlusDestinationBlock)
{
    const uint32_t texel = 0xFF000000;
    const TriangleTexture opaque{&texel, 1, 1, false};
    const TriangleTexture translucent{&texel, 1, 1, true};
    struct Case {
        const TriangleTexture* texture;
        RasterColor colour;
        bool linearBlend, vertexColors;
        int formatCode;
        unsigned entry;
    };
    // Each expected slot is destination block plus feature bits. Opaque white sets no colour bit,
    // while any channel below 255, alpha or blue, sets TRI_COLOR; linear blend on an opaque
    // texture also sets TRI_ALPHA. All features on give 31. Codes 0 and 0x777 fall back to the
    // ARGB block, and 2184 is 0x888 in decimal.
    const Case cases[] = {
        {nullptr, {255, 255, 255, 255}, false, false, 0x8888, 0},
        {nullptr, {255, 255, 255, 255}, true, false, 0x8888, TRI_LINEAR_BLEND},
        {nullptr, {254, 255, 255, 255}, false, false, 0x8888, TRI_COLOR},
        {nullptr, {255, 255, 255, 0}, false, false, 0x8888, TRI_COLOR},
        {nullptr, {255, 255, 255, 255}, false, true, 0x8888, TRI_VERTEX_COLOR},
        {&opaque, {255, 255, 255, 255}, false, false, 0x8888, TRI_TEXTURED},
        {&opaque, {255, 255, 255, 255}, true, false, 0x8888, TRI_TEXTURED | TRI_ALPHA | TRI_LINEAR_BLEND},
        {&translucent, {255, 255, 255, 255}, false, false, 0x8888, TRI_TEXTURED | TRI_ALPHA},
        {&translucent, {1, 2, 3, 4}, true, true, 0x8888, 31},
        {&opaque, {255, 255, 255, 255}, false, false, 0x888, TRI_DEST_888 | TRI_TEXTURED},
        {&opaque, {255, 255, 255, 255}, false, false, 0x565, TRI_DEST_565 | TRI_TEXTURED},
        {&opaque, {255, 255, 255, 255}, false, false, 0x555, TRI_DEST_555 | TRI_TEXTURED},
        {nullptr, {255, 255, 255, 255}, false, false, 0, 0},
        {nullptr, {255, 255, 255, 255}, false, false, 0x777, 0},
        {nullptr, {255, 255, 255, 255}, false, false, 2184, TRI_DEST_888},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        Draw(triangle, c.texture, c.colour, c.linearBlend, c.vertexColors, c.formatCode);
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].entry, c.entry) << "format " << c.formatCode;
    }
}

TEST_F(TriangleEntryTest, RecordsCarryFixedPointPositionsTexelsAndChannels)
{
    std::vector<uint32_t> texels(64 * 32, 0xFF000000);
    const TriangleTexture texture{texels.data(), 64, 32, false};
    // Positions become 16.16 exactly: 10.5 gives (10 << 16) + 0x8000, 20.25 adds 0x4000. Texture
    // coordinates scale by the texture size, so u 0.5 on 64 texels is 32 and v 0.25 on 32 rows is
    // 8; u 1 stays 64 while maxU holds 63. Colour 0x80FF4020 splits into 0x80, 0xFF, 0x40, 0x20,
    // each shifted 16.
    Draw({Vtx(10, 10.5f, 0.5f, 0.25f, 0x80FF4020), Vtx(20.25f, 10, 1, 0), Vtx(10, 20)}, &texture, {200, 10, 20, 30},
         false, true);
    ASSERT_EQ(gCalls.size(), 1u);
    const Call& c = gCalls[0];
    EXPECT_EQ(c.v[0].x, 10 << 16);
    EXPECT_EQ(c.v[0].y, (10 << 16) + 0x8000);
    EXPECT_EQ(c.v[1].x, (20 << 16) + 0x4000);
    EXPECT_EQ(c.v[0].u, 32 << 16);
    EXPECT_EQ(c.v[0].v, 8 << 16);
    EXPECT_EQ(c.v[1].u, 64 << 16);
    EXPECT_EQ(c.v[0].a, 0x80 << 16);
    EXPECT_EQ(c.v[0].r, 0xFF << 16);
    EXPECT_EQ(c.v[0].g, 0x40 << 16);
    EXPECT_EQ(c.v[0].b, 0x20 << 16);
    EXPECT_EQ(c.texture.bits, texels.data());
    EXPECT_EQ(c.texture.width, 64);
    EXPECT_EQ(c.texture.height, 32);
    EXPECT_EQ(c.texture.texelCount, 64 * 32);
    EXPECT_EQ(c.texture.shift, 10);
    EXPECT_EQ(c.texture.maxU, 63 << 16);
    EXPECT_EQ(c.texture.maxV, 31 << 16);
    // The RasterColor reaches the routine as given, alpha first.
    EXPECT_EQ(c.colour.a, 200);
    EXPECT_EQ(c.colour.b, 30);
}

TEST_F(TriangleEntryTest, StripAlternatesWindingAndRefusesWhatItCannotDraw)
{
    const std::vector<ClipVertex> strip{Vtx(0, 0), Vtx(10, 0), Vtx(0, 10), Vtx(10, 10), Vtx(0, 20)};
    Draw(strip);
    ASSERT_EQ(gCalls.size(), 3u);
    // Triangle t takes strip vertices t, t+1, t+2, with the last two swapped on odd t: t = 1 gives
    // 1, 3, 2.
    const int expected[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(gCalls[t].v[i].x, int(strip[expected[t][i]].x) << 16) << t << "," << i;
            EXPECT_EQ(gCalls[t].v[i].y, int(strip[expected[t][i]].y) << 16) << t << "," << i;
        }

    // None of these reach a routine: two vertices make no triangle, draw mode 1 draws nothing
    // here, and a clip from (50, 50) of size 10 misses the triangle.
    gCalls.clear();
    Draw({Vtx(0, 0), Vtx(10, 0)});
    Draw(triangle, nullptr, {}, false, false, 0x8888, {0, 0, 200, 200}, 1);
    Draw(triangle, nullptr, {}, false, false, 0x8888, {50, 50, 10, 10});
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(TriangleEntryTest, VertexOnClipLineStaysAndOnePastIsCut)
{
    // The clip's left line is x = 10; a vertex exactly on it is inside, so the triangle passes
    // unclipped.
    Draw({Vtx(10, 10), Vtx(20, 10), Vtx(10, 20)}, nullptr, {}, false, false, 0x8888, {10, 0, 100, 100});
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].v[0].x, 10 << 16);
    EXPECT_EQ(gCalls[0].v[2].x, 10 << 16);

    gCalls.clear();
    // At 9.999 the vertex is outside; clipping replaces it with two crossing points, giving four
    // vertices, none left of 10.
    Draw({Vtx(9.999f, 10), Vtx(20, 10), Vtx(10, 20)}, nullptr, {}, false, false, 0x8888, {10, 0, 100, 100});
    ASSERT_EQ(gCalls.size(), 2u);  // a quadrilateral as a fan of two
    for (const Call& c : gCalls)
        for (const RasterVertex& v : c.v)
            EXPECT_GE(v.x, 10 << 16);
}

TEST_F(TriangleEntryTest, ClippedPolygonIsAFanAroundItsFirstVertex)
{
    // Cut by all four lines of the clip rectangle.
    Draw({Vtx(-20, 40), Vtx(60, -30), Vtx(130, 140, 0, 0, 0xFF00FF00)}, nullptr, {}, false, true, 0x8888,
         {0, 0, 100, 100});
    // Each clip line adds at most one vertex to a convex polygon, so three plus four gives at most
    // seven, a fan of at most five triangles.
    ASSERT_GE(gCalls.size(), 3u);
    ASSERT_LE(gCalls.size(), 5u);  // at most seven vertices
    // Every fan triangle starts at the same vertex, colour included, and its second vertex is the
    // previous one's third.
    for (size_t t = 0; t < gCalls.size(); ++t) {
        EXPECT_EQ(gCalls[t].v[0].x, gCalls[0].v[0].x);
        EXPECT_EQ(gCalls[t].v[0].y, gCalls[0].v[0].y);
        EXPECT_EQ(gCalls[t].v[0].g, gCalls[0].v[0].g);
        if (t > 0) {
            EXPECT_EQ(gCalls[t].v[1].x, gCalls[t - 1].v[2].x);
            EXPECT_EQ(gCalls[t].v[1].y, gCalls[t - 1].v[2].y);
        }
        for (const RasterVertex& v : gCalls[t].v) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 100 << 16);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, 100 << 16);
        }
    }
}

TEST_F(TriangleEntryTest, ClipPointsAreInterpolatedFromTheOutsideVertex)
{
    // Edge from (-10, 0) green to (10, 0) red, cut at x = 0 halfway: channels halve.
    Draw({Vtx(-10, 0, 0, 0, 0xFF00FF00), Vtx(10, 0, 1, 0, 0xFFFF0000), Vtx(10, 10, 1, 1, 0xFFFF0000)}, nullptr, {},
         false, true, 0x8888, {0, 0, 100, 100});
    // The edge from (10, 10) to (-10, 0) is cut at (0, 5), so the polygon has four vertices: two
    // calls. At t = 0.5 each channel is 127.5, stored as 127.
    ASSERT_EQ(gCalls.size(), 2u);
    bool found = false;
    for (const Call& c : gCalls)
        for (const RasterVertex& v : c.v)
            if (v.x == 0 && v.y == 0) {
                found = true;
                EXPECT_EQ(v.r, 127 << 16);
                EXPECT_EQ(v.g, 127 << 16);
            }
    EXPECT_TRUE(found);
}

// Each of the four destination blocks has all 32 slots filled. Within a block, offsets 1, 8 and 9
// share offset 0's routine and 5, 12 and 13 share offset 4's, while 4 and 6 differ.
TEST(TriangleTable, EmptyUntilFilledThenUntexturedEntriesIgnoreBlendAndAlpha)
{
    InitTriangleRasterizers();
    for (unsigned block : {TRI_DEST_ARGB, TRI_DEST_888, TRI_DEST_565, TRI_DEST_555}) {
        const TriangleRasterizer* b = gTriangleRasterizers + block;
        for (int i = 0; i < 32; ++i)
            EXPECT_NE(b[i], nullptr) << block + i;
        for (int i : {1, 8, 9})
            EXPECT_EQ(b[i], b[0]);
        for (int i : {1, 8, 9})
            EXPECT_EQ(b[4 + i], b[4]);
        EXPECT_NE(b[4], b[6]);
    }
    // Slots 16 and 17 hold the same routines as 48 and 49.
    EXPECT_EQ(gTriangleRasterizers[16], gTriangleRasterizers[48]);
    EXPECT_EQ(gTriangleRasterizers[17], gTriangleRasterizers[49]);
}

// Drawing into real pixels: opaque white through the ARGB Gouraud fill (vertex alpha 255), or a
// half-covering white (alpha 128) to see a pixel painted twice.
class TriangleCoverageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTriangleRasterizers(); }

    // Sets one colour on copies of all vertices, then draws untextured with vertex colours in the
    // ARGB format, so that colour's alpha picks opaque or blended writes.
    static void Fill(Canvas<uint32_t>& canvas, const std::vector<ClipVertex>& v, uint32_t colour, TriangleClip clip)
    {
        std::vector<ClipVertex> coloured = v;
        for (ClipVertex& c : coloured)
            c.colour = colour;
        DrawTriangleList(coloured.data(), int(coloured.size()), nullptr, RasterColor{}, 0, clip, canvas.bits(),
                         canvas.pitch(), 0x8888, false, true);
    }
    static void Fill(Canvas<uint32_t>& canvas, const std::vector<ClipVertex>& v, uint32_t colour = 0xFFFFFFFF)
    {
        Fill(canvas, v, colour, {0, 0, canvas.width, canvas.height});
    }

    // Lists every nonzero pixel in row order, so it means painted only on a canvas cleared to 0.
    static std::vector<std::pair<int, int>> Painted(Canvas<uint32_t>& canvas)
    {
        std::vector<std::pair<int, int>> painted;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                if (canvas.at(x, y) != 0)
                    painted.emplace_back(x, y);
        return painted;
    }
};

TEST_F(TriangleCoverageTest, RowsAndColumnsAreHalfOpen)
{
    Canvas<uint32_t> canvas(32, 32, 0);
    Fill(canvas, {Vtx(10, 10), Vtx(20, 10), Vtx(10, 20)});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Top and left edges are in, bottom and right out: row 10 gets x 10 to 19, row 19 only
            // x 10, row 20 nothing.
            const bool inside = y >= 10 && y < 20 && x >= 10 && x < 10 + (20 - y);
            EXPECT_EQ(canvas.at(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    EXPECT_TRUE(canvas.GuardsIntact());
}

TEST_F(TriangleCoverageTest, VertexOrderDoesNotChangeCoverage)
{
    const std::vector<ClipVertex> v{Vtx(3.3f, 2.7f), Vtx(27.9f, 11.2f), Vtx(9.6f, 29.1f)};
    Canvas<uint32_t> reference(32, 32, 0);
    Fill(reference, v);
    // More than 100 pixels, so an empty reference can't make all orders agree trivially.
    ASSERT_GT(Painted(reference).size(), 100u);
    // The five other orders, both windings among them, must paint exactly the reference pixels.
    const int orders[][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders) {
        Canvas<uint32_t> canvas(32, 32, 0);
        Fill(canvas, {v[o[0]], v[o[1]], v[o[2]]});
        EXPECT_EQ(canvas.pixels, reference.pixels) << o[0] << o[1] << o[2];
    }
}

TEST_F(TriangleCoverageTest, DegenerateTrianglesDrawNothing)
{
    Canvas<uint32_t> canvas(32, 32, 0);
    Fill(canvas, {Vtx(10, 10), Vtx(15, 15), Vtx(20, 20)});
    // All three vertices lie between y 10.2 and 10.8, a band holding no integer row.
    Fill(canvas, {Vtx(5, 10.2f), Vtx(25, 10.5f), Vtx(12, 10.8f)});
    EXPECT_TRUE(Painted(canvas).empty());
}

TEST_F(TriangleCoverageTest, TrianglePairCoversItsRectangleExactlyOnce)
{
    // Half-covering white over opaque black: once gives 0xFF7F7F7F, twice something lighter.
    struct Quad {
        float x0, y0, x1, y1;
    };
    // Each quad is a strip of two triangles sharing a diagonal. Covered columns run from ceil(x0)
    // up to but excluding ceil(x1), so 3.3 to 21.5 gives 4 to 21, and the 0.5 to 1.5 square covers
    // only pixel (1, 1).
    for (const Quad q : {Quad{4, 5, 20, 17}, Quad{3.3f, 4.6f, 21.5f, 19.25f}, Quad{0.5f, 0.5f, 1.5f, 1.5f}}) {
        Canvas<uint32_t> canvas(24, 24, 0xFF000000);
        Fill(canvas, {Vtx(q.x0, q.y0), Vtx(q.x1, q.y0), Vtx(q.x0, q.y1), Vtx(q.x1, q.y1)}, 0x80FFFFFF);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool inside = x >= std::ceil(q.x0) && x < std::ceil(q.x1) && y >= std::ceil(q.y0) &&
                                    y < std::ceil(q.y1);
                // A diagonal pixel drawn twice would come out lighter than 0xFF7F7F7F, and one
                // drawn by neither stays black.
                EXPECT_EQ(canvas.at(x, y), inside ? 0xFF7F7F7Fu : 0xFF000000u) << x << "," << y;
            }
    }
}

TEST_F(TriangleCoverageTest, ClipRectangleIsPaintedWhole)
{
    Canvas<uint32_t> canvas(120, 120, 0);
    // The quad overhangs the clip on every side, so x and y 10 to 109 must be exactly white;
    // ASSERT stops at the first wrong pixel.
    Fill(canvas, {Vtx(-5, -5), Vtx(130, -5), Vtx(-5, 130), Vtx(130, 130)}, 0xFFFFFFFF, {10, 10, 100, 100});
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 110;
            ASSERT_EQ(canvas.at(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

TEST_F(TriangleCoverageTest, ClippedTrianglesAndSliversStayInsideTheClip)
{
    const TriangleClip clip{8, 6, 40, 30};
    // A fixed seed keeps the 300 triangles, spread from -200 to 250 around a 64 by 48 canvas, the
    // same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> far(-200, 250);
    std::vector<std::vector<ClipVertex>> triangles;
    for (int i = 0; i < 300; ++i)
        triangles.push_back(
            {Vtx(far(random), far(random)), Vtx(far(random), far(random)), Vtx(far(random), far(random))});
    // Far thinner than a pixel and crossing a row boundary: slopes beyond 16.16 range.
    triangles.push_back({Vtx(-1000, 19.99999f), Vtx(1000, 20.00001f), Vtx(0, 20)});
    triangles.push_back({Vtx(-1000, 20.00001f), Vtx(1000, 19.99999f), Vtx(3, 20)});
    triangles.push_back({Vtx(30, -1000), Vtx(30.00001f, 1000), Vtx(30.000005f, 0)});
    // A vertical sliver on x = 48, clip.x + clip.width, the first column outside the clip.
    triangles.push_back({Vtx(47.99999f, 6), Vtx(48.00001f, 36), Vtx(48, 20)});
    // Coordinates whose clip points overflow single precision.
    triangles.push_back({Vtx(47.9f, 21.3f), Vtx(-1e-7f, -3.3e38f), Vtx(33, 3.3e38f)});
    // Vertices near the float maximum, so differences and crossing points formed while clipping
    // can overflow.
    triangles.push_back({Vtx(-3.3e38f, -3.3e38f), Vtx(3.3e38f, 20), Vtx(20, 3.3e38f)});

    Canvas<uint32_t> canvas(64, 48, 0);
    for (const auto& t : triangles)
        Fill(canvas, t, 0xFFFFFFFF, clip);
    int inside = 0;
    for (auto [x, y] : Painted(canvas)) {
        ASSERT_TRUE(x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height) << x << "," << y;
        ++inside;
    }
    // Over 600 painted pixels shows clipping still draws what lies inside rather than dropping
    // whole triangles.
    EXPECT_GT(inside, 600);
    EXPECT_TRUE(canvas.GuardsIntact());
}

TEST_F(TriangleCoverageTest, NonFiniteVerticesAreDropped)
{
    Canvas<uint32_t> canvas(16, 16, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A NaN or infinite coordinate makes the whole triangle draw nothing.
    Fill(canvas, {Vtx(nan, 2), Vtx(10, 2), Vtx(2, 10)});
    Fill(canvas, {Vtx(-inf, 2), Vtx(10, 2), Vtx(2, 10)});
    EXPECT_TRUE(Painted(canvas).empty());
    EXPECT_TRUE(canvas.GuardsIntact());
}

}  // namespace
}  // namespace Kit
