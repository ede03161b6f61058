// The window procedure of both windows and the deferred handling of window input between updates.
#include "kit/app/kit_app_base.h"
#include "kit/app/screen_saver.h"
#include "kit/demo/demo_dialogs.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/d3d9/presentation.h"
#include "platform/debug_output.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/log/log.h"

#include <cstdio>
#include <string>

namespace Kit {

namespace {

// Tick of the last monitor power-off request (read by the screen-saver mode).
DWORD g_last_monitor_power_off = 0;

// Messages queued for HandleDeferredMessages instead of being handled inside the window procedure.
bool is_deferred(UINT msg)
{
    switch (msg) {
    case WM_MOVE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
        return true;
    default:
        // Covers mouse moves and the down, up and double-click messages of the left, right and
        // middle buttons.
        return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
    }
}

}  // namespace

DWORD GetLastMonitorPowerOffTick() { return g_last_monitor_power_off; }

// In screen-saver mode the filter sees every message first. After that, the application pointer
// stored in GWL_USERDATA routes the message to WindowProc.
LRESULT KitAppBase::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (kit_app_instance && kit_app_instance->mIsScreenSaver) {
        LRESULT result = 0;
        if (ScreenSaverFilter(hwnd, msg, wparam, lparam, &result))
            return result;
    }
    auto* app = reinterpret_cast<KitAppBase*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
    if (app)
        return app->WindowProc(hwnd, msg, wparam, lparam);

    // Before Init stores the application and after the destructor clears it.
    switch (msg) {
    case WM_DESTROY: {
        char line[64];
        std::snprintf(line, sizeof line, "DESTROYED HWND: %lld\r\n",
                      static_cast<long long>(reinterpret_cast<std::intptr_t>(hwnd)));
        OutputDebugStringA(line);
        break;
    }
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
        // Returning 1 reports that the background is erased and the cursor is set, so the default
        // handling of either does not run.
        return 1;
    case WM_SYSCOMMAND:
        // Recorded even without an application, for the screen-saver filter's one-second grace.
        if ((wparam & 0xFFF0) == SC_MONITORPOWER)
            g_last_monitor_power_off = GetTickCount();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT KitAppBase::DefaultProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Picks the default procedure that matches the window's character set.
    return mIsUnicode ? DefWindowProcW(hwnd, msg, wparam, lparam) : DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT KitAppBase::WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // An open demo dialog takes the input.
    if (mDemoDialog && hwnd == mHWnd && mDemoDialog->HandleMessage(msg, wparam, lparam))
        return 0;
    switch (msg) {
    case WM_DESTROY: {
        char line[64];
        std::snprintf(line, sizeof line, "DESTROYED HWND: %lld\r\n",
                      static_cast<long long>(reinterpret_cast<std::intptr_t>(hwnd)));
        OutputDebugStringA(line);
        return DefaultProc(hwnd, msg, wparam, lparam);
    }
    case WM_SIZE: {
        RECT client{0, 0, 0, 0};
        GetClientRect(mHWnd, &client);
        const int w = client.right, h = client.bottom;
        const int w0 = mD3DInterface->mDisplayWidth, h0 = mD3DInterface->mDisplayHeight;
        // The divisions below need both sizes positive; a minimized window reports an empty client
        // area and is skipped.
        if (w > 0 && h > 0 && w0 > 0 && h0 > 0) {
            // The device shows the back buffer in the window with its aspect kept, between bars;
            // the mouse maps through the same rectangle.
            const RECT shown = platform::d3d9::fit_presentation(w0, h0, w, h);
            const int sw = shown.right - shown.left, sh = shown.bottom - shown.top;
            const RECT& p = mD3DInterface->mPresentationRect;
            // Maps the presentation rectangle from back-buffer pixels into the shown area. With w0
            // 800, shown {100,0,900,600} and p {0,0,800,600}, the result is {100,0,900,600}.
            const RECT scaled{shown.left + p.left * sw / w0, shown.top + p.top * sh / h0,
                              shown.left + p.right * sw / w0, shown.top + p.bottom * sh / h0};
            mWidgetManager->SetScreenRects(
                Rect(0, 0, mD3DInterface->mWidth, mD3DInterface->mHeight),
                Rect(scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top));
        }
        break;  // deferred below
    }
    case WM_ENABLE:
        mIsDisabled = wparam == 0;
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_QUERYOPEN:
        // Returning 0 keeps a disabled window minimized.
        if (!IsAppWindowEnabled())
            return 0;
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_PAINT:
        if (mInitialized && !mHidden) {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            // Before the loop runs, painting only validates the window.
            if (mRunning) {
                mWidgetManager->MarkAllDirty();
                DrawDirtyStuff();
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (!mHidden)
            ApplyCursor();
        return 1;
    case WM_ENDSESSION:
        Shutdown();
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_NCLBUTTONDOWN: {
        // Dragging the frame blocks; the time it took is not owed to updates.
        const LRESULT result = DefWindowProcA(hwnd, msg, wparam, lparam);
        mLastTimeCheck = mClock->TimeGetTime();
        mUpdateFTimeAcc = 0.0;
        return result;
    }
    case WM_SYSCHAR:
        // Alt+Enter and Alt+R are swallowed here and never reach default handling.
        if (IsAltKeyUsed(wparam))
            return 0;
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_SYSCOMMAND:
        switch (wparam & 0xFFF0) {
        case SC_MONITORPOWER:
            // The tick feeds the screen-saver filter. Returning 0 blocks the power-down unless it
            // is allowed.
            g_last_monitor_power_off = mClock->GetTickCount();
            if (mAllowMonitorPowersave)
                return DefaultProc(hwnd, msg, wparam, lparam);
            return 0;
        case SC_SCREENSAVE:
            // The system screen saver may start only while the window is physically windowed.
            if (mIsPhysWindowed)
                return DefaultProc(hwnd, msg, wparam, lparam);
            return 0;
        default:
            return DefaultProc(hwnd, msg, wparam, lparam);
        }
    case WM_ACTIVATEAPP:
        // During a replay, activation is not tracked.
        if (!IsDemoPlaying() && hwnd == mHWnd)
            mActive = wparam != 0;
        break;  // deferred below
    default:
        // The registered notify message brings this window forward at once.
        if (mNotifyGameMessage != 0 && msg == mNotifyGameMessage && hwnd == mHWnd) {
            BringToFront(wparam, lparam);
            return 0;
        }
        if (!is_deferred(msg))
            return DefaultProc(hwnd, msg, wparam, lparam);
        break;
    }

    // Deferring.
    if (mPopupActive)
        return DefaultProc(hwnd, msg, wparam, lparam);

    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        if (wparam == VK_CONTROL)
            mCtrlDown = down;
        else if (wparam == VK_MENU)
            mAltDown = down;
        // Ctrl and Alt are tracked here, so the hook sees the modifiers as they stand at this key.
        // A hook that returns true consumes the key before it is queued.
        if (down && KeyDownHook(static_cast<int>(wparam), mCtrlDown, mAltDown))
            return 0;
    }

    // During a replay, queued messages are not executed, so typed characters and key-downs go
    // straight to the demo controls.
    if (IsDemoPlaying()) {
        if (msg == WM_CHAR)
            DemoKeyChar(static_cast<wchar_t>(wparam));
        else if (msg == WM_KEYDOWN)
            DebugKeyDown(static_cast<int>(wparam));
    }

    bool append = true;
    // Nothing is queued after a WM_CLOSE, back-to-back timers collapse into one, and only one
    // colour or display change waits at a time.
    if (!mDeferredMessages.empty() && mDeferredMessages.back().mMessage == WM_CLOSE)
        append = false;
    else if (msg == WM_TIMER && !mDeferredMessages.empty() && mDeferredMessages.back().mMessage == WM_TIMER)
        append = false;
    else if (msg == WM_SYSCOLORCHANGE || msg == WM_DISPLAYCHANGE) {
        for (const auto& queued : mDeferredMessages)
            if (queued.mMessage == WM_SYSCOLORCHANGE || queued.mMessage == WM_DISPLAYCHANGE)
                append = false;
    }
    if (append)
        mDeferredMessages.push_back(DeferredMessage{hwnd, msg, wparam, lparam});

    switch (msg) {
    case WM_SIZE:
        mPhysMinimized = wparam == SIZE_MINIMIZED;
        return DefaultProc(hwnd, msg, wparam, lparam);
    case WM_SYSKEYDOWN:
        // Alt+F4 gets default handling; every other system key is swallowed.
        if (wparam == VK_F4)
            return DefaultProc(hwnd, msg, wparam, lparam);
        return 0;
    case WM_CLOSE:
        // WM_CLOSE never reaches the default procedure, so the window is not destroyed here; the
        // queued copy leads to CloseOnRequest later.
        CloseRequestHook();
        return 0;
    default:
        return DefaultProc(hwnd, msg, wparam, lparam);
    }
}

bool KitAppBase::HandleDeferredMessages(bool only_one)
{
    while (!mDeferredMessages.empty()) {
        // Copied before popping, because the handlers below may queue more messages.
        const DeferredMessage m = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        if (IsDemoRecording())
            RecordDeferredMessage(m);
        // Recording stores every message. A replay executes none of them, but a close from either
        // window still ends the session.
        if (!IsDemoPlaying())
            ExecuteDeferredMessage(m);
        if (m.mMessage == WM_CLOSE && (m.mHWnd == mHWnd || m.mHWnd == mInvisHWnd))
            CloseOnRequest();
        if (only_one)
            break;
    }
    // True only when only_one stopped the loop with messages left.
    return !mDeferredMessages.empty();
}

void KitAppBase::CloseOnRequest()
{
    // A close the system asked for (a signal, the display gone) says why in the log.
    if (const std::string why = platform::take_termination_reasons(); !why.empty())
        velto::log_line(velto::message_log, "Ending at the system's request: ") << why << std::endl;
    mCloseRequested = true;
    Shutdown();
}

void KitAppBase::LogDisplayErrors()
{
    // Reports are taken, so each is logged once.
    for (const std::string& report : platform::win32::take_display_error_reports())
        velto::log_line(velto::warning_log, report) << std::endl;
}

void KitAppBase::ExecuteDeferredMessage(const DeferredMessage& m)
{
    const WPARAM wparam = m.mWParam;
    const LPARAM lparam = m.mLParam;
    switch (m.mMessage) {
    case WM_ACTIVATEAPP:
        if (m.mHWnd == mHWnd && !mHidden && !mShutdown) {
            UpdateFocusState();
            // Regaining activation in full screen redraws everything. Losing it while a URL is
            // opening counts as the open succeeding.
            if (mActive && !mIsWindowed)
                mWidgetManager->MarkAllDirty();
            if (mIsOpeningURL && !mActive)
                UrlOpenSucceeded(mOpeningURL);
        }
        break;
    case WM_MOVE:
        if (m.mHWnd == mHWnd && mIsWindowed) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(mHWnd, &placement);
            const UINT show = placement.showCmd;
            mMinimized = show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_FORCEMINIMIZE;
            UpdateFocusState();
            // The normal position becomes the preferred position for the next window that is made.
            if (show == SW_SHOWNORMAL || show == SW_SHOW) {
                mPreferredX = placement.rcNormalPosition.left;
                mPreferredY = placement.rcNormalPosition.top;
            }
        }
        break;
    case WM_SIZE: {
        const bool minimised = wparam == SIZE_MINIMIZED;
        if (m.mHWnd == mHWnd && !mShutdown && minimised != mMinimized) {
            mMinimized = minimised;
            if (minimised) {
                if (mMuteOnLostFocus)
                    Mute(true);
            } else {
                if (mMuteOnLostFocus)
                    Unmute(true);
                mWidgetManager->MarkAllDirty();
            }
        }
        UpdateFocusState();
        // Maximizing switches to full screen.
        if (wparam == SIZE_MAXIMIZED)
            SetWindowedMode(false);
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        mWidgetManager->SysColorChangedAll();
        mWidgetManager->MarkAllDirty();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const int key = static_cast<int>(wparam);
        // Alt+Enter toggles the mode unless either lock is set, and then clears the tracked key
        // states.
        if (m.mMessage == WM_SYSKEYDOWN && key == VK_RETURN && !mFullScreenLock && !mWindowedLock) {
            SetWindowedMode(!mIsWindowed);
            ResetKeyStates();
            break;
        }
        if (mWidgetManager->mKeyDown[VK_CONTROL] && mWidgetManager->mKeyDown[VK_MENU]) {
            if (key == VK_RETURN) {
                // Ctrl+Alt+Enter toggles centring, except while a demo is recorded during loading.
                // Ctrl+Alt+D toggles the debug keys, and saves the demo when recording.
                if (!(mRecordingDemo && mDemoLoadingMode)) {
                    mCentered = !mCentered;
                    SwitchScreenMode(mIsWindowed, true, true);
                }
            } else if (key == 'D') {
                mDebugKeysEnabled = !mDebugKeysEnabled;
                if (IsDemoRecording())
                    SaveDemoFileWithFiller();
            }
        }
        // A debug key that is handled does not reach the widgets.
        if (mDebugKeysEnabled && DebugKeyDown(key))
            break;
        mWidgetManager->KeyDown(key);
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mWidgetManager->KeyUp(static_cast<int>(wparam));
        break;
    case WM_CHAR:
        mWidgetManager->KeyChar(static_cast<wchar_t>(wparam));
        break;
    case WM_TIMER:
        if (!mHidden && mRunning)
            HandleFrameTimer(m.mHWnd);
        break;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
        // One notch of 120 becomes 1; a delta of -240 becomes -2.
        mWidgetManager->MouseWheel(static_cast<signed char>(delta / WHEEL_DELTA));
        break;
    }
    case WM_MOUSEHOVER: {
        int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        mWidgetManager->RemapMouse(x, y);
        mWidgetManager->SendHookMessage(x, y);
        break;
    }
    case WM_MOUSELEAVE:
        mWidgetManager->SendHookSignal();
        break;
    default:
        if (m.mMessage >= WM_MOUSEMOVE && m.mMessage <= WM_MBUTTONDBLCLK && !mHidden)
            HandleMouseMessage(m);
        break;
    }
}

void KitAppBase::HandleMouseMessage(const DeferredMessage& m)
{
    // Every mouse message first moves the pointer to its remapped position.
    int x = GET_X_LPARAM(m.mLParam), y = GET_Y_LPARAM(m.mLParam);
    mWidgetManager->RemapMouse(x, y);
    mWidgetManager->MouseMove(x, y);
    if (!mMouseIn) {
        // Command 7 records the mouse entering the window.
        if (IsDemoRecording())
            RecordDemoCommand(false, 7);
        mMouseIn = true;
        ApplyCursor();
    }
    auto button_up = [&](int bit, int clicks) {
        // Capture is released only when no button other than this one is down. For a left release
        // with mDownButtons 1|2, the mask leaves 2, so capture stays.
        if ((mWidgetManager->mDownButtons & ~bit) == 0)
            ReleaseCapture();
        mWidgetManager->MouseUp(x, y, clicks);
    };
    switch (m.mMessage) {
    // Click counts: 1 is left, 2 is left double, -1 is right, -2 is right double, and 3 is middle.
    case WM_LBUTTONDOWN:
        SetCapture(m.mHWnd);
        mWidgetManager->MouseDown(x, y, 1);
        break;
    case WM_LBUTTONDBLCLK:
        SetCapture(m.mHWnd);
        mWidgetManager->MouseDown(x, y, 2);
        break;
    case WM_RBUTTONDOWN:
        SetCapture(m.mHWnd);
        mWidgetManager->MouseDown(x, y, -1);
        break;
    case WM_RBUTTONDBLCLK:
        SetCapture(m.mHWnd);
        mWidgetManager->MouseDown(x, y, -2);
        break;
    case WM_MBUTTONDOWN:
        SetCapture(m.mHWnd);
        mWidgetManager->MouseDown(x, y, 3);
        break;
    case WM_LBUTTONUP:
        button_up(1, 1);
        break;
    case WM_RBUTTONUP:
        button_up(2, -1);
        break;
    case WM_MBUTTONUP:
        button_up(4, 3);
        break;
    default:
        break;
    }
}

void KitAppBase::HandleFrameTimer(HWND hwnd)
{
    const DWORD now = mClock->GetTickCount();
    // A gap of more than 500 ms between timer ticks marks a big delay.
    if (now - mLastTimerTime > 500)
        mLastBigDelayTime = now;
    mLastTimerTime = now;

    // The URL check waits until 5 s after the last big delay. Inactive after 8 s counts as
    // success; still active after 12 s counts as failure.
    if (mIsOpeningURL && now - mLastBigDelayTime > 5000) {
        if (now - mOpeningURLTime > 8000 && !mActive)
            UrlOpenSucceeded(mOpeningURL);
        else if (now - mOpeningURLTime > 12000 && mActive)
            UrlOpenFailed(mOpeningURL);
    }

    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // Inside means this window is under the cursor and the cursor lies within the display size
    // measured from the client origin.
    const bool inside = WindowFromPoint(cursor) == hwnd && cursor.x >= origin.x && cursor.y >= origin.y &&
                        cursor.x < origin.x + mD3DInterface->mDisplayWidth &&
                        cursor.y < origin.y + mD3DInterface->mDisplayHeight;
    if (inside != mMouseIn) {
        // Commands 7 and 8 record the mouse entering and leaving.
        if (IsDemoRecording() && !mShutdown)
            RecordDemoCommand(false, inside ? 7 : 8);
        if (!inside) {
            int x = cursor.x - origin.x, y = cursor.y - origin.y;
            mWidgetManager->RemapMouse(x, y);
            mWidgetManager->MouseExit(x, y);
        }
        mMouseIn = inside;
        ApplyCursor();
    }
}

}  // namespace Kit
