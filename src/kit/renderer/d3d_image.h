#pragma once
// Images drawn on with Direct3D: D3DImage keeps software pixels but takes its draws through the
// renderer; RTImage is backed by a render texture, so what is drawn into it stays on the card
// and is read back on demand; D3dScreenImage is the frame itself (the back buffer, or a target
// of the logical size that is stretched into the window when the frame ends).
#include "kit/graphics/memory_image.h"
#include "platform/d3d9/d3d9.h"

#include <boost/shared_ptr.hpp>

namespace velto::g::d3d {
class Surface;
}

namespace Kit {

class D3DInterface;
class Graphics;

// The device's render target, depth surface and viewport while an image is drawn into.
struct SavedRenderTarget {
    // Saves the device's target and viewport, makes the surface the target (without depth),
    // applies the context's state and opens the renderer's scene bracket.
    void Enter(D3DInterface* d3dInterface, IDirect3DSurface9* surface, const D3DVIEWPORT9& viewport, Graphics* g);
    // Puts the saved target (with or without its depth surface) and viewport back.
    void Leave(D3DInterface* d3dInterface, bool withDepth);
    void Release();

    D3DVIEWPORT9 mViewport{0, 0, 0, 0, 0.0f, 1.0f};
    boost::shared_ptr<velto::g::d3d::Surface> mRenderTarget, mDepthStencil;
};

// The drawing slots of an image drawn on through the renderer: sub-image sources are resolved
// and each draw goes to the renderer with the context that issued it. Nothing is drawn without
// a renderer.
template <typename Base>
class D3DDrawTarget : public Base {
public:
    explicit D3DDrawTarget(D3DInterface* d3dInterface) : mD3DInterface(d3dInterface) {}

    bool PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                  int ty) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
              int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, bool fastStretch) override;
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clipRect, const Color& color,
                   int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriangleVertex* vertices, int numTriangles, const Rect& clipRect,
                         const Color& color, int drawMode, float tx, float ty, bool blend) override;
    void BltTrianglesTex3D(Image* texture, const TriangleVertex* vertices, int numTriangles, const Rect& clipRect,
                           const Color& color, int drawMode, float tx, float ty, bool blend) override;
    void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, bool fastStretch) override;

    D3DInterface* mD3DInterface;

protected:
    void BltTriangles(Image* texture, const TriangleVertex* vertices, int count, const Color& color, int drawMode,
                      float tx, float ty, bool blend, bool in3D);
    // The stretch drawing of both public names; a mirrored one reads the source right to left.
    void StretchBltFlipped(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                           const Color& color, int drawMode, bool fastStretch, bool mirror);
};

class D3DImage : public D3DDrawTarget<MemoryImage> {
public:
    D3DImage();
    explicit D3DImage(D3DInterface* d3dInterface);
    // Takes the application's current renderer.
    void ReInit() override;
};

class RTImage : public D3DImage {
public:
    RTImage();
    explicit RTImage(D3DInterface* d3dInterface);
    ~RTImage() override;

    // Reads the render target back; the lock carries no pixels when that fails.
    void LockRegion(Lock* lock, const Rect& rect, int mode) override;
    void UnlockRegion(Lock* lock) override;
    Color do_get_pixel(int x, int y) override;
    void Create(int width, int height) override;
    bool IsValid() override;
    void begin_draw() override;
    void end_draw() override;
    IDirect3DTexture9* GetRenderTarget() override;
    std::uint32_t* GetBits() override;
    // Releases every surface and texture (the contents are lost); the next begin_draw makes
    // the render texture again.
    virtual void cleanup();

    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);

    IDirect3DTexture9* mRenderTexture = nullptr;
    IDirect3DTexture9* mStagingTexture = nullptr;
    D3DVIEWPORT9 mViewport{0, 0, 0, 0, 0.0f, 1.0f};
    SavedRenderTarget mSaved;
    IDirect3DSurface9* mRenderSurface = nullptr;
    IDirect3DSurface9* mLockedSurface = nullptr;
    DWORD mSavedSeparateAlpha = 1, mSavedBlendOpAlpha = 1, mSavedBlendOp = 1;
    DWORD mBlendOp = D3DBLENDOP_ADD;
};

class D3dScreenImage : public D3DDrawTarget<Image> {
public:
    explicit D3dScreenImage(D3DInterface* d3dInterface);
    ~D3dScreenImage() override;

    bool PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                  int ty) override;
    // Through a temporary software image.
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    // Sets the logical size and the rectangle of the window that shows it.
    void Create(int width, int height) override;
    void begin_draw() override;
    void end_draw() override;

    // Copies the intermediate target into the window's rectangle (end of a frame).
    void Finish();
    // Drops the intermediate target before a device reset.
    void Release();

    RECT mDestRect{0, 0, 0, 0};
    bool mStretchToWindow = true;
    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    D3DVIEWPORT9 mViewport{0, 0, 0, 0, 0.0f, 1.0f};
    SavedRenderTarget mSaved;
    int mWindowWidth = 0, mWindowHeight = 0;
};

}  // namespace Kit
