// Textured triangle lists in screen or 3D coordinates. An image held in one texture goes
// through one batch; a larger image has each triangle cut along its piece borders.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/detail/d3d_states.h"
#include "kit/renderer/texture_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Kit {

namespace {

using namespace d3d_states;

// Screen vertices (types with an rhw field) are moved by (tx, ty) and keep their rhw; 3D vertices
// ignore the offset and are placed by the device transforms. A zero vertex colour falls back to
// the call's colour, and the texture coordinates are left for the caller to fill.
template <typename Vertex>
Vertex make_vertex(const TriangleVertex& in, float tx, float ty, std::uint32_t color)
{
    Vertex v{};
    if constexpr (Vertex::kHasRhw) {
        v.x = in.x + tx;
        v.y = in.y + ty;
        v.rhw = in.rhw;
    } else {
        v.x = in.x;
        v.y = in.y;
    }
    v.z = in.z;
    v.diffuse = in.color ? in.color : color;
    v.specular = 0;
    return v;
}

// The per-piece lists of one vertex type, kept between calls so that their storage is reused.
template <typename Vertex>
std::vector<VertexList<Vertex>>& piece_lists()
{
    static std::vector<VertexList<Vertex>> lists;
    return lists;
}

// How much of its texture the context's second texture fills (all of it when there is none): like
// the image, it may lie in a texture padded to a larger size.
std::pair<float, float> second_texture_fill(const Graphics* g)
{
    auto* second = g ? dynamic_cast<MemoryImage*>(g->mSecondTexture) : nullptr;
    if (!second || !second->mTextureData)
        return {1.0f, 1.0f};
    return {second->mTextureData->mMaxTotalU, second->mTextureData->mMaxTotalV};
}

// The second texture's window in its texture's coordinates.
TextureWindow second_texture_window(const Graphics* g, const TextureWindow& w)
{
    const auto [su, sv] = second_texture_fill(g);
    // Offset and scale both shrink by the fill, so the window's 0..1 range lands on the filled
    // part: with su 0.5 an offset of 0.2 becomes 0.1 and a scale of 1 becomes 0.5.
    return TextureWindow{w.mUOffset * su, w.mVOffset * sv, w.mUScale * su, w.mVScale * sv};
}

D3DMATRIX to_d3d(const velto::math::Matrix4& m)
{
    D3DMATRIX out;
    // The raw copy keeps element order, so both are read as the same rows of four; the assert
    // rejects a size mismatch at compile time.
    static_assert(sizeof out == sizeof m.m);
    std::memcpy(&out, m.m, sizeof out);
    return out;
}

// A texture matrix moves the image's coordinates, but the vertices reach the device in those of a
// texture the image fills su by sv of: the device gets diag(1/su, 1/sv, 1, 1) x M x diag(su, sv, 1, 1).
D3DMATRIX texture_matrix(const velto::math::Matrix4& m, float su, float sv)
{
    velto::math::Matrix4 r;
    r.assign(m);
    // Skipped when a fill is zero or negative, such as texture data not yet laid out, so nothing
    // is divided by zero.
    if (su > 0 && sv > 0) {
        // Dividing rows 0 and 1 applies diag(1/su, 1/sv) on the left, and scaling columns 0 and 1
        // applies diag(su, sv) on the right. Entry [0][0] comes back unchanged, while a
        // translation in row 3 is scaled: with su 0.5, m[3][0] = 0.2 becomes 0.1.
        for (int i = 0; i < 4; ++i) {
            r.m[0][i] /= su;
            r.m[1][i] /= sv;
        }
        for (auto& row : r.m) {
            row[0] *= su;
            row[1] *= sv;
        }
    }
    return to_d3d(r);
}

}  // namespace

template <typename Vertex>
void D3DInterface::DrawTriangles(const TriangleVertex* vertices, int triangles, std::uint32_t color, MemoryImage* image,
                                 float tx, float ty, const TextureWindow& w, const TextureWindow& w2)
{
    Device* d = mDevice.get();
    TextureData& data = *image->mTextureData;
    // Declared first so that its destructor puts back any source blend it changed once the drawing
    // below is done.
    PremultipliedBlend blend(d, data.mPremultiplied, Color(static_cast<int>(color)));
    if (mApp && mApp->mDebugDrawing)
        render_state(d, D3DRS_FILLMODE, D3DFILL_WIREFRAME);

    const float maxU = data.mMaxTotalU, maxV = data.mMaxTotalV;
    // Both edges within one regular piece: a single texture holds the image and nothing is cut.
    // Coordinates are scaled by the fill, so u 1 with maxU 0.78 becomes 0.78, the image's right
    // edge in its padded texture.
    if (maxU <= 1.0f && maxV <= 1.0f) {
        velto::g::d3d::BatchRenderer<Vertex> batch;
        batch.Begin(d, std::min(triangles, 100));
        if (!data.mPieces.empty())
            texture(d, 0, data.mPieces[0].mTexture);
        for (int t = 0; t < triangles; ++t) {
            Vertex* out = batch.Reserve(3);
            for (int i = 0; i < 3; ++i) {
                const TriangleVertex& in = vertices[3 * t + i];
                Vertex v = make_vertex<Vertex>(in, tx, ty, color);
                v.tu = (w.mUOffset + w.mUScale * in.u) * maxU;
                v.tv = (w.mVOffset + w.mVScale * in.v) * maxV;
                // The callers pass the second window already converted by second_texture_window,
                // so no further fill factor is applied.
                v.tu2 = w2.mUOffset + w2.mUScale * in.u2;
                v.tv2 = w2.mVOffset + w2.mVScale * in.v2;
                out[i] = v;
            }
        }
        batch.End();
    } else {
        // Coordinates here are in regular-piece units: a 300-wide image in 256-wide pieces has
        // maxU 1.171875, so u 1 lands in column 1. Triangles are cut per piece and collected per
        // piece, so each piece texture is bound once.
        auto& lists = piece_lists<Vertex>();
        lists.resize(data.mPieces.size());
        for (auto& list : lists)
            list.clear();
        const float firstWidth = static_cast<float>(data.mPieces[0].mWidth);
        const float firstHeight = static_cast<float>(data.mPieces[0].mHeight);
        VertexList<Vertex> part;
        for (int t = 0; t < triangles; ++t) {
            Vertex tri[3];
            float minU = maxU, minV = maxV, maxTu = 0, maxTv = 0;
            for (int i = 0; i < 3; ++i) {
                const TriangleVertex& in = vertices[3 * t + i];
                tri[i] = make_vertex<Vertex>(in, tx, ty, color);
                tri[i].tu = (w.mUOffset + w.mUScale * in.u) * maxU;
                tri[i].tv = (w.mVOffset + w.mVScale * in.v) * maxV;
                // The second texture is not mapped on cut images; its coordinates are zeroed.
                tri[i].tu2 = tri[i].tv2 = 0;
                minU = std::min(minU, tri[i].tu);
                minV = std::min(minV, tri[i].tv);
                maxTu = std::max(maxTu, tri[i].tu);
                maxTv = std::max(maxTv, tri[i].tv);
            }
            // Covered columns run from the floor of the smallest u to the ceiling of the largest
            // minus one, clamped to the grid. u from 0.5 to 1.17 gives columns 0 and 1; a largest
            // u of exactly 1.0 gives column 0 only, so a triangle ending on a border never reaches
            // the next piece.
            const int col0 = std::max(0, static_cast<int>(std::floor(minU)));
            const int col1 = std::min(data.mColumns - 1, static_cast<int>(std::ceil(maxTu)) - 1);
            const int row0 = std::max(0, static_cast<int>(std::floor(minV)));
            const int row1 = std::min(data.mRows - 1, static_cast<int>(std::ceil(maxTv)) - 1);
            for (int row = row0; row <= row1; ++row) {
                for (int col = col0; col <= col1; ++col) {
                    const TexturePiece& piece = data.Piece(col, row);
                    part.clear();
                    for (const Vertex& v : tri) {
                        Vertex p = v;
                        p.tu -= static_cast<float>(col);
                        p.tv -= static_cast<float>(row);
                        // The last column's piece may differ from a regular one, so its
                        // coordinates are rescaled to its own width: with pieces 256 and 64 wide,
                        // 0.171875 times 256/64 gives 0.6875, which is 44 of 64 texels, the
                        // image's right edge.
                        if (col == data.mColumns - 1)
                            p.tu *= firstWidth / static_cast<float>(piece.mWidth);
                        if (row == data.mRows - 1)
                            p.tv *= firstHeight / static_cast<float>(piece.mHeight);
                        part.push_back(p);
                    }
                    ClipPolygonToUnitSquare(part);
                    // Row-major, the same order as mPieces, so list i is drawn with piece i's
                    // texture.
                    VertexList<Vertex>& list = lists[static_cast<std::size_t>(row) * data.mColumns + col];
                    // The clipped polygon is fanned from its first vertex: n vertices give n - 2
                    // triangles, and a part with fewer than three vertices adds none.
                    for (int i = 2; i < part.size(); ++i) {
                        list.push_back(part[0]);
                        list.push_back(part[i - 1]);
                        list.push_back(part[i]);
                    }
                }
            }
        }
        velto::g::d3d::BatchRenderer<Vertex> batch;
        // Both samplers clamp, so coordinates at a piece border do not wrap around to the opposite
        // edge of the piece.
        addressing(d, 0, false, false);
        addressing(d, 1, false, false);
        batch.Begin(d, 100);
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const VertexList<Vertex>& list = lists[i];
            if (list.empty())
                continue;
            texture(d, 0, data.mPieces[i].mTexture);
            // Each piece's vertices are submitted before the loop binds the next piece's texture,
            // so every part is drawn with its own piece.
            Vertex* out = batch.Reserve(list.size());
            std::memcpy(out, list.data(), sizeof(Vertex) * static_cast<std::size_t>(list.size()));
            batch.Submit();
        }
        batch.End();
    }
}

void D3DInterface::BltTrianglesTex(const TriangleVertex* vertices, int triangles, const Color& color, int drawMode,
                                   Image* image, Graphics* g, float tx, float ty, bool linear,
                                   const TextureWindow& window, const TextureWindow& window2)
{
    // When PrepareImageDraw gives no image, the call draws nothing.
    MemoryImage* source = PrepareImageDraw(image, drawMode, g, linear);
    if (source)
        DrawTriangles<_D3DTLVERTEX>(vertices, triangles, color.ToInt(), source, tx, ty, window,
                                    second_texture_window(g, window2));
}

// The screen offsets are unnamed and ignored: 3D vertices are placed by the world, view and
// projection matrices, and DrawTriangles gets offsets of zero.
void D3DInterface::BltTrianglesTex3D(const TriangleVertex* vertices, int triangles, const Color& color, int drawMode,
                                     Image* image, Graphics* g, float, float, bool linear, const TextureWindow& window,
                                     const TextureWindow& window2)
{
    MemoryImage* source = PrepareImageDraw(image, drawMode, g, linear);
    if (!source)
        return;
    Device* d = mDevice.get();
    // Without a context the device's transforms and texture transform flags are left as they are.
    if (g) {
        d->set_transform(D3DTS_WORLD, to_d3d(g->mWorldMatrix));
        d->set_transform(D3DTS_PROJECTION, to_d3d(g->mProjMatrix));
        d->set_transform(D3DTS_VIEW, to_d3d(g->mViewMatrix));
        // An image cut into pieces has its coordinates moved piece by piece: its matrix is taken as
        // it is.
        const TextureData& data = *source->mTextureData;
        const bool onePiece = data.mMaxTotalU <= 1 && data.mMaxTotalV <= 1;
        d->set_transform(D3DTS_TEXTURE0, onePiece ? texture_matrix(g->mTexMatrix0, data.mMaxTotalU, data.mMaxTotalV)
                                                  : to_d3d(g->mTexMatrix0));
        stage_state(d, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        if (g->mSecondTexture) {
            const auto [su, sv] = second_texture_fill(g);
            d->set_transform(D3DTS_TEXTURE1, texture_matrix(g->mTexMatrix1, su, sv));
            stage_state(d, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        }
    }
    // Addressing stays as the context's wrap flags set it (a material's texture may repeat); images
    // spread over several pieces are clamped when they are cut.
    DrawTriangles<_D3DVERTEX>(vertices, triangles, color.ToInt(), source, 0, 0, window,
                              second_texture_window(g, window2));
    // Both stages are reset even when stage 1 was never set, so later draws see no texture
    // transform; stage_state skips the write when the value is already there.
    stage_state(d, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    stage_state(d, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

}  // namespace Kit
