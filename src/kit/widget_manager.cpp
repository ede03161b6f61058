/*
 * Keeps the input state the application reads and maps window coordinates to game coordinates,
 * while the update and draw hooks do nothing yet. Mouse calls store the last position and fold
 * click codes into the held-button bits, and key calls set entries of the key table. The modal
 * stack stores, for each pushed widget, the base modal widget before it so that any pop can
 * restore the chain.
 */
#include "kit/widget_manager.h"

#include <algorithm>
#include <iterator>

namespace Kit {

namespace {

// Single and double clicks of one button share its bit; an unknown code gives 0 and changes
// nothing.
int button_bit(int clicks)
{
    switch (clicks) {
    case 1:
    case 2:
        return 1;
    case -1:
    case -2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

WidgetManager::WidgetManager(KitAppBase* app) : mApp(app)
{
    // The bool array has no member initializer, so every key starts released here.
    std::fill(std::begin(mKeyDown), std::end(mKeyDown), false);
}

WidgetManager::~WidgetManager() {}

bool WidgetManager::UpdateFrame()
{
    return false;
}

void WidgetManager::UpdateFrameF(float) {}

bool WidgetManager::DrawScreen()
{
    return true;
}

void WidgetManager::DrawWidgets(Graphics*) {}

void WidgetManager::SetScreenRects(const RECT& app_rect, const RECT& window_rect)
{
    std::lock_guard<std::mutex> lock(mScreenRectsLock);
    mAppRect = app_rect;
    mWindowRect = window_rect;
}

void WidgetManager::RemapMouse(int& x, int& y)
{
    std::lock_guard<std::mutex> lock(mScreenRectsLock);
    // A window rectangle with no width or height leaves the point unchanged.
    const LONG ww = mWindowRect.right - mWindowRect.left, wh = mWindowRect.bottom - mWindowRect.top;
    if (ww <= 0 || wh <= 0)
        return;
    const LONG aw = mAppRect.right - mAppRect.left, ah = mAppRect.bottom - mAppRect.top;
    // The point is scaled by the ratio of the sizes in 64-bit arithmetic, so the product cannot
    // overflow; a window 1600 wide over a game 800 wide maps x = 400 to 200.
    x = static_cast<int>(mAppRect.left + static_cast<long long>(x - mWindowRect.left) * aw / ww);
    y = static_cast<int>(mAppRect.top + static_cast<long long>(y - mWindowRect.top) * ah / wh);
}

void WidgetManager::MouseMove(int x, int y)
{
    mLastMouseX = x;
    mLastMouseY = y;
}

void WidgetManager::MouseDown(int x, int y, int clicks)
{
    mDownButtons |= button_bit(clicks);
    mLastMouseX = x;
    mLastMouseY = y;
}

void WidgetManager::MouseUp(int x, int y, int clicks)
{
    mDownButtons &= ~button_bit(clicks);
    mLastMouseX = x;
    mLastMouseY = y;
}

void WidgetManager::MouseWheel(int) {}

void WidgetManager::MouseExit(int, int) {}

bool WidgetManager::KeyDown(int key)
{
    // Only codes 0..254 fit the 255-entry table; other codes are accepted but not recorded.
    if (key >= 0 && key < 0xFF)
        mKeyDown[key] = true;
    return false;
}

bool WidgetManager::KeyUp(int key)
{
    if (key >= 0 && key < 0xFF)
        mKeyDown[key] = false;
    return false;
}

bool WidgetManager::KeyChar(wchar_t)
{
    return false;
}

void WidgetManager::SendHookMessage(int, int) {}

void WidgetManager::SendHookSignal() {}

void WidgetManager::GotFocus() {}

void WidgetManager::ReleaseAllKeys()
{
    std::fill(std::begin(mKeyDown), std::end(mKeyDown), false);
}

void WidgetManager::ReleaseMouseButtons()
{
    mDownButtons = 0;
}

void WidgetManager::MarkAllDirty() {}

void WidgetManager::SysColorChangedAll() {}

void WidgetManager::AddWidget(Widget* widget)
{
    if (std::find(mWidgets.begin(), mWidgets.end(), widget) == mWidgets.end())
        mWidgets.push_back(widget);
}

void WidgetManager::RemoveWidget(Widget* widget)
{
    mWidgets.remove(widget);
}

void WidgetManager::PushModalDefault(Widget* widget)
{
    mModalStack.push_back(ModalEntry{widget, mBaseModalWidget});
    mBaseModalWidget = widget;
}

void WidgetManager::PopModal(Widget* widget)
{
    // The newest entry of the widget goes; a widget above it keeps its place.
    for (auto it = mModalStack.end(); it != mModalStack.begin();) {
        --it;
        if (it->mWidget != widget)
            continue;
        // After pushing A then B, the base is B and B remembers A. Popping A hands A's previous
        // base to B, so popping B later restores that one rather than A.
        auto above = std::next(it);
        if (above == mModalStack.end())
            mBaseModalWidget = it->mPreviousBaseModal;
        else
            above->mPreviousBaseModal = it->mPreviousBaseModal;
        mModalStack.erase(it);
        return;
    }
}

}  // namespace Kit
