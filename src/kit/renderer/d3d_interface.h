#pragma once
// The renderer of the framework: one Direct3D device bound to the application window, through
// which every MemoryImage is drawn as a grid of textures (TextureData). It applies the drawing
// context's state to the device (only what changed), opens the frame's scene on the first draw,
// draws rectangles, lines, polygons, blits and textured triangles, and presents the frame with
// the letterbox bars and the software cursor.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"
#include "kit/graphics/matrix3.h"
#include "kit/graphics/rect.h"
#include "kit/renderer/cursor_image_drawer.h"
#include "kit/renderer/cursor_position.h"
#include "kit/renderer/d3d_batch.h"
#include "kit/util/kit_critical_section.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows_types.h"
#include "velto/time/stopwatch.h"

#include <memory>
#include <set>
#include <string>

namespace velto::g::d3d {
class Device;
}

namespace Kit {

class D3dScreenImage;
class Graphics;
class KitAppBase;
class MemoryImage;
class RTImage;

// Reports a failed Direct3D result: the text becomes the last error (message + ": " + the
// result's name), is stored in the registry value "Test3D\RuntimeError" and logged. True when
// the result is a failure.
bool CheckDXError(HRESULT result, const std::string& message);
// The last error text (empty after set-up and after each closed scene) and code.
std::string GetLastDXError();
HRESULT GetLastDXErrorCode();
void ClearLastDXError();

// Point or linear filtering of texture stage 0, set only when it changes.
void SetLinearFilter(velto::g::d3d::Device* device, bool linear);

// Texture window of a triangle draw: t maps to offset + scale x t.
struct TextureWindow {
    float mUOffset = 0, mVOffset = 0, mUScale = 1, mVScale = 1;
};

class D3DInterface {
public:
    explicit D3DInterface(KitAppBase* app);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Binds the renderer to the window: the application's size becomes the logical size, the
    // window's client size the window size. False when no device can be made.
    virtual bool Setup(HWND hwnd, bool windowed);
    bool Init();
    void SetViewportToWindow();
    // Drops the textures of every image before a device reset.
    void FreeVideoMemory();

    // Draw state and scenes.
    bool SetupDrawState(Graphics* g);
    void ApplyBlendState(int drawMode, const Color& color, Image* image, Graphics* g);
    bool PrepareBatch(Graphics* g);
    void BeginDraw();
    void EndDraw();
    // Ends an open scene and frees the device before the window is re-made.
    virtual void CloseScene();

    // Texture data of images.
    bool CreateImageTexture(MemoryImage* image);
    virtual void RemoveTextureImage(MemoryImage* image);

    // Primitives and blits, in pixels of the current render target.
    void FillRect(const Rect& rect, const Color& color, int drawMode, Graphics* g);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, Graphics* g);
    void FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx, int ty,
                  Graphics* g);
    void Blt(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode, Graphics* g,
             bool linear);
    void BltF(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color, int drawMode,
              Graphics* g);
    void BltRotated(Image* image, float x, float y, const Rect* clip, const Color& color, int drawMode, double angle,
                    float centerX, float centerY, const Rect& src, Graphics* g);
    void StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color, int drawMode,
                    bool fastStretch, Graphics* g, bool mirror);
    void BltMirror(Image* image, float x, float y, const Rect& src, const Color& color, int drawMode, Graphics* g,
                   bool linear);
    void BltTransformed(Image* image, const Rect* clip, const Color& color, int drawMode, const Rect& src,
                        const Matrix3& m, bool linear, Graphics* g, float x, float y, bool centered);
    void BltTrianglesTex(const TriangleVertex* vertices, int triangles, const Color& color, int drawMode, Image* image,
                         Graphics* g, float tx, float ty, bool linear, const TextureWindow& window,
                         const TextureWindow& window2);
    void BltTrianglesTex3D(const TriangleVertex* vertices, int triangles, const Color& color, int drawMode,
                           Image* image, Graphics* g, float tx, float ty, bool linear, const TextureWindow& window,
                           const TextureWindow& window2);

    // End of a frame.
    bool Flush();
    virtual bool Present(const RECT* rect);
    // Pictures whose purge flag is set (those loaded from files) and whose bits software restored
    // from their compressed copy give the bits up again when software has not asked for them since
    // the previous sweep; the copy restores them when it does. Present sweeps after this many
    // presents, or two seconds, whichever comes first.
    static constexpr int kBitsSweepPresents = 120;
    void PurgeIdleBits();
    // The pictures a one-off software drawing (a snapshot of a whole screen) restored give their
    // bits up now, asked for lately or not; those gone since are passed over.
    void PurgeRestoredBits(const std::vector<MemoryImage*>& images);
    void SetCursorPos(int x, int y) { mCursorPos.Set(x, y); }
    // Replaces the drawn cursor under the lock; true when it changed.
    virtual bool SetCursorDrawer(const BaseCursorDrawerPtr& drawer);
    // Draws the image as the cursor; a null image removes the drawn cursor.
    virtual bool SetCursorImage(Image* image);
    bool SetCursorImage(const ImagePtr& image);
    virtual Image* GetScreenImage();
    velto::g::d3d::Device* GetDevice() const { return mDevice.get(); }
    // What was sent to the device since the application last reset it.
    FrameStats& GetFrameStats() { return RendererFrameStats(); }

    KitAppBase* mApp;
    HWND mHWnd = nullptr;
    int mWidth = 640, mHeight = 480;            // logical (application) size
    int mDisplayWidth = 0, mDisplayHeight = 0;  // window client size at set-up
    int mRefreshRate = 60;
    int mNestedBeginDraw = 0;
    IDirect3D9* mD3D = nullptr;
    D3DVIEWPORT9 mViewport{0, 0, 0, 0, 0.0f, 1.0f};
    RECT mPresentationRect{0, 0, 0, 0};  // where the logical screen shows in the window
    bool mSceneBegun = false;
    bool mIsWindowed = true;
    std::set<MemoryImage*> mImageSet;  // images that own texture data
    std::set<RTImage*> mRTImageSet;    // render-target images whose texture exists
    int mMillisecondsPerFrame = 16;
    CursorPosition mCursorPos;  // written by the cursor thread
    // Guards the texture-image set and the cursor drawer; Present takes it.
    KitCriticalSection mCritSect;
    std::unique_ptr<velto::g::d3d::Device> mDevice;
    BaseCursorDrawerPtr mCursorDrawer;
    D3dScreenImage* mScreenImage = nullptr;
    velto::g::d3d::BatchRenderer<_D3DTLVERTEX>* mBatch;
    int mPresentsSinceSweep = 0;
    velto::Stopwatch mSweepClock;

private:
    template <typename Vertex>
    void DrawTriangles(const TriangleVertex* vertices, int triangles, std::uint32_t color, MemoryImage* image, float tx,
                       float ty, const TextureWindow& w, const TextureWindow& w2);
    // The common start of image draws: scene and state, the image's textures, blend and filter;
    // null when nothing may be drawn.
    MemoryImage* PrepareImageDraw(Image* image, int drawMode, Graphics* g, bool linear);
};

}  // namespace Kit
