/*
 * Stands in for a drawing target in tests and paints no pixels. Each overridden drawing method
 * appends one DrawCall to calls, storing its arguments in shared fields along with the Graphics
 * current on the image at that moment. Add builds every record. The rotated and matrix blits reuse
 * the record BltF appends and then rename it. Triangle calls also copy their vertices into
 * triangleVertices, which keeps growing across calls. begin_draw and end_draw only count, with no
 * check that they pair.
 */
#pragma once
// A target image that draws nothing and records every drawing call it receives, with the
// drawing context that was current on it at the time.
#include "kit/graphics/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit_test {

// Uses EXPECT rather than ASSERT, so a wrong rectangle reports every mismatched field instead of
// stopping at the first.
inline void ExpectRect(const Kit::Rect& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.mX, x);
    EXPECT_EQ(r.mY, y);
    EXPECT_EQ(r.mWidth, w);
    EXPECT_EQ(r.mHeight, h);
}

// Fields are shared between ops: x and y hold the position for point and float blits but tx and ty
// for triangles, and flag holds fast or blend depending on the op.
struct DrawCall {
    std::string op;
    Kit::Image* src = nullptr;
    Kit::Rect rect;  // fill or outline rectangle, or the destination of stretches
    Kit::Rect srcRect;
    Kit::Rect clip;
    Kit::Color color;
    int mode = -1;
    float x = 0, y = 0;
    double angle = 0;
    float cx = 0, cy = 0;
    bool flag = false;  // fast stretch or linear blend
    Kit::Matrix3 matrix;
    // Points into the caller's array and is valid only while the caller keeps it; triangleVertices
    // holds the copies to inspect afterwards.
    const Kit::TriangleVertex* vertices = nullptr;
    // Number of triangles, not vertices: AddTriangles copies count * 3 vertices.
    int count = 0;
    // Taken from GetCurrentGraphics when the call arrives, so a test can check which context was
    // active for each draw.
    Kit::Graphics* graphics = nullptr;
};

class RecordingImage : public Kit::Image {
public:
    // Only the size is set; the recorder never reads or writes pixels.
    RecordingImage(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }

    void FillRect(const Kit::Rect& rect, const Kit::Color& color, int mode) override
    {
        DrawCall& c = Add("FillRect", nullptr, color, mode);
        c.rect = rect;
    }
    void DrawRect(const Kit::Rect& rect, const Kit::Color& color, int mode) override
    {
        DrawCall& c = Add("DrawRect", nullptr, color, mode);
        c.rect = rect;
    }
    void Blt(Kit::Image* src, int x, int y, const Kit::Rect& srcRect, const Kit::Color& color, int mode) override
    {
        AddPoint("Blt", src, x, y, srcRect, color, mode);
    }
    void BltMirror(Kit::Image* src, int x, int y, const Kit::Rect& srcRect, const Kit::Color& color, int mode) override
    {
        AddPoint("BltMirror", src, x, y, srcRect, color, mode);
    }
    void BltF(Kit::Image* src, float x, float y, const Kit::Rect& srcRect, const Kit::Rect& clip,
              const Kit::Color& color, int mode) override
    {
        DrawCall& c = Add("BltF", src, color, mode);
        c.x = x;
        c.y = y;
        c.srcRect = srcRect;
        c.clip = clip;
    }
    void BltRotated(Kit::Image* src, float x, float y, const Kit::Rect& srcRect, const Kit::Rect& clip,
                    const Kit::Color& color, int mode, double angle, float cx, float cy) override
    {
        // Records through BltF and then retags that entry; BltF is virtual, so a subclass override
        // that appends no entry or several would make calls.back() the wrong record.
        BltF(src, x, y, srcRect, clip, color, mode);
        DrawCall& c = calls.back();
        c.op = "BltRotated";
        c.angle = angle;
        c.cx = cx;
        c.cy = cy;
    }
    void StretchBlt(Kit::Image* src, const Kit::Rect& dest, const Kit::Rect& srcRect, const Kit::Rect& clip,
                    const Kit::Color& color, int mode, bool fast) override
    {
        AddStretch("StretchBlt", src, dest, srcRect, clip, color, mode, fast);
    }
    void StretchBltMirror(Kit::Image* src, const Kit::Rect& dest, const Kit::Rect& srcRect, const Kit::Rect& clip,
                          const Kit::Color& color, int mode, bool fast) override
    {
        AddStretch("StretchBltMirror", src, dest, srcRect, clip, color, mode, fast);
    }
    void BltMatrix(Kit::Image* src, float x, float y, const Kit::Matrix3& matrix, const Kit::Rect& clip,
                   const Kit::Color& color, int mode, const Kit::Rect& srcRect, bool blend) override
    {
        // Same retagging as BltRotated; srcRect and clip land in BltF's fields and blend goes in
        // flag.
        BltF(src, x, y, srcRect, clip, color, mode);
        DrawCall& c = calls.back();
        c.op = "BltMatrix";
        c.matrix = matrix;
        c.flag = blend;
    }
    void BltTrianglesTex(Kit::Image* src, const Kit::TriangleVertex* vertices, int count, const Kit::Rect& clip,
                         const Kit::Color& color, int mode, float tx, float ty, bool blend) override
    {
        AddTriangles("BltTrianglesTex", src, vertices, count, clip, color, mode, tx, ty, blend);
    }
    void BltTrianglesTex3D(Kit::Image* src, const Kit::TriangleVertex* vertices, int count, const Kit::Rect& clip,
                           const Kit::Color& color, int mode, float tx, float ty, bool blend) override
    {
        AddTriangles("BltTrianglesTex3D", src, vertices, count, clip, color, mode, tx, ty, blend);
    }
    void begin_draw() override { ++beginCount; }
    void end_draw() override { ++endCount; }

    std::vector<DrawCall> calls;
    // The copies for the n-th triangle call start at index 3 times the sum of the earlier calls'
    // counts.
    std::vector<Kit::TriangleVertex> triangleVertices;  // copies; the caller's array may be gone
    int beginCount = 0;
    int endCount = 0;

private:
    void AddPoint(const char* op, Kit::Image* src, int x, int y, const Kit::Rect& srcRect, const Kit::Color& color,
                  int mode)
    {
        DrawCall& c = Add(op, src, color, mode);
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        c.srcRect = srcRect;
    }
    void AddStretch(const char* op, Kit::Image* src, const Kit::Rect& dest, const Kit::Rect& srcRect,
                    const Kit::Rect& clip, const Kit::Color& color, int mode, bool fast)
    {
        DrawCall& c = Add(op, src, color, mode);
        c.rect = dest;
        c.srcRect = srcRect;
        c.clip = clip;
        c.flag = fast;
    }
    void AddTriangles(const char* op, Kit::Image* src, const Kit::TriangleVertex* vertices, int count,
                      const Kit::Rect& clip, const Kit::Color& color, int mode, float tx, float ty, bool blend)
    {
        DrawCall& c = Add(op, src, color, mode);
        c.vertices = vertices;
        c.count = count;
        c.clip = clip;
        c.x = tx;
        c.y = ty;
        c.flag = blend;
        // A square passed as count = 2 copies 6 vertices here; a count of zero or less copies
        // none.
        for (int i = 0; i < count * 3; ++i)
            triangleVertices.push_back(vertices[i]);
    }
    // Returns a reference into calls that the next push_back may invalidate, so every caller
    // finishes filling it in before recording anything else.
    DrawCall& Add(const char* op, Kit::Image* src, const Kit::Color& color, int mode)
    {
        DrawCall c;
        c.op = op;
        c.src = src;
        c.color = color;
        c.mode = mode;
        c.graphics = GetCurrentGraphics();
        calls.push_back(c);
        return calls.back();
    }
};

}  // namespace kit_test
