#pragma once
// The abstract picture that every drawing call targets or reads. It declares the whole drawing
// interface; every operation does nothing here, and the software image (MemoryImage) and the
// Direct3D images fill them in. An image may be a rectangular sub-image of a parent image.
//
// Pixels handed out by locks are 32-bit words 0xAARRGGBB, not premultiplied.
#include "kit/graphics/color.h"
#include "kit/graphics/matrix3.h"
#include "kit/graphics/rect.h"
#include "kit/raster/triangle_vertex.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

struct IDirect3DTexture9;

namespace Kit {

class Graphics;
class Image;
class ImageAnimInfo;

typedef boost::shared_ptr<Image> ImagePtr;

// Draw modes of every image draw. Software images draw the first two.
enum DrawMode : int { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1, DRAWMODE_MULTIPLY = 2 };

// One span of a scan-line fill.
struct Span {
    int mY, mX, mWidth;
};

class Image {
public:
    // A pixel lock: asks the top-most ancestor for the pixels of a rectangle and releases them
    // again when destroyed. mBits is null when the image hands out no pixels.
    class Lock {
    public:
        enum Mode { Mode_ReadWrite = 0, Mode_Read = 1, Mode_Write = 2, Mode_Discard = 3 };

        Lock(Image* image, const Rect& rect, int mode);
        virtual ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        Image* mImage;
        Rect mRect;  // in the coordinates of the image that serves the lock
        int mMode;
        std::uint32_t* mBits = nullptr;
        int mPitch = 0;  // bytes between rows
    };

    Image();
    virtual ~Image();
    Image& operator=(const Image&) = delete;

    virtual std::int64_t GetMemorySize();
    // Polygon fill; only the Direct3D images do it.
    virtual bool PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                          int ty);
    virtual void LockRegion(Lock* lock, const Rect& rect, int mode);
    virtual void UnlockRegion(Lock* lock);
    virtual Color do_get_pixel(int x, int y);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Outline covering columns x..x + width and rows y..y + height.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
    // Spans weighted by an 8-bit coverage mask of coverWidth x coverHeight bytes placed at
    // (coverX, coverY).
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                      int drawMode);
    // Rotation by angle (radians) about (centerX, centerY), relative to the source rectangle's
    // top-left corner.
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                            int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int drawMode, bool fastStretch);
    virtual void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                           const Color& color, int drawMode, const Rect& srcRect, bool blend);
    virtual void BltTrianglesTex(Image* texture, const TriangleVertex* vertices, int numTriangles, const Rect& clipRect,
                                 const Color& color, int drawMode, float tx, float ty, bool blend);
    virtual void BltTrianglesTex3D(Image* texture, const TriangleVertex* vertices, int numTriangles,
                                   const Rect& clipRect, const Color& color, int drawMode, float tx, float ty,
                                   bool blend);
    // The source rectangle drawn mirrored left to right.
    virtual void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, int drawMode, bool fastStretch);
    virtual void Create(int width, int height);
    virtual bool IsValid();
    virtual void begin_draw();
    virtual void end_draw();
    virtual IDirect3DTexture9* GetRenderTarget();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    void SetCurrentGraphics(Graphics* graphics) { mGraphics = graphics; }
    Graphics* GetCurrentGraphics() const { return mGraphics; }
    void SetRenderTargetFlag(bool flag) { mRenderTarget = flag; }
    bool GetRenderTargetFlag() const { return mRenderTarget; }

    // The pixel at (x, y): a sub-image reads its parent at the moved position; otherwise the
    // position is clamped into the image.
    Color GetPixel(int x, int y);
    // Makes this image the region (x, y, width, height) of the parent.
    void SetParentRegion(const ImagePtr& parent, int x, int y, int width, int height);
    // The image that finally holds the pixels: the top-most parent, or this image.
    Image* GetRootImage();

    ImagePtr mParent;           // empty for an ordinary image
    Rect mRegion;               // the sub-image's rectangle inside the parent
    bool mIsImageLink = false;  // made from an image-link file: its parent's link is released with it
    bool mDrawn = false;        // set each time a blit reads the image
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
    ImageAnimInfo* mAnimInfo = nullptr;  // owned
    Graphics* mGraphics = nullptr;       // the drawing context that last drew on the image
    bool mRenderTarget = false;

protected:
    // Copies the description (not the parent, links or drawn flag); the animation info deeply.
    Image(const Image& other);
};

}  // namespace Kit
