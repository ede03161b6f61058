// The shown cursor: a system cursor, one of the application's hand cursors, or an image the
// renderer draws at the position the cursor thread keeps up to date.
#include "kit/app/cursors.h"
#include "kit/app/kit_app_base.h"
#include "kit/renderer/cursor_image_drawer.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/win32/input/input.h"

#include <thread>

namespace Kit {

void KitAppBase::ApplyCursor()
{
    if (!mD3DInterface)
        return;
    // A hidden window, or a mouse outside it, gets the arrow and then falls through to clearing
    // the drawn image.
    if (mHidden || !mMouseIn) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    } else {
        const int kind = mCursorKind;
        // A kind outside the drawer array gets no drawer, and so gets a system cursor.
        const CursorImageDrawerPtr drawer = kind >= 0 && kind < CURSOR_KIND_COUNT ? mCursorDrawers[kind]
                                                                                  : CursorImageDrawerPtr();
        // A drawn cursor is used only if the kind has an image, and only during demo playback,
        // when custom cursors are enabled, or for CURSOR_CUSTOM.
        if (drawer && (IsDemoPlaying() || mCustomCursorsEnabled || kind == CURSOR_CUSTOM)) {
            if (mD3DInterface->SetCursorDrawer(drawer))
                mForceDraw = true;
            if (IsDemoPlaying()) {
                // The real mouse cannot steer a replay: show that over the game.
                POINT mouse{0, 0}, origin{0, 0};
                GetCursorPos(&mouse);
                ClientToScreen(mHWnd, &origin);
                const bool inside = mouse.x >= origin.x && mouse.y >= origin.y && mouse.x < origin.x + mWidth &&
                                    mouse.y < origin.y + mHeight;
                SetCursor(LoadCursorA(nullptr, inside ? IDC_NO : IDC_ARROW));
            } else {
                // A null system cursor hides it, leaving only the drawn image.
                SetCursor(nullptr);
            }
            mSysCursor = false;
            return;
        }
        SetCursor(CursorForKind(kind, mHandCursor, mDraggingCursor));
    }
    // mForceDraw is raised when SetCursorImage returns true.
    if (mD3DInterface->SetCursorImage(nullptr))
        mForceDraw = true;
    mSysCursor = true;
}

void KitAppBase::SetCursorKind(int kind)
{
    mCursorKind = kind;
    ApplyCursor();
}

int KitAppBase::GetCursorKind() const { return mCursorKind; }

void KitAppBase::SetForceCustomCursor(bool custom)
{
    mCustomCursorsEnabled = custom;
    ApplyCursor();
}

void KitAppBase::SetCursorImage(int kind, Image* image)
{
    if (kind < 0 || kind >= CURSOR_KIND_COUNT)
        return;
    // A null image removes the drawer for that kind, and the change is applied at once.
    mCursorDrawers[kind] = image ? CursorImageDrawerPtr(new CursorImageDrawer(image)) : CursorImageDrawerPtr();
    ApplyCursor();
}

void KitAppBase::StartCursorThread()
{
    // The flag keeps a second thread from starting; the thread clears the flag itself once
    // mShutdown is set.
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    std::thread([this] { CursorThreadProc(); }).detach();
}

void KitAppBase::CursorThreadProc()
{
    while (!mShutdown) {
        platform::sleep_ms(10);
        int x = 0, y = 0;
        if (!IsDemoPlaying()) {
            POINT mouse{0, 0};
            GetCursorPos(&mouse);
            ScreenToClient(mHWnd, &mouse);
            x = mouse.x;
            y = mouse.y;
            // Live mouse positions go through RemapMouse. During a demo, the recorded position is
            // used as it is.
            mWidgetManager->RemapMouse(x, y);
        } else {
            x = mDemoMouseX;
            y = mDemoMouseY;
        }
        int shown_x = 0, shown_y = 0;
        mD3DInterface->mCursorPos.Get(shown_x, shown_y);
        // The position is written only when it has changed.
        if (x != shown_x || y != shown_y)
            mD3DInterface->mCursorPos.Set(x, y);
    }
    mCursorThreadRunning = false;
}

}  // namespace Kit
