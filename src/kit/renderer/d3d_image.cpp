/*
 * Image types here render through Direct3D. The draw-target template forwards each image draw to
 * the D3DInterface after resolving sub-images to their top-most parent and marking the source
 * drawn. RTImage keeps a render-target texture that draws go into between begin_draw and end_draw,
 * and reads pixels back through a system-memory staging texture. D3dScreenImage renders into an
 * off-screen texture only when its size differs from the display; Finish stretches that texture
 * onto the back buffer. SavedRenderTarget holds the device's target, depth surface and viewport
 * from Enter until Leave, and Enter opens a BeginDraw level that end_draw must close.
 */
#include "kit/renderer/d3d_image.h"

#include "d3d/device.h"
#include "d3d/surface.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/texture_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Kit {

namespace {

// Null when no app instance exists.
D3DInterface* app_renderer() { return kit_app_instance ? kit_app_instance->mD3DInterface : nullptr; }

bool has_device(D3DInterface* iface)
{
    // True only when the interface, its device wrapper and the underlying Direct3D device all
    // exist.
    return iface && iface->GetDevice() && iface->GetDevice()->get_direct3d_device();
}

// Releases the object and nulls the pointer, so a second call on the same pointer does nothing.
template <typename T>
void release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// A sub-image source becomes its top-most parent with the source rectangle moved into it.
Image* resolve(Image* src, Rect& srcRect)
{
    // Offsets add up through every level of nesting. A child at (10,5) inside a parent at (100,0)
    // turns source (2,3) into (112,8) in the root.
    while (src && src->mParent) {
        srcRect.mX += src->mRegion.mX;
        srcRect.mY += src->mRegion.mY;
        src = src->mParent.get();
    }
    return src;
}

// The texture window of an image inside its top-most parent, and that parent.
Image* texture_window(Image* image, TextureWindow& window)
{
    // The region starts as the whole image, so its position in the root is the sum of the parent
    // offsets.
    Rect region(0, 0, image->GetWidth(), image->GetHeight());
    Image* root = resolve(image, region);
    window = TextureWindow();
    // A top-level image keeps a default window. A 64×32 sub-image at (128,0) in a 256×256 root
    // gives u offset 0.5, v offset 0, u scale 0.25 and v scale 0.125.
    if (root != image && root->GetWidth() > 0 && root->GetHeight() > 0) {
        const float w = static_cast<float>(root->GetWidth()), h = static_cast<float>(root->GetHeight());
        window.mUOffset = static_cast<float>(region.mX) / w;
        window.mVOffset = static_cast<float>(region.mY) / h;
        window.mUScale = static_cast<float>(region.mWidth) / w;
        window.mVScale = static_cast<float>(region.mHeight) / h;
    }
    return root;
}

}  // namespace

// --- Render targets

void SavedRenderTarget::Enter(D3DInterface* d3dInterface, IDirect3DSurface9* surface, const D3DVIEWPORT9& viewport,
                              Graphics* g)
{
    // Saves the viewport, colour target and depth surface before switching. The new target is set
    // with no depth surface.
    velto::g::d3d::Device* device = d3dInterface->GetDevice();
    device->get_viewport(mViewport);
    mRenderTarget = device->get_render_target(0);
    mDepthStencil = device->get_depth_stencil_surface();
    device->set_render_target(surface, nullptr);
    device->set_viewport(viewport);
    // The draw state is applied before BeginDraw opens the level that the image's end_draw closes.
    d3dInterface->SetupDrawState(g);
    d3dInterface->BeginDraw();
}

void SavedRenderTarget::Leave(D3DInterface* d3dInterface, bool withDepth)
{
    velto::g::d3d::Device* device = d3dInterface->GetDevice();
    // withDepth selects whether the saved depth surface goes back or the target is restored
    // without one.
    device->restore_render_target(mRenderTarget.get(), withDepth ? mDepthStencil.get() : nullptr);
    device->set_viewport(mViewport);
    Release();
}

void SavedRenderTarget::Release()
{
    // Drops the saved surfaces; Leave ends with this, so a target is not held after its draw.
    mRenderTarget.reset();
    mDepthStencil.reset();
}

// --- The drawing slots of both Direct3D targets

template <typename Base>
bool D3DDrawTarget<Base>::PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                                   int tx, int ty)
{
    // Returns false only when there is no interface; otherwise it reports true whatever FillPoly
    // did.
    if (!mD3DInterface)
        return false;
    mD3DInterface->FillPoly(points, count, clip, color, drawMode, tx, ty, this->GetCurrentGraphics());
    return true;
}

template <typename Base>
void D3DDrawTarget<Base>::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (mD3DInterface)
        mD3DInterface->FillRect(rect, color, drawMode, this->GetCurrentGraphics());
}

template <typename Base>
void D3DDrawTarget<Base>::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (mD3DInterface)
        mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode, this->GetCurrentGraphics());
}

template <typename Base>
void D3DDrawTarget<Base>::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // Draws the same non-antialiased line as DrawLine.
    DrawLine(x1, y1, x2, y2, color, drawMode);
}

template <typename Base>
void D3DDrawTarget<Base>::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!mD3DInterface || !src)
        return;
    Rect r = srcRect;
    src = resolve(src, r);
    // Cut to the target; the source rectangle loses what was cut on the left and top.
    const Rect cut = Rect(x, y, r.mWidth, r.mHeight).Intersection(Rect(0, 0, this->GetWidth(), this->GetHeight()));
    if (cut.mWidth <= 0 || cut.mHeight <= 0)
        return;
    // The source is marked drawn only when some of it lands on the target.
    src->mDrawn = true;
    // Linear filtering is off because the part is copied at whole-pixel positions.
    const Rect part(r.mX + cut.mX - x, r.mY + cut.mY - y, cut.mWidth, cut.mHeight);
    mD3DInterface->Blt(src, static_cast<float>(cut.mX), static_cast<float>(cut.mY), part, color, drawMode,
                       this->GetCurrentGraphics(), false);
}

template <typename Base>
void D3DDrawTarget<Base>::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect,
                               const Color& color, int drawMode)
{
    if (!mD3DInterface || !src)
        return;
    Rect r = srcRect;
    src = resolve(src, r);
    src->mDrawn = true;
    const RectD dest(x, y, r.mWidth, r.mHeight);
    const RectD cut = dest.Intersection(RectD(clipRect.mX, clipRect.mY, clipRect.mWidth, clipRect.mHeight));
    // A draw wholly inside the clip takes the plain linear blit, a partly clipped one takes the
    // transformed path, and one wholly outside draws nothing.
    if (cut == dest)
        mD3DInterface->Blt(src, x, y, r, color, drawMode, this->GetCurrentGraphics(), true);
    else if (cut.mWidth > 0 && cut.mHeight > 0)
        mD3DInterface->BltF(src, x, y, r, clipRect, color, drawMode, this->GetCurrentGraphics());
}

template <typename Base>
void D3DDrawTarget<Base>::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect,
                                     const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (!mD3DInterface || !src)
        return;
    Rect r = srcRect;
    src = resolve(src, r);
    src->mDrawn = true;
    mD3DInterface->BltRotated(src, x, y, &clipRect, color, drawMode, angle, centerX, centerY, r,
                              this->GetCurrentGraphics());
}

template <typename Base>
void D3DDrawTarget<Base>::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                     const Color& color, int drawMode, bool fastStretch)
{
    StretchBltFlipped(src, destRect, srcRect, clipRect, color, drawMode, fastStretch, false);
}

template <typename Base>
void D3DDrawTarget<Base>::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                           const Color& color, int drawMode, bool fastStretch)
{
    StretchBltFlipped(src, destRect, srcRect, clipRect, color, drawMode, fastStretch, true);
}

template <typename Base>
void D3DDrawTarget<Base>::StretchBltFlipped(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                            const Color& color, int drawMode, bool fastStretch, bool mirror)
{
    if (!mD3DInterface || !src)
        return;
    Rect r = srcRect;
    src = resolve(src, r);
    src->mDrawn = true;
    mD3DInterface->StretchBlt(src, destRect, r, &clipRect, color, drawMode, fastStretch, this->GetCurrentGraphics(),
                              mirror);
}

template <typename Base>
void D3DDrawTarget<Base>::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                                    const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    if (!mD3DInterface || !src)
        return;
    Rect r = srcRect;
    src = resolve(src, r);
    src->mDrawn = true;
    // centered is true, so the matrix works about the middle of the source before x, y are added.
    mD3DInterface->BltTransformed(src, &clipRect, color, drawMode, r, matrix, blend, this->GetCurrentGraphics(), x, y,
                                  true);
}

template <typename Base>
void D3DDrawTarget<Base>::BltTriangles(Image* texture, const TriangleVertex* vertices, int count, const Color& color,
                                       int drawMode, float tx, float ty, bool blend, bool in3D)
{
    if (!mD3DInterface || !texture)
        return;
    TextureWindow window, window2;
    // The root's texture is drawn, and window maps the vertex UVs into the sub-image's part of it.
    Image* root = texture_window(texture, window);
    root->mDrawn = true;
    Graphics* g = this->GetCurrentGraphics();
    // A sub-image second texture is replaced in g by its root, and the Graphics keeps that root
    // afterwards. Otherwise window2 stays default.
    if (g && g->mSecondTexture && g->mSecondTexture->mParent)
        g->SetSecondTexture(texture_window(g->mSecondTexture, window2));
    if (in3D)
        mD3DInterface->BltTrianglesTex3D(vertices, count, color, drawMode, root, g, tx, ty, blend, window, window2);
    else
        mD3DInterface->BltTrianglesTex(vertices, count, color, drawMode, root, g, tx, ty, blend, window, window2);
}

template <typename Base>
void D3DDrawTarget<Base>::BltTrianglesTex(Image* texture, const TriangleVertex* vertices, int numTriangles, const Rect&,
                                          const Color& color, int drawMode, float tx, float ty, bool blend)
{
    BltTriangles(texture, vertices, numTriangles, color, drawMode, tx, ty, blend, false);
}

template <typename Base>
void D3DDrawTarget<Base>::BltTrianglesTex3D(Image* texture, const TriangleVertex* vertices, int numTriangles,
                                            const Rect&, const Color& color, int drawMode, float tx, float ty,
                                            bool blend)
{
    BltTriangles(texture, vertices, numTriangles, color, drawMode, tx, ty, blend, true);
}

template <typename Base>
void D3DDrawTarget<Base>::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!mD3DInterface || !src)
        return;
    // A mirrored draw does not mark its source drawn.
    Rect r = srcRect;
    // Resolving is still needed so the source rectangle is measured in the root's texture.
    src = resolve(src, r);
    mD3DInterface->BltMirror(src, static_cast<float>(x), static_cast<float>(y), r, color, drawMode,
                             this->GetCurrentGraphics(), false);
}

// Both bases are instantiated here because the template's members are defined only in this file.
template class D3DDrawTarget<MemoryImage>;
template class D3DDrawTarget<Image>;

// --- D3DImage

D3DImage::D3DImage() : D3DDrawTarget(app_renderer()) {}

D3DImage::D3DImage(D3DInterface* d3dInterface) : D3DDrawTarget(d3dInterface) {}

// The interface is fetched again from the app before the base re-initializes.
void D3DImage::ReInit()
{
    mD3DInterface = app_renderer();
    MemoryImage::ReInit();
}

// --- RTImage

RTImage::RTImage() { SetRenderTargetFlag(true); }

// The render-target flag makes PrepareImageDraw treat this image's texture as premultiplied.
RTImage::RTImage(D3DInterface* d3dInterface) : D3DImage(d3dInterface) { SetRenderTargetFlag(true); }

// After cleanup, the image removes itself from the interface's set of render-target images.
RTImage::~RTImage()
{
    cleanup();
    if (mD3DInterface)
        mD3DInterface->mRTImageSet.erase(this);
}

// A locked surface is unlocked before anything is released.
void RTImage::cleanup()
{
    if (mLockedSurface)
        CheckDXError(mLockedSurface->UnlockRect(), "");
    release(mRenderSurface);
    mSaved.Release();
    release(mLockedSurface);
    release(mStagingTexture);
    release(mRenderTexture);
}

// Without a device, nothing changes, not even the size. An existing texture means a re-create, so
// its record and surfaces go first.
void RTImage::Create(int width, int height)
{
    if (!has_device(mD3DInterface))
        return;
    velto::g::d3d::Device* device = mD3DInterface->GetDevice();
    if (mRenderTexture) {
        // A new size: the old texture and the record over it go.
        mD3DInterface->RemoveTextureImage(this);
        cleanup();
    }
    mWidth = width;
    mHeight = height;
    if (width <= 0 || height <= 0) {
        // Direct3D refuses an empty texture: the image stays without one.
        MemoryImage::Create(width, height);
        return;
    }
    // The texture is created in the default pool as A8R8G8B8 with one level, for use as a render
    // target.
    mRenderTexture = device->create_direct3d_texture(static_cast<UINT>(width), static_cast<UINT>(height),
                                                     D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    mViewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    MemoryImage::Create(width, height);
    // Only an image with a live texture joins the interface's set.
    if (mRenderTexture)
        mD3DInterface->mRTImageSet.insert(this);
    // The MemoryImage version is called explicitly, which skips RTImage's texture readback.
    MemoryImage::GetBits();
}

bool RTImage::IsValid() { return mRenderTexture != nullptr; }

IDirect3DTexture9* RTImage::GetRenderTarget() { return mRenderTexture; }

// The viewport is applied at once and kept for the next begin_draw.
void RTImage::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    if (!has_device(mD3DInterface) || !mRenderTexture)
        return;
    mViewport = D3DVIEWPORT9{static_cast<DWORD>(x),
                             static_cast<DWORD>(y),
                             static_cast<DWORD>(width),
                             static_cast<DWORD>(height),
                             minZ,
                             maxZ};
    mD3DInterface->GetDevice()->set_viewport(mViewport);
}

// The texture is created lazily. begin_draw switches the device to it and clears it to 0 before
// drawing.
void RTImage::begin_draw()
{
    if (!has_device(mD3DInterface))
        return;
    velto::g::d3d::Device* device = mD3DInterface->GetDevice();
    if (!mRenderTexture)
        Create(mWidth, mHeight);
    if (!mRenderTexture)
        return;
    release(mRenderSurface);
    if (CheckDXError(mRenderTexture->GetSurfaceLevel(0, &mRenderSurface), ""))
        return;
    mSaved.Enter(mD3DInterface, mRenderSurface, mViewport, GetCurrentGraphics());
    device->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);

    // Colour blends with the context's factors; alpha keeps the larger of source and target.
    mSavedSeparateAlpha = device->get_render_state(D3DRS_SEPARATEALPHABLENDENABLE);
    mSavedBlendOpAlpha = device->get_render_state(D3DRS_BLENDOPALPHA);
    mSavedBlendOp = device->get_render_state(D3DRS_BLENDOP);
    device->set_render_state(D3DRS_SEPARATEALPHABLENDENABLE, 1);
    device->set_render_state(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX);
    device->set_render_state(D3DRS_BLENDOP, mBlendOp);
}

// Blend states are restored before the draw level closes and the previous target returns. The
// target comes back without its depth surface.
void RTImage::end_draw()
{
    if (!has_device(mD3DInterface) || !mRenderSurface)
        return;
    velto::g::d3d::Device* device = mD3DInterface->GetDevice();
    device->set_render_state(D3DRS_SEPARATEALPHABLENDENABLE, mSavedSeparateAlpha);
    device->set_render_state(D3DRS_BLENDOPALPHA, mSavedBlendOpAlpha);
    device->set_render_state(D3DRS_BLENDOP, mSavedBlendOp);
    mD3DInterface->EndDraw();
    mSaved.Leave(mD3DInterface, false);
    release(mRenderSurface);
    BitsChanged();
}

void RTImage::LockRegion(Lock* lock, const Rect& rect, int mode)
{
    if (!has_device(mD3DInterface) || !mRenderTexture) {
        MemoryImage::LockRegion(lock, rect, mode);
        return;
    }
    lock->mRect = rect;
    lock->mMode = mode;
    // A rectangle that is empty or sticks out of the image leaves the lock with its rect and mode
    // set but no bits.
    if (rect.mX < 0 || rect.mY < 0 || rect.mWidth <= 0 || rect.mHeight <= 0 || rect.mX + rect.mWidth > mWidth ||
        rect.mY + rect.mHeight > mHeight)
        return;
    velto::g::d3d::Device* device = mD3DInterface->GetDevice();
    // The staging texture is a full-size system-memory copy target. GetRenderTargetData copies the
    // whole render target into it, even for a small lock.
    if (!mStagingTexture)
        mStagingTexture = device->create_direct3d_texture(static_cast<UINT>(mWidth), static_cast<UINT>(mHeight),
                                                          D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_SYSTEMMEM);
    if (!mStagingTexture)
        return;
    IDirect3DSurface9* renderSurface = nullptr;
    release(mLockedSurface);
    if (CheckDXError(mRenderTexture->GetSurfaceLevel(0, &renderSurface), "") ||
        CheckDXError(mStagingTexture->GetSurfaceLevel(0, &mLockedSurface), "") ||
        CheckDXError(device->get_direct3d_device()->GetRenderTargetData(renderSurface, mLockedSurface), "")) {
        release(renderSurface);
        release(mLockedSurface);
        return;
    }
    release(renderSurface);
    const RECT region{rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
    D3DLOCKED_RECT locked{};
    // The lock is read-only, so writes through these bits never reach the render texture.
    if (CheckDXError(mLockedSurface->LockRect(&locked, &region, D3DLOCK_READONLY), "")) {
        release(mLockedSurface);
        return;
    }
    lock->mBits = static_cast<std::uint32_t*>(locked.pBits);
    lock->mPitch = locked.Pitch;
}

void RTImage::UnlockRegion(Lock* lock)
{
    if (!mLockedSurface) {
        MemoryImage::UnlockRegion(lock);
        return;
    }
    // The staging texture is released too, so each lock re-creates it and copies the target
    // afresh.
    mLockedSurface->UnlockRect();
    release(mLockedSurface);
    release(mStagingTexture);
}

// Uses Image's pixel read, bypassing MemoryImage's version.
Color RTImage::do_get_pixel(int x, int y) { return Image::do_get_pixel(x, y); }

// Copies the render target into the memory bits row by row, because the locked pitch can exceed
// width·4. A 100-wide image copies 400 bytes per row.
std::uint32_t* RTImage::GetBits()
{
    if (!has_device(mD3DInterface) || !mRenderTexture)
        return MemoryImage::GetBits();
    std::uint32_t* bits = MemoryImage::GetBits();
    Lock lock(this, Rect(0, 0, mWidth, mHeight), Lock::Mode_Read);
    if (bits && lock.mBits)
        for (int y = 0; y < mHeight; ++y)
            std::memcpy(bits + static_cast<std::size_t>(y) * mWidth,
                        reinterpret_cast<const std::uint8_t*>(lock.mBits) +
                            static_cast<std::ptrdiff_t>(y) * lock.mPitch,
                        static_cast<std::size_t>(mWidth) * 4);
    return bits;
}

// --- D3dScreenImage

D3dScreenImage::D3dScreenImage(D3DInterface* d3dInterface) : D3DDrawTarget(d3dInterface) {}

D3dScreenImage::~D3dScreenImage() { Release(); }

// Aspect ratios within 0.2 of each other stretch to the full window; otherwise the image is
// letterboxed. Example: a 1920×1080 window and an 800×600 image differ by 0.44, so s is min(1.8,
// 2.4) = 1.8, giving 1440×1080 at left 240, top 0.
void D3dScreenImage::Create(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mWindowWidth = mD3DInterface->mDisplayWidth;
    mWindowHeight = mD3DInterface->mDisplayHeight;
    const float W = static_cast<float>(mWindowWidth), H = static_cast<float>(mWindowHeight);
    const float a = static_cast<float>(width), b = static_cast<float>(height);
    if (mStretchToWindow || H <= 0 || b <= 0 || a <= 0 || std::fabs(W / H - a / b) < 0.2f) {
        mDestRect = RECT{0, 0, mWindowWidth, mWindowHeight};
        return;
    }
    const float s = std::min(H / b, W / a);
    const int w = static_cast<int>(a * s + 0.5f), h = static_cast<int>(b * s + 0.5f);
    const int left = (mWindowWidth - w) / 2, top = (mWindowHeight - h) / 2;
    mDestRect = RECT{left, top, left + w, top + h};
}

void D3dScreenImage::begin_draw()
{
    if (!has_device(mD3DInterface))
        return;
    velto::g::d3d::Device* device = mD3DInterface->GetDevice();
    // The texture is made only when the image size differs from the display. Otherwise begin_draw
    // returns without switching, and draws go to the current target.
    if (!mTexture && (mWidth != mD3DInterface->mDisplayWidth || mHeight != mD3DInterface->mDisplayHeight)) {
        mTexture = device->create_direct3d_texture(static_cast<UINT>(mWidth), static_cast<UINT>(mHeight),
                                                   D3DFMT_X8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
        mViewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(mWidth), static_cast<DWORD>(mHeight), 0.0f, 1.0f};
    }
    if (!mTexture)
        return;
    release(mSurface);
    if (CheckDXError(mTexture->GetSurfaceLevel(0, &mSurface), ""))
        return;
    mSaved.Enter(mD3DInterface, mSurface, mViewport, GetCurrentGraphics());
}

void D3dScreenImage::end_draw()
{
    if (!has_device(mD3DInterface) || !mSurface)
        return;
    // Here the target and depth surface are restored first, then the draw level is closed.
    mSaved.Leave(mD3DInterface, true);
    release(mSurface);
    mD3DInterface->EndDraw();
}

void D3dScreenImage::Finish()
{
    if (!mTexture || !has_device(mD3DInterface))
        return;
    IDirect3DDevice9* device = mD3DInterface->GetDevice()->get_direct3d_device();
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    if (!CheckDXError(mTexture->GetSurfaceLevel(0, &source), "") &&
        !CheckDXError(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), ""))
        CheckDXError(device->StretchRect(source, nullptr, backBuffer, &mDestRect, D3DTEXF_LINEAR), "");
    release(source);
    release(backBuffer);
}

void D3dScreenImage::Release()
{
    release(mSurface);
    release(mTexture);
    mSaved.Release();
}

bool D3dScreenImage::PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                              int tx, int ty)
{
    // The base's result is ignored; this version always reports true.
    D3DDrawTarget::PolyFill(points, count, clip, color, drawMode, tx, ty);
    return true;
}

void D3dScreenImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                               const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                               int coverHeight)
{
    // Rasterizes the spans into a temporary image sized to their bounding box, then blits it here.
    // Each span covers one row at mY. Example: spans (10,5,width 4) and (8,6,width 3) give a 6×2
    // image, with the spans moved to (2,0) and (0,1).
    if (count <= 0)
        return;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, spans[i].mX);
        top = std::min(top, spans[i].mY);
        right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
        bottom = std::max(bottom, spans[i].mY);
    }
    // A single span of width 0 makes right less than left, and nothing is drawn.
    if (right < left)
        return;
    std::vector<Span> moved(spans, spans + count);
    for (Span& span : moved) {
        span.mX -= left;
        span.mY -= top;
    }
    MemoryImage temp;
    temp.Create(right - left + 1, bottom - top + 1);
    // The coverage origin is moved by the same amount as the spans, so coverage stays aligned with
    // them.
    temp.FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - left, coverY - top,
                                   coverWidth, coverHeight);
    // The blit uses opaque white so it does not tint the colour already filled in. drawMode
    // applies both when filling and when blitting.
    Blt(&temp, left, top, Rect(0, 0, temp.GetWidth(), temp.GetHeight()), Color(255, 255, 255, 255), drawMode);
}

}  // namespace Kit
