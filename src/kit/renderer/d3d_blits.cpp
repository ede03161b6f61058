// Rectangles, lines, polygons and image blits of the renderer. Quads go straight to the device
// as user-pointer strips; only quads that leave the clip rectangle are clipped into fans.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/detail/d3d_states.h"
#include "kit/renderer/texture_data.h"

#include <algorithm>

namespace Kit {

namespace {

using namespace d3d_states;

// Builds a screen-space vertex: x and y are followed by 0 and 1 in the initializer, the specular
// slot is 0, and u, v are given twice, once for each texture coordinate set.
_D3DTLVERTEX tl_vertex(float x, float y, D3DCOLOR color, float u = 0, float v = 0)
{
    return _D3DTLVERTEX{x, y, 0.0f, 1.0f, color, 0, u, v, u, v};
}

// Visits the parts of the source rectangle that fall in each piece, row band by row band:
// visit(piece, ox, oy, ex, ey, offsetX, offsetY) with the part's corners inside the piece and
// its offset from the source rectangle's corner.
template <typename Visit>
void for_each_piece_part(TextureData& data, const Rect& src, Visit visit)
{
    // right and bottom are exclusive edges of the source rectangle.
    const int right = src.mX + src.mWidth, bottom = src.mY + src.mHeight;
    // Rows are walked in bands. sy advances by the height of the last part visited in the band, so
    // each step of the outer loop moves down to the next row of pieces.
    for (int sy = src.mY; sy < bottom;) {
        int bandHeight = 0;
        for (int sx = src.mX; sx < right;) {
            // A position is split into a piece index and an offset inside that piece. With
            // mPieceWidth 256, sx 300 gives col 1 and ox 44.
            const int col = sx / data.mPieceWidth, row = sy / data.mPieceHeight;
            // A position left of, above, or past the piece grid ends the whole walk, not just this
            // row. Parts already visited stay drawn.
            if (sx < 0 || sy < 0 || col >= data.mColumns || row >= data.mRows)
                return;
            TexturePiece& piece = data.Piece(col, row);
            const int ox = sx % data.mPieceWidth, oy = sy % data.mPieceHeight;
            // A part ends at the piece edge or at the source edge, whichever comes first. With
            // 256-wide pieces and a source from 200 to 600, the parts span 200..256, then
            // 256..512, then 512..600.
            const int ex = std::min(ox + (right - sx), piece.mWidth);
            const int ey = std::min(oy + (bottom - sy), piece.mHeight);
            // An empty part ends the walk. Without this, sx or sy would not advance and the loops
            // would never finish. An empty part arises, for example, when an edge piece is
            // narrower than mPieceWidth.
            if (ex <= ox || ey <= oy)
                return;
            // dx and dy are the part's offset from the source corner, so the caller can place it
            // at the same offset from the destination point.
            visit(piece, ox, oy, ex, ey, sx - src.mX, sy - src.mY);
            sx += ex - ox;
            bandHeight = ey - oy;
        }
        sy += bandHeight;
    }
}

}  // namespace

void TextureData::Blt(Device* device, float x, float y, const Rect& src, const Color& color, Graphics*)
{
    PremultipliedBlend blend(device, mPremultiplied, color);
    // An empty source draws nothing and never reaches the piece walk.
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    vertex_format(device, _D3DTLVERTEX::kFvf);
    const D3DCOLOR c = color.ToInt();
    for_each_piece_part(*this, src, [&](TexturePiece& piece, int ox, int oy, int ex, int ey, int dx, int dy) {
        const float pw = static_cast<float>(piece.mWidth), ph = static_cast<float>(piece.mHeight);
        // UVs are fractions of this piece's own size. Texels 44..256 of a 256-wide piece map to u
        // from 0.171875 to 1.
        const float u0 = static_cast<float>(ox) / pw, v0 = static_cast<float>(oy) / ph;
        const float u1 = static_cast<float>(ex) / pw, v1 = static_cast<float>(ey) / ph;
        // The half-pixel shift lines texel centres up with pixel centres under Direct3D 9's
        // rasterization rules. A part at dx 0 drawn at x 10 spans 9.5..9.5+width.
        const float x0 = x + static_cast<float>(dx) - 0.5f, y0 = y + static_cast<float>(dy) - 0.5f;
        const float x1 = x0 + static_cast<float>(ex - ox), y1 = y0 + static_cast<float>(ey - oy);
        // Corners run top-left, top-right, bottom-left, bottom-right, so the strip's two triangles
        // cover the quad.
        const _D3DTLVERTEX quad[4] = {tl_vertex(x0, y0, c, u0, v0), tl_vertex(x1, y0, c, u1, v0),
                                      tl_vertex(x0, y1, c, u0, v1), tl_vertex(x1, y1, c, u1, v1)};
        // Each piece is its own texture, so every part is bound and drawn separately.
        texture(device, 0, piece.mTexture);
        draw_up(device, D3DPT_TRIANGLESTRIP, 2, quad);
    });
}

void TextureData::BltTransformed(Device* device, const Matrix3& m, const Rect& src, const Color& color, Graphics*,
                                 const Rect* clip, float x, float y, bool centered)
{
    PremultipliedBlend blend(device, mPremultiplied, color);
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    // When centered, local coordinates start at minus half the source size, so the matrix works
    // about the middle of the source. A 100-wide source then spans x -50..50.
    const float originX = centered ? -static_cast<float>(src.mWidth) / 2.0f : 0.0f;
    const float originY = centered ? -static_cast<float>(src.mHeight) / 2.0f : 0.0f;
    // Only uncentered draws take the half-pixel shift; centered ones are placed exactly where the
    // matrix puts them.
    const float offset = centered ? 0.0f : 0.5f;
    const D3DCOLOR c = color.ToInt();
    for_each_piece_part(*this, src, [&](TexturePiece& piece, int ox, int oy, int ex, int ey, int dx, int dy) {
        const float pw = static_cast<float>(piece.mWidth), ph = static_cast<float>(piece.mHeight);
        const float u0 = static_cast<float>(ox) / pw, v0 = static_cast<float>(oy) / ph;
        const float u1 = static_cast<float>(ex) / pw, v1 = static_cast<float>(ey) / ph;
        const float lx = originX + static_cast<float>(dx), ly = originY + static_cast<float>(dy);
        const float w = static_cast<float>(ex - ox), h = static_cast<float>(ey - oy);
        // Local corners run top-left, bottom-left, top-right, bottom-right. This order is also a
        // valid strip order and is matched index by index with uv.
        const float local[4][2] = {{lx, ly}, {lx, ly + h}, {lx + w, ly}, {lx + w, ly + h}};
        const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
        _D3DTLVERTEX corners[4];
        bool needsClip = false;
        for (int i = 0; i < 4; ++i) {
            const FPoint p = m.TransformPoint(local[i][0], local[i][1]);
            corners[i] = tl_vertex(p.mX + x - offset, p.mY + y - offset, c, uv[i][0], uv[i][1]);
            // The clip test is half-open: x equal to clip->mX + mWidth is already outside. One
            // corner outside sends the whole quad to clipping, even a quad lying entirely outside.
            if (clip && (corners[i].x < static_cast<float>(clip->mX) ||
                         corners[i].x >= static_cast<float>(clip->mX + clip->mWidth) ||
                         corners[i].y < static_cast<float>(clip->mY) ||
                         corners[i].y >= static_cast<float>(clip->mY + clip->mHeight)))
                needsClip = true;
        }
        texture(device, 0, piece.mTexture);
        // The vertex format is set only on this path. On the clipped path, drawing is left
        // entirely to ClipPolygonToRect.
        if (!needsClip) {
            vertex_format(device, _D3DTLVERTEX::kFvf);
            draw_up(device, D3DPT_TRIANGLESTRIP, 2, corners);
            // This return leaves only the lambda; the walk goes on with the next part.
            return;
        }
        // The strip order zigzags, so the corners are reordered to 0, 1, 3, 2. That walks the
        // quad's outline: top-left, bottom-left, bottom-right, top-right.
        TLVertexList polygon;
        polygon.push_back(corners[0]);
        polygon.push_back(corners[1]);
        polygon.push_back(corners[3]);
        polygon.push_back(corners[2]);
        ClipPolygonToRect(*clip, polygon, device);
    });
}

// Returns the image ready to be drawn from, or null in three cases: the batch cannot start, the
// image is not a MemoryImage, or its texture cannot be created. The blend state is applied after
// PrepareBatch because SetupDrawState writes the blend factors from g first, and the draw mode
// then overrides them.
MemoryImage* D3DInterface::PrepareImageDraw(Image* image, int drawMode, Graphics* g, bool linear)
{
    if (!PrepareBatch(g))
        return nullptr;
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (!source || !CreateImageTexture(source))
        return nullptr;
    ApplyBlendState(drawMode, Color(), source, g);
    // The premultiplied flag follows the render-target flag; PremultipliedBlend reads it in the
    // TextureData blits.
    source->mTextureData->mPremultiplied = source->GetRenderTargetFlag();
    SetLinearFilter(mDevice.get(), linear);
    return source;
}

// Fills a rectangle with no texture bound, so only the vertex colour shows. Rect (10,20,5,5)
// becomes corners 9.5,19.5 to 14.5,24.5.
void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode, Graphics* g)
{
    if (!PrepareBatch(g))
        return;
    ApplyBlendState(drawMode, color, nullptr, g);
    Device* d = mDevice.get();
    texture(d, 0, nullptr);
    vertex_format(d, _D3DTLVERTEX::kFvf);
    const float x0 = static_cast<float>(rect.mX) - 0.5f, y0 = static_cast<float>(rect.mY) - 0.5f;
    const float x1 = x0 + static_cast<float>(rect.mWidth), y1 = y0 + static_cast<float>(rect.mHeight);
    const D3DCOLOR c = color.ToInt();
    const _D3DTLVERTEX quad[4] = {tl_vertex(x0, y0, c), tl_vertex(x1, y0, c), tl_vertex(x0, y1, c),
                                  tl_vertex(x1, y1, c)};
    draw_up(d, D3DPT_TRIANGLESTRIP, 2, quad);
}

// Draws a single untextured line segment. Unlike the quads, its endpoints get no half-pixel shift.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, Graphics* g)
{
    if (!PrepareBatch(g))
        return;
    ApplyBlendState(drawMode, color, nullptr, g);
    Device* d = mDevice.get();
    texture(d, 0, nullptr);
    vertex_format(d, _D3DTLVERTEX::kFvf);
    const D3DCOLOR c = color.ToInt();
    const _D3DTLVERTEX line[2] = {tl_vertex(static_cast<float>(x1), static_cast<float>(y1), c),
                                  tl_vertex(static_cast<float>(x2), static_cast<float>(y2), c)};
    draw_up(d, D3DPT_LINESTRIP, 1, line);
}

// Fewer than three points draws nothing. Points are moved by tx, ty. Unclipped polygons are drawn
// as a fan around the first point, so 5 points give 3 triangles.
void D3DInterface::FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                            int ty, Graphics* g)
{
    if (count < 3 || !PrepareBatch(g))
        return;
    ApplyBlendState(drawMode, color, nullptr, g);
    Device* d = mDevice.get();
    texture(d, 0, nullptr);
    const D3DCOLOR c = color.ToInt();
    TLVertexList polygon;
    for (int i = 0; i < count; ++i)
        polygon.push_back(tl_vertex(static_cast<float>(tx + points[i].mX), static_cast<float>(ty + points[i].mY), c));
    // With a clip rectangle, the polygon is always handed to ClipPolygonToRect, even when it lies
    // wholly inside.
    if (clip) {
        ClipPolygonToRect(*clip, polygon, d);
        return;
    }
    vertex_format(d, _D3DTLVERTEX::kFvf);
    draw_up(d, D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2), polygon.data());
}

void D3DInterface::Blt(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode, Graphics* g,
                       bool linear)
{
    MemoryImage* source = PrepareImageDraw(image, drawMode, g, linear);
    if (source)
        source->mTextureData->Blt(mDevice.get(), x, y, src, color, g);
}

void D3DInterface::BltTransformed(Image* image, const Rect* clip, const Color& color, int drawMode, const Rect& src,
                                  const Matrix3& m, bool linear, Graphics* g, float x, float y, bool centered)
{
    MemoryImage* source = PrepareImageDraw(image, drawMode, g, linear);
    if (!source)
        return;
    Device* d = mDevice.get();
    // Transformed blits never wrap.
    addressing(d, 0, false, false);
    // x, y and centered are passed straight through to the TextureData version.
    source->mTextureData->BltTransformed(d, m, src, color, g, clip, x, y, centered);
}

// Positions the image with a pure translation, always uses linear filtering, and clips to clip
// through the transformed path.
void D3DInterface::BltF(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                        int drawMode, Graphics* g)
{
    Matrix3 m;
    m.Translate(x, y);
    BltTransformed(image, &clip, color, drawMode, src, m, true, g, 0, 0, false);
}

// With each call applied after the previous one, the pivot (centerX, centerY) is moved to the
// origin, rotated, then moved to (x + centerX, y + centerY). Linear filtering is always on.
void D3DInterface::BltRotated(Image* image, float x, float y, const Rect* clip, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& src, Graphics* g)
{
    Matrix3 m;
    m.Translate(-centerX, -centerY);
    m.Rotate(static_cast<float>(angle));
    m.Translate(centerX + x, centerY + y);
    BltTransformed(image, clip, color, drawMode, src, m, true, g, 0, 0, false);
}

void D3DInterface::StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                              int drawMode, bool fastStretch, Graphics* g, bool mirror)
{
    // A zero source size would divide by zero in the scale factors.
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    Matrix3 m;
    // The scale is destination size over source size; a 100-wide source stretched to 200 gives sx
    // 2.
    float sx = static_cast<float>(dest.mWidth) / static_cast<float>(src.mWidth);
    const float sy = static_cast<float>(dest.mHeight) / static_cast<float>(src.mHeight);
    // For a mirror, local x is first shifted to -width..0, and the negated scale then maps it to
    // width·sx..0, so the image lands flipped inside dest.
    if (mirror) {
        m.Translate(-static_cast<float>(src.mWidth), 0);
        sx = -sx;
    }
    m.Scale(sx, sy);
    m.Translate(static_cast<float>(dest.mX), static_cast<float>(dest.mY));
    // fastStretch selects point filtering; otherwise linear filtering is used.
    BltTransformed(image, clip, color, drawMode, src, m, !fastStretch, g, 0, 0, false);
}

// Mirrors with the same shift-and-negate steps at scale 1, with no clip. Unlike StretchBlt, it
// makes no size check.
void D3DInterface::BltMirror(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                             Graphics* g, bool linear)
{
    Matrix3 m;
    m.Translate(-static_cast<float>(src.mWidth), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, src, m, linear, g, 0, 0, false);
}

}  // namespace Kit
