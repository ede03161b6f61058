// The main window: creation and placement, binding the renderer, screen-mode switches, focus.
#include "kit/app/kit_app_base.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/sound/sound_manager.h"
#include "kit/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/log/log.h"

#include <algorithm>
#include <sstream>

namespace Kit {

namespace {

// Consecutive failures to bind the renderer.
int g_renderer_failures = 0;

}  // namespace

void KitAppBase::MakeWindow()
{
    // The old window stays until the renderer has let go of it: its textures and device are freed
    // with their OpenGL context current on it, and made again on the new window.
    HWND old_window = mHWnd;
    if (old_window) {
        SetWindowLongPtrW(old_window, GWL_USERDATA, 0);
        mHWnd = nullptr;
        mWidgetManager->mImage = nullptr;
    }

    mScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    mScreenHeight = GetSystemMetrics(SM_CYSCREEN);

    // Undo the previous centred layout, then lay out the game area in the centred display.
    if (mGameWidth > 0)
        mWidth = mGameWidth;
    if (mGameHeight > 0)
        mHeight = mGameHeight;
    mGameWidth = mGameHeight = 0;
    mGameOffsetX = mGameOffsetY = 0;
    if (mCentered && mCenteredWidth > 0 && mCenteredHeight > 0) {
        mGameWidth = mWidth;
        mGameHeight = mHeight;
        mWidth = mCenteredWidth;
        mHeight = mCenteredHeight;
        mGameOffsetX = (mWidth - mGameWidth) / 2;
        mGameOffsetY = (mHeight - mGameHeight) / 2;
    }

    if (mIsWindowed || mPlayingDemo) {
        DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        if (mEnableMaximizeButton)
            style |= WS_MAXIMIZEBOX;
        RECT frame{0, 0, mWidth, mHeight};
        AdjustWindowRect(&frame, style, FALSE);
        const int frame_w = frame.right - frame.left;
        const int frame_h = frame.bottom - frame.top;
        RECT work{0, 0, mScreenWidth, mScreenHeight};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);

        const bool preferred = mPreferredX != -1 && mPreferredY != -1;
        int x = 64, y = 64;
        if (preferred) {
            // Keep the frame 4 pixels inside the work area; the left and top edges win, so the
            // caption stays reachable even when the frame is larger than the work area.
            x = mPreferredX;
            y = mPreferredY;
            if (x + frame_w >= work.right - 4)
                x = work.right - 4 - frame_w;
            if (y + frame_h >= work.bottom - 4)
                y = work.bottom - 4 - frame_h;
            x = std::max<int>(x, work.left + 4);
            y = std::max<int>(y, work.top + 4);
        }
        mHWnd = CreateWindowExW(0, L"MainWindow", mTitle.c_str(), style, x, y, frame_w, frame_h, nullptr, nullptr,
                                nullptr, nullptr);
        if (mHWnd && !preferred) {
            const int work_w = work.right - work.left, work_h = work.bottom - work.top;
            MoveWindow(mHWnd, work.left + (work_w - frame_w) / 2,
                       work.top + static_cast<int>(0.382 * (work_h - frame_h)), frame_w, frame_h, FALSE);
        }
        mIsPhysWindowed = true;
    } else {
        mHWnd = CreateWindowExW(WS_EX_TOPMOST, L"MainWindow", mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, mScreenWidth,
                                mScreenHeight, nullptr, nullptr, nullptr, nullptr);
        mIsPhysWindowed = false;
    }

    SetWindowLongPtrW(mHWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    const bool bound = InitRenderer();
    if (old_window)
        DestroyWindow(old_window);
    if (!bound) {
        // The display gone under the making of the window is the end of the session, not a
        // missing 3D driver: no other mode is tried and no box told, and the program closes as
        // the request that came with the loss asks.
        if (!mShutdown && platform::display_lost()) {
            platform::take_termination_request();
            CloseOnRequest();
        }
        if (!mShutdown) {
            ++g_renderer_failures;
            if (g_renderer_failures == 2) {
                // Second failure in a row: try the other mode and keep to it.
                if (mIsPhysWindowed) {
                    mFullScreenLock = true;
                    SetWindowedMode(false);
                } else {
                    mWindowedLock = true;
                    SetWindowedMode(true);
                }
            }
            if (g_renderer_failures != 0 && !mShutdown) {
                mWindowedLock = true;
                mFullScreenLock = false;
                SetWindowedMode(true);
                // A retry inside may have succeeded, or failed and told the user already.
                if (g_renderer_failures != 0 && !mShutdown) {
                    platform::message_box(nullptr, "This application requires 3D Acceleration to run.",
                                          "You need 3D Acceleration", MB_OK | MB_ICONERROR);
                    mExitCode = 1;
                    mShutdown = true;
                }
            }
        }
        return;
    }

    g_renderer_failures = 0;
    mActive = GetActiveWindow() == mHWnd;
    mPhysMinimized = false;
    if (mMinimized) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimized = false;
        UpdateFocusState();
    }

    RebindAllImages();
    mWidgetManager->mImage = mD3DInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();

    SetTimer(mHWnd, APP_FRAME_TIMER_ID, static_cast<UINT>(mFrameTime), nullptr);
}

bool KitAppBase::InitRenderer()
{
    DeleteAllImageExtraData();
    mD3DInterface->CloseScene();
    const bool ok = mHWnd && mD3DInterface->Setup(mHWnd, mIsPhysWindowed);
    TakeDisplayMode();
    if (ok) {
        const RECT& p = mD3DInterface->mPresentationRect;
        mWidgetManager->SetScreenRects(Rect(0, 0, mD3DInterface->mWidth, mD3DInterface->mHeight),
                                       Rect(p.left, p.top, p.right - p.left, p.bottom - p.top));
    }
    return ok;
}

void KitAppBase::TakeDisplayMode()
{
    // A display that reports no refresh rate keeps the previous one: the variable-step minimum
    // step is 1000 / refresh rate.
    if (mD3DInterface->mRefreshRate > 0)
        mRefreshRate = mD3DInterface->mRefreshRate;
    RecordDemoDisplayMode();
}

void KitAppBase::SwitchScreenMode(bool windowed, bool is_3d, bool force)
{
    if (mShutdown)
        return;

    std::ostringstream line;
    line << "KitAppBase::SwitchScreenMode(" << windowed << ", " << is_3d << ", " << force << ")";
    velto::log_line(velto::message_log, line.str()) << std::endl;

    const bool want = mFullScreenLock ? false : windowed;
    if (want == mIsWindowed && !force)
        return;

    mIsWindowed = mPlayingDemo ? true : want;
    MakeWindow();

    if (mIsOpeningURL) {
        ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(mHWnd, SW_SHOWNORMAL);
        SetForegroundWindow(mHWnd);
    }
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(mHWnd, mIsWindowed);
}

void KitAppBase::SetWindowedMode(bool windowed) { SwitchScreenMode(windowed, true, false); }

void KitAppBase::ReapplyScreenMode() { SwitchScreenMode(mIsWindowed, true, true); }

void KitAppBase::UpdateFocusState()
{
    const bool wanted = mActive && !mMinimized;
    if (wanted == mHasFocus)
        return;
    mHasFocus = wanted;
    if (wanted) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWidgetManager->GotFocus();
        GotFocusHook();
    } else {
        if (mMuteOnLostFocus)
            Mute(true);
        mWidgetManager->ReleaseAllKeys();
        LostFocusHook();
        ReleaseCapture();
        mWidgetManager->ReleaseMouseButtons();
    }
}

void KitAppBase::ResetKeyStates()
{
    for (int key = 0; key < 0xFF; ++key)
        mWidgetManager->mKeyDown[key] = false;
    mCtrlDown = false;
    mAltDown = false;
}

void KitAppBase::BringToFront(WPARAM wparam, LPARAM)
{
    if (wparam != 0)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(mHWnd, &placement) && placement.showCmd == SW_SHOWMINIMIZED)
        ShowWindow(mHWnd, SW_RESTORE);
    SetForegroundWindow(mHWnd);
}

void KitAppBase::HideAppWindow()
{
    SetMusicVolume(0.0);
    ShowWindow(mHWnd, SW_HIDE);
    mHidden = true;
    ApplyCursor();
}

bool KitAppBase::IsAltKeyUsed(WPARAM c)
{
    const WPARAM lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    return lower == '\r' || lower == 'r';
}

bool KitAppBase::IsAppWindowEnabled() { return !mIsDisabled; }

}  // namespace Kit
