// Pieces of the renderer that need no frame: fractions, the polygon clipper and batch sizes.
#include "kit/renderer/cursor_image_drawer.h"
#include "kit/renderer/d3d_batch.h"
#include "kit/renderer/renderer_fixture.h"

namespace renderer_test {
namespace {

TEST(Ratio, IsStoredReduced)
{
    struct Case {
        int n, d, en, ed;
    } cases[] = {{640, 480, 4, 3}, {0, 5, 0, 1}, {800, 600, 4, 3}, {1920, 1080, 16, 9}, {7, 7, 1, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const Kit::Ratio r(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.en) << c.n << "/" << c.d;
        EXPECT_EQ(r.mDenominator, c.ed) << c.n << "/" << c.d;
    }
    EXPECT_EQ(Kit::Ratio(), Kit::Ratio(1, 1));
}

_D3DTLVERTEX vertex(float x, float y, D3DCOLOR color = 0xFFFFFFFFu)
{
    return _D3DTLVERTEX{x, y, 0, 1, color, 0, x / 10, y / 10, 0, 0};
}

TEST(PolygonClipper, EdgesInsideAndOutside)
{
    Kit::TLVertexList square;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        square.push_back(vertex(x, y));

    // A polygon inside comes out unchanged, in the same order.
    Kit::TLVertexList kept;
    Kit::ClipPolygonToPlane(0, 0.0f, false, square, kept);
    ASSERT_EQ(kept.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kept[i].x, square[i].x);
        EXPECT_EQ(kept[i].y, square[i].y);
    }

    // A vertex on a lower bound is inside; on an upper bound it is outside, so only the
    // intersection (here the same point) is kept of the edge that reaches it.
    Kit::TLVertexList out;
    Kit::ClipPolygonEdge(0, 10.0f, false, vertex(20, 0), vertex(10, 5), out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].y, 5.0f);
    out.clear();
    Kit::ClipPolygonEdge(0, 10.0f, true, vertex(0, 0), vertex(10, 5), out);
    ASSERT_EQ(out.size(), 1);  // the intersection only
    out.clear();
    Kit::ClipPolygonEdge(0, 10.0f, true, vertex(10, 5), vertex(20, 0), out);
    EXPECT_EQ(out.size(), 0);  // both outside

    // Cutting at x < 5 keeps the left half, with interpolated texture coordinates.
    Kit::TLVertexList half;
    Kit::ClipPolygonToPlane(0, 5.0f, true, square, half);
    ASSERT_EQ(half.size(), 4);
    for (int i = 0; i < half.size(); ++i) {
        EXPECT_LE(half[i].x, 5.0f);
        EXPECT_FLOAT_EQ(half[i].tu, half[i].x / 10);
    }
}

TEST(PolygonClipper, ColoursAreInterpolatedPerChannel)
{
    const _D3DTLVERTEX a = vertex(0, 0, 0xFF000000u), b = vertex(10, 0, 0x01FF80FFu);
    const _D3DTLVERTEX m = Kit::InterpolateVertex(a, b, 0.5f);
    EXPECT_EQ(m.diffuse, 0x807F407Fu);  // truncated towards zero: 255 + 0.5 * (1 - 255) = 128
    EXPECT_FLOAT_EQ(m.x, 5.0f);
    EXPECT_FLOAT_EQ(m.tu, 0.5f);
}

TEST(PolygonClipper, UnitSquareOfTextureCoordinates)
{
    Kit::TLVertexList triangle;
    triangle.push_back(_D3DTLVERTEX{0, 0, 0, 1, 0, 0, -0.5f, 0.5f, 0, 0});
    triangle.push_back(_D3DTLVERTEX{10, 0, 0, 1, 0, 0, 1.5f, 0.5f, 0, 0});
    triangle.push_back(_D3DTLVERTEX{5, 10, 0, 1, 0, 0, 0.5f, 0.9f, 0, 0});
    Kit::ClipPolygonToUnitSquare(triangle);
    ASSERT_GT(triangle.size(), 2);
    for (int i = 0; i < triangle.size(); ++i) {
        EXPECT_GE(triangle[i].tu, 0.0f);
        EXPECT_LE(triangle[i].tu, 1.0f);
    }
}

TEST(VertexList, GrowsBeyondItsInlineRoom)
{
    Kit::TLVertexList list;
    EXPECT_EQ(list.capacity(), 100);
    for (int i = 0; i < 250; ++i)
        list.push_back(vertex(static_cast<float>(i), 0));
    EXPECT_EQ(list.capacity(), 400);
    EXPECT_EQ(list.size(), 250);
    EXPECT_EQ(list[249].x, 249.0f);
    list.Reserve(10);  // below the capacity: nothing
    EXPECT_EQ(list.capacity(), 400);
}

TEST_F(RendererTest, BatchCapacityAndManyTrianglesInSeveralBatches)
{
    velto::g::d3d::BatchRenderer<_D3DTLVERTEX> batch;
    batch.Begin(renderer->GetDevice(), 21846);
    EXPECT_EQ(batch.Capacity(), 60000);
    batch.End();
    batch.Begin(renderer->GetDevice(), 100);
    EXPECT_EQ(batch.Capacity(), 300);
    batch.End();

    // 150 one-pixel-row triangles of a single-piece image: two batches, all drawn.
    Kit::MemoryImage* picture = solid(4, 4, 0xFF00FF00u);
    std::vector<Kit::TriangleVertex> triangles;
    for (int i = 0; i < 150; ++i) {
        const float y = static_cast<float>(i) - 0.5f;
        triangles.push_back({-0.5f, y, 0, 1, 0, 0, 0, 0, 0});
        triangles.push_back({19.5f, y, 0, 1, 1, 0, 0, 0, 0});
        triangles.push_back({-0.5f, y + 1, 0, 1, 0, 1, 0, 0, 0});
    }
    {
        Kit::Graphics g(screen);
        g.DrawTrianglesTex(picture, triangles.data(), 150);
    }
    read();
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    EXPECT_EQ(at(0, 120), 0x00FF00u);
    EXPECT_EQ(at(0, 149), 0x00FF00u);
}

}  // namespace
}  // namespace renderer_test
