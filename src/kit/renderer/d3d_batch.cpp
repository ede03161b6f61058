/*
 * Clips renderer polygons one plane at a time, alternating between two vertex lists, and streams
 * vertex batches into the device's shared dynamic vertex buffer. BatchRenderer expects this order:
 * Begin binds a buffer and vertex format, Reserve locks a range on demand and hands out write
 * pointers, Submit unlocks and draws what was written, and End submits and unbinds. Every draw
 * passes through CountDraw into the frame statistics.
 */
#include "kit/renderer/d3d_batch.h"

#include "d3d/device.h"
#include "d3d/vertex_buffer.h"

#include <cmath>

namespace Kit {

namespace {

// Interpolates one channel and truncates; 0x20 towards 0xA0 at t = 0.5 gives 96.
std::uint32_t lerp_channel(std::uint32_t a, std::uint32_t b, int shift, float t)
{
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    const int v = static_cast<int>(std::trunc(t * static_cast<float>(cb - ca) + static_cast<float>(ca)));
    return static_cast<std::uint32_t>(v & 0xFF) << shift;
}

template <typename Vertex>
bool inside(const Vertex& v, int c, float value, bool upper)
{
    const float coord = VertexCoordinate(v, c);
    // A vertex exactly on an upper bound counts as outside, so right and bottom edges are
    // exclusive.
    return upper ? coord < value : coord >= value;
}

}  // namespace

FrameStats& RendererFrameStats()
{
    static FrameStats stats;
    return stats;
}

template <typename Vertex>
Vertex InterpolateVertex(const Vertex& a, const Vertex& b, float t)
{
    // Starting from a copy keeps specular and any unlisted field equal to a's.
    Vertex r = a;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    if constexpr (Vertex::kHasRhw)
        r.rhw = a.rhw + (b.rhw - a.rhw) * t;
    r.tu = a.tu + (b.tu - a.tu) * t;
    r.tv = a.tv + (b.tv - a.tv) * t;
    r.tu2 = a.tu2 + (b.tu2 - a.tu2) * t;
    r.tv2 = a.tv2 + (b.tv2 - a.tv2) * t;
    if (a.diffuse != b.diffuse)
        r.diffuse = lerp_channel(a.diffuse, b.diffuse, 24, t) | lerp_channel(a.diffuse, b.diffuse, 16, t) |
                    lerp_channel(a.diffuse, b.diffuse, 8, t) | lerp_channel(a.diffuse, b.diffuse, 0, t);
    return r;
}

template <typename Vertex>
void ClipPolygonEdge(int c, float value, bool upper, const Vertex& prev, const Vertex& cur, VertexList<Vertex>& out)
{
    const bool prevIn = inside(prev, c, value, upper), curIn = inside(cur, c, value, upper);
    if (prevIn != curIn) {
        const float p = VertexCoordinate(prev, c), q = VertexCoordinate(cur, c);
        // t runs from prev towards cur; prev.x = -10 and cur.x = 30 against 0 give t = 0.25.
        out.push_back(InterpolateVertex(prev, cur, (value - p) / (q - p)));
    }
    if (curIn)
        out.push_back(cur);
}

template <typename Vertex>
void ClipPolygonToPlane(int c, float value, bool upper, const VertexList<Vertex>& in, VertexList<Vertex>& out)
{
    // Fewer than two vertices append nothing, leaving out empty.
    const int n = in.size();
    if (n < 2)
        return;
    ClipPolygonEdge(c, value, upper, in[n - 1], in[0], out);
    for (int i = 1; i < n; ++i)
        ClipPolygonEdge(c, value, upper, in[i - 1], in[i], out);
}

bool ClipPolygonToRect(const Rect& rect, const TLVertexList& polygon, velto::g::d3d::Device* device)
{
    // a and b take turns as input and output, each cleared before it is written; the result ends
    // in a.
    TLVertexList a(polygon), b;
    const float left = static_cast<float>(rect.mX), top = static_cast<float>(rect.mY);
    // Right and bottom are exclusive: x 0 with width 100 keeps x < 100.
    const float right = static_cast<float>(rect.mX + rect.mWidth), bottom = static_cast<float>(rect.mY + rect.mHeight);
    ClipPolygonToPlane(0, left, false, a, b);
    a.clear();
    ClipPolygonToPlane(1, top, false, b, a);
    b.clear();
    ClipPolygonToPlane(0, right, true, a, b);
    a.clear();
    ClipPolygonToPlane(1, bottom, true, b, a);
    if (a.size() <= 2)
        return false;
    if (device->get_fvf() != _D3DTLVERTEX::kFvf)
        device->set_fvf(_D3DTLVERTEX::kFvf);
    CountDraw(D3DPT_TRIANGLEFAN, static_cast<UINT>(a.size() - 2));
    // A fan of n vertices has n - 2 triangles, read directly from the list's memory.
    device->draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<UINT>(a.size() - 2), a.data(), sizeof(_D3DTLVERTEX));
    return true;
}

template <typename Vertex>
void ClipPolygonToUnitSquare(VertexList<Vertex>& polygon)
{
    VertexList<Vertex> other;
    // Coordinates 3 and 4 are tu and tv; the four passes keep 0 <= tu, tv < 1 and finish back in
    // polygon.
    ClipPolygonToPlane(3, 0.0f, false, polygon, other);
    polygon.clear();
    ClipPolygonToPlane(4, 0.0f, false, other, polygon);
    other.clear();
    ClipPolygonToPlane(3, 1.0f, true, polygon, other);
    polygon.clear();
    ClipPolygonToPlane(4, 1.0f, true, other, polygon);
}

template _D3DTLVERTEX InterpolateVertex(const _D3DTLVERTEX&, const _D3DTLVERTEX&, float);
template _D3DVERTEX InterpolateVertex(const _D3DVERTEX&, const _D3DVERTEX&, float);
template void ClipPolygonEdge(int, float, bool, const _D3DTLVERTEX&, const _D3DTLVERTEX&, VertexList<_D3DTLVERTEX>&);
template void ClipPolygonToPlane(int, float, bool, const VertexList<_D3DTLVERTEX>&, VertexList<_D3DTLVERTEX>&);
template void ClipPolygonToUnitSquare(VertexList<_D3DTLVERTEX>&);
template void ClipPolygonToUnitSquare(VertexList<_D3DVERTEX>&);

}  // namespace Kit

namespace velto::g::d3d {

template <typename Vertex>
void BatchRenderer<Vertex>::Begin(Device* device, int triangles)
{
    // A second Begin while bound is ignored, device and triangle count included.
    if (mBound)
        return;
    mDevice = device;
    // Three vertices per triangle, capped: 30000 triangles would need 90000 and get 60000.
    mCapacity = 3 * triangles > 65534 ? 60000 : 3 * triangles;
    mVertexBuffer = device->get_dynamic_vertex_buffer(Vertex::kFvf, sizeof(Vertex), static_cast<UINT>(mCapacity), 0);
    if (device->get_fvf() != Vertex::kFvf)
        device->set_fvf(Vertex::kFvf);
    mVertexBuffer->set_stream_source(0, sizeof(Vertex), 0);
    mStartVertex = 0;
    mBound = true;
}

template <typename Vertex>
void BatchRenderer<Vertex>::Lock()
{
    const UINT s = sizeof(Vertex);
    const UINT length = static_cast<UINT>(mCapacity) * s;
    if (length > mVertexBuffer->capacity()) {
        // More than the shared buffer holds: take a larger one.
        mVertexBuffer = mDevice->get_dynamic_vertex_buffer(Vertex::kFvf, s, static_cast<UINT>(mCapacity), 0);
        mVertexBuffer->set_stream_source(0, s, 0);
    }
    // Writing resumes one vertex past the buffer's position; position 400 with 40-byte vertices
    // gives vertex 11 at byte 440.
    const UINT next = mVertexBuffer->position() / s + 1;
    const UINT offset = next * s;
    // When the range fits behind data already in use it is appended with no-overwrite; otherwise
    // the buffer is discarded and writing restarts at vertex 0.
    if (offset + length < mVertexBuffer->capacity()) {
        mWrite = static_cast<Vertex*>(mVertexBuffer->lock(offset, length, D3DLOCK_NOOVERWRITE));
        mStartVertex = static_cast<int>(next);
        mLockOffset = offset;
    } else {
        mWrite = static_cast<Vertex*>(mVertexBuffer->lock(0, length, D3DLOCK_DISCARD));
        mStartVertex = 0;
        mLockOffset = 0;
    }
    // A user-pointer draw since Begin unbinds the stream.
    if (mDevice->get_stream_buffer(0) != mVertexBuffer->buffer())
        mVertexBuffer->set_stream_source(0, s, 0);
    if (mDevice->get_fvf() != Vertex::kFvf)
        mDevice->set_fvf(Vertex::kFvf);
    // mStartVertex tells DrawPrimitives where this lock's vertices begin.
    mVertexCount = 0;
    mLocked = true;
}

template <typename Vertex>
void BatchRenderer<Vertex>::DrawPrimitives()
{
    int count;
    // 12 vertices make 6 lines, 4 list triangles, or 10 strip or fan triangles.
    if (mPrimitiveType == D3DPT_LINELIST)
        count = mVertexCount / 2;
    else if (mPrimitiveType == D3DPT_TRIANGLELIST)
        count = mVertexCount / 3;
    else
        count = mVertexCount - 2;
    Kit::CountDraw(mPrimitiveType, static_cast<UINT>(count));
    mDevice->draw_primitive(mPrimitiveType, static_cast<UINT>(mStartVertex), static_cast<UINT>(count));
}

template <typename Vertex>
void BatchRenderer<Vertex>::Submit()
{
    if (mLocked) {
        mVertexBuffer->unlock();
        mLocked = false;
        if (mVertexCount > 0)
            DrawPrimitives();
    }
}

template <typename Vertex>
void BatchRenderer<Vertex>::End()
{
    Submit();
    mBound = false;
}

template <typename Vertex>
Vertex* BatchRenderer<Vertex>::Reserve(int k)
{
    // With too little room, capacity grows to k when k exceeds it, the held vertices are drawn and
    // a new range is locked; capacity 300 holding 290 with k = 12 draws 290 and restarts at count
    // 12.
    if (k > mCapacity - mVertexCount) {
        if (k > mCapacity)
            mCapacity = k;
        Submit();
        Lock();
    }
    // The first Reserve after Begin or Submit locks on demand.
    if (!mLocked)
        Lock();
    Vertex* at = mWrite + mVertexCount;
    mVertexCount += k;
    return at;
}

template class BatchRenderer<_D3DTLVERTEX>;
template class BatchRenderer<_D3DVERTEX>;

}  // namespace velto::g::d3d
