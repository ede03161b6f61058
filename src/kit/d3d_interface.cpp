/*
 * Implements the renderer on an OpenGL context made on the window's SDL window. Setup drops any
 * earlier context, takes the back-buffer size from the application and the display size from the
 * client area, reads the refresh rate and fits the back buffer into the client area as a centred
 * rectangle that keeps its aspect. Present only clears the window to black and swaps. Present, the
 * cursor setters and texture removal all take mCritSect, so they never run at once.
 */
#include "kit/d3d_interface.h"
#include "kit/kit_app_base.h"
#include "kit/memory_image.h"
#include "platform/win32/window.h"
#include "platform/win32/window_handle.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace Kit {

D3DInterface::D3DInterface(KitAppBase* app) : mApp(app) {}

D3DInterface::~D3DInterface()
{
    ReleaseContext();
}

void D3DInterface::ReleaseContext()
{
    if (mContext)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    // Nulled so that a second release, or the destructor after a failed Setup, deletes nothing
    // twice.
    mContext = nullptr;
}

bool D3DInterface::Setup(HWND hwnd, bool windowed)
{
    // Setup may run again for a re-made window, so the old context goes first.
    ReleaseContext();
    mHWnd = hwnd;
    mIsWindowed = windowed;
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    mDisplayWidth = client.right;
    mDisplayHeight = client.bottom;

    SDL_Window* window = platform::sdl_window_of(hwnd);
    if (!window || mWidth <= 0 || mHeight <= 0)
        return false;
    mContext = SDL_GL_CreateContext(window);
    if (!mContext)
        return false;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    mRefreshRate = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;

    // The back buffer keeps its aspect inside the client area, centred.
    if (mDisplayWidth <= 0 || mDisplayHeight <= 0) {
        mPresentationRect = RECT{0, 0, mWidth, mHeight};
    } else if (static_cast<long long>(mDisplayWidth) * mHeight <= static_cast<long long>(mDisplayHeight) * mWidth) {
        int h = static_cast<int>(static_cast<long long>(mDisplayWidth) * mHeight / mWidth);
        int top = (mDisplayHeight - h) / 2;
        mPresentationRect = RECT{0, top, mDisplayWidth, top + h};
    } else {
        int w = static_cast<int>(static_cast<long long>(mDisplayHeight) * mWidth / mHeight);
        int left = (mDisplayWidth - w) / 2;
        mPresentationRect = RECT{left, 0, left + w, mDisplayHeight};
    }
    return true;
}

void D3DInterface::CloseScene() {}

bool D3DInterface::Present(const RECT*)
{
    AutoCrit lock(mCritSect);
    SDL_Window* window = platform::sdl_window_of(mHWnd);
    if (!window || !mContext)
        return false;
    if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(mContext)) != 0)
        return false;
    // The floor of 1 keeps the viewport non-empty when the client area was empty at set-up.
    glViewport(0, 0, std::max(mDisplayWidth, 1), std::max(mDisplayHeight, 1));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    return true;
}

bool D3DInterface::SetCursorDrawer(const CursorImageDrawerPtr& drawer)
{
    AutoCrit lock(mCritSect);
    if (drawer == mCursorDrawer)
        return false;
    mCursorDrawer = drawer;
    return true;
}

bool D3DInterface::SetCursorImage(Image* image)
{
    AutoCrit lock(mCritSect);
    if (!image) {
        // True only when a drawer was there to remove.
        const bool changed = mCursorDrawer != nullptr;
        mCursorDrawer.reset();
        return changed;
    }
    if (mCursorDrawer && mCursorDrawer->GetImage() == image)
        return false;
    mCursorDrawer.reset(new CursorImageDrawer(image));
    return true;
}

void D3DInterface::RemoveTextureImage(MemoryImage* image)
{
    AutoCrit lock(mCritSect);
    if (image)
        image->mTextureData = nullptr;
}

Image* D3DInterface::GetScreenImage()
{
    return nullptr;
}

}  // namespace Kit
