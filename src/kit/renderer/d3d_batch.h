#pragma once
// The vertices the renderer sends, growable vertex lists, batches in the device's shared
// dynamic vertex buffer, and the Sutherland-Hodgman clipper of polygons against a screen
// rectangle or the unit texture square.
#include "kit/graphics/rect.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <cstring>

namespace velto::g::d3d {
class Device;
class VertexBuffer;
}  // namespace velto::g::d3d

struct _D3DTLVERTEX {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float tu, tv, tu2, tv2;

    static constexpr DWORD kFvf = 0x2C4;
    static constexpr bool kHasRhw = true;
};

struct _D3DVERTEX {
    float x, y, z;
    D3DCOLOR diffuse, specular;
    float tu, tv, tu2, tv2;

    static constexpr DWORD kFvf = 0x2C2;
    static constexpr bool kHasRhw = false;
};

static_assert(sizeof(_D3DTLVERTEX) == 40 && sizeof(_D3DVERTEX) == 36);

namespace Kit {

// What the renderer sent to the device since the frame began; the application folds it into the
// developer overlay's peaks.
struct FrameStats {
    int mTriangles = 0;
    int mRenderStates = 0;  // render, texture-stage and sampler states that reached the device
    int mDrawPrimitives = 0;
};
FrameStats& RendererFrameStats();
// Counts one draw call of `primitives` primitives of the type.
inline void CountDraw(D3DPRIMITIVETYPE type, UINT primitives)
{
    FrameStats& stats = RendererFrameStats();
    ++stats.mDrawPrimitives;
    if (type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN)
        stats.mTriangles += static_cast<int>(primitives);
}

// A list with room for 100 vertices inline, so that clipping a quad allocates nothing.
template <typename Vertex>
class VertexList {
public:
    static constexpr int kInline = 100;

    VertexList() = default;
    VertexList(const VertexList& other) { *this = other; }
    VertexList& operator=(const VertexList& other)
    {
        if (this != &other) {
            mCount = 0;
            Reserve(other.mCount);
            std::memcpy(mData, other.mData, sizeof(Vertex) * static_cast<std::size_t>(other.mCount));
            mCount = other.mCount;
        }
        return *this;
    }
    ~VertexList()
    {
        if (mData != mInline)
            delete[] mData;
    }

    void Reserve(int capacity)
    {
        if (capacity <= mCapacity)
            return;
        Vertex* data = new Vertex[static_cast<std::size_t>(capacity)];
        std::memcpy(data, mData, sizeof(Vertex) * static_cast<std::size_t>(mCount));
        if (mData != mInline)
            delete[] mData;
        mData = data;
        mCapacity = capacity;
    }
    void push_back(const Vertex& v)
    {
        if (mCount == mCapacity)
            Reserve(mCapacity * 2);
        mData[mCount++] = v;
    }
    void clear() { mCount = 0; }
    int size() const { return mCount; }
    int capacity() const { return mCapacity; }
    bool empty() const { return mCount == 0; }
    Vertex& operator[](int i) { return mData[i]; }
    const Vertex& operator[](int i) const { return mData[i]; }
    Vertex* data() { return mData; }
    const Vertex* data() const { return mData; }

private:
    Vertex mInline[kInline];
    Vertex* mData = mInline;
    int mCount = 0;
    int mCapacity = kInline;
};

typedef VertexList<_D3DTLVERTEX> TLVertexList;

// A copy of a with the coordinates (and the colour, when the two differ) moved towards b by t.
template <typename Vertex>
Vertex InterpolateVertex(const Vertex& a, const Vertex& b, float t);

// Coordinate c (0 x, 1 y, 2 z, 3 tu, 4 tv) of a vertex; 0 for any other index.
template <typename Vertex>
float VertexCoordinate(const Vertex& v, int c)
{
    switch (c) {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    case 3:
        return v.tu;
    case 4:
        return v.tv;
    default:
        return 0.0f;
    }
}

// One edge against a plane: a lower bound keeps coordinate >= value, an upper bound < value.
template <typename Vertex>
void ClipPolygonEdge(int c, float value, bool upper, const Vertex& prev, const Vertex& cur, VertexList<Vertex>& out);
template <typename Vertex>
void ClipPolygonToPlane(int c, float value, bool upper, const VertexList<Vertex>& in, VertexList<Vertex>& out);

// Clips to the rectangle and draws what is left as a fan; false when nothing is left.
bool ClipPolygonToRect(const Rect& rect, const TLVertexList& polygon, velto::g::d3d::Device* device);
// Clips the texture coordinates to 0 <= tu, tv < 1 in place.
template <typename Vertex>
void ClipPolygonToUnitSquare(VertexList<Vertex>& polygon);

}  // namespace Kit

namespace velto::g::d3d {

// Appends vertices of one type into the device's shared dynamic vertex buffer and draws them.
template <typename Vertex>
class BatchRenderer {
public:
    explicit BatchRenderer(Device* device = nullptr) : mDevice(device) {}
    virtual ~BatchRenderer() { End(); }
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    void Begin(Device* device, int triangles);
    void Lock();
    void DrawPrimitives();
    void End();
    // Unlocks and draws what the lock holds; the batch stays bound.
    void Submit();
    // Room for k more vertices, locking again (and drawing what is held) when needed; returns
    // where to write them.
    Vertex* Reserve(int k);

    bool IsBound() const { return mBound; }
    int Capacity() const { return mCapacity; }
    int VertexCount() const { return mVertexCount; }

    Device* mDevice;
    int mCapacity = 0;
    int mStartVertex = 0;
    UINT mLockOffset = 0;
    int mVertexCount = 0;
    D3DPRIMITIVETYPE mPrimitiveType = D3DPT_TRIANGLELIST;
    bool mBound = false;
    VertexBuffer* mVertexBuffer = nullptr;
    Vertex* mWrite = nullptr;
    bool mLocked = false;
};

}  // namespace velto::g::d3d
