#pragma once
// The application's renderer, bound to the main window. This renderer clears the window to black
// and presents it through an OpenGL context on the window's SDL window; it draws no images yet.
#include "kit/cursor_image_drawer.h"
#include "kit/cursor_position.h"
#include "kit/kit_critical_section.h"
#include "platform/win32/windows_types.h"

namespace Kit {

class Image;
class KitAppBase;
class MemoryImage;

class D3DInterface {
public:
    explicit D3DInterface(KitAppBase* app);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Binds the renderer to the window: the application's window size becomes the back-buffer
    // size, the window's client size the display size. False when no device can be made.
    virtual bool Setup(HWND hwnd, bool windowed);
    // Ends an open scene before the device is reset or the window re-made.
    virtual void CloseScene();
    // Presents the back buffer; false when there is nothing to present to.
    virtual bool Present(const RECT* rect);
    // The back-buffer image the widgets draw into (none yet).
    virtual Image* GetScreenImage();
    // Replaces the drawn cursor under the lock; true when it changed.
    virtual bool SetCursorDrawer(const CursorImageDrawerPtr& drawer);
    // Draws the image as the cursor (null: no drawn cursor); true when the drawer changed.
    virtual bool SetCursorImage(Image* image);
    // Frees the image's texture data and forgets the image.
    virtual void RemoveTextureImage(MemoryImage* image);

    KitAppBase* mApp;
    HWND mHWnd = nullptr;
    bool mIsWindowed = true;
    int mWidth = 0, mHeight = 0;                // application (back-buffer) size
    int mDisplayWidth = 0, mDisplayHeight = 0;  // client size at set-up
    int mRefreshRate = 0;                       // Hz of the display mode, 0 when unknown
    RECT mPresentationRect{0, 0, 0, 0};         // back buffer inside the client area
    // Guards the application's texture-image set and the cursor drawer; Present takes it.
    KitCriticalSection mCritSect;
    CursorImageDrawerPtr mCursorDrawer;
    CursorPosition mCursorPos;  // written by the cursor thread

private:
    void ReleaseContext();
    void* mContext = nullptr;
};

}  // namespace Kit
