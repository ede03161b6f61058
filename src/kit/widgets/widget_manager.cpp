/*
 * Routes the window's pointer and keyboard input into the widget tree and runs the per-frame
 * update and draw walks from the root. Pointer calls track two widgets: the one under the pointer
 * (mOverWidget) and the one that holds the mouse while buttons are down (mLastDownWidget with its
 * bits in mDownButtons). Keys and the wheel go to mFocusWidget, and most input calls then pass the
 * event to the input hook when one is set. PushModal stores the previous base, focus and modifier
 * in mPreModalInfoList, and SetModalBase takes hover, held buttons and focus away from widgets
 * lying behind the new base. DisableWidget and the modal calls send leave, mouse-up and lost-focus
 * notices to a widget before they drop it.
 */
#include "kit/widgets/widget_manager.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/widgets/widget.h"
#include "platform/win32/input/virtual_keys.h"

#include <algorithm>
#include <iterator>

namespace Kit {

namespace {

// The button bit of a click code: negative right, 3 middle, else left.
int button_bit(int clickCode)
{
    // A negative code gives 2 and code 3 gives 4; every other code, 0 and 2 included, gives 1.
    if (clickCode < 0)
        return 2;
    if (clickCode == 3)
        return 4;
    return 1;
}

// mKeyDown has 0xFF entries, so 0 to 254 are recorded. Key 255 or a negative key is not recorded,
// but it is still passed to the focus widget and the hook.
bool key_in_table(int key) { return key >= 0 && key < 0xFF; }

// Clears the pointer on every descendant but not on the container passed in.
void forget_manager(WidgetContainer* container)
{
    for (Widget* child : container->mWidgets) {
        child->mWidgetManager = nullptr;
        forget_manager(child);
    }
}

// x mapped from the source range onto the destination range and clamped to [0, size - 1].
int remap(int x, int sourceStart, int sourceSize, int destStart, int destSize)
{
    // The product is taken in long long so that large coordinates cannot overflow. Example: source
    // x 100, width 800, destination 0, width 400. Then x = 500 maps to 400 * 400 / 800 + 0 = 200,
    // and x = 99 truncates to 0.
    long long mapped = static_cast<long long>(x - sourceStart) * destSize / sourceSize + destStart;
    mapped = std::min<long long>(mapped, std::max(destSize - 1, 0));
    return static_cast<int>(std::max<long long>(mapped, 0));
}

}  // namespace

WidgetManager::WidgetManager(KitAppBase* app) : mApp(app)
{
    mWidgetManager = this;
    // The key table has no initializer in the class.
    std::fill(std::begin(mKeyDown), std::end(mKeyDown), false);
    if (app) {
        // With a null app the size stays 0 until SetScreenRects.
        mWidth = app->mWidth;
        mHeight = app->mHeight;
    }
}

WidgetManager::~WidgetManager()
{
    mInputHook.reset();
    mPreModalInfoList.clear();
    mWidgetsFader.reset();
    // The widgets outlive the manager: they must not point back at it.
    forget_manager(this);
}

void WidgetManager::SetScreenRects(const Rect& destination, const Rect& source)
{
    std::lock_guard<std::mutex> lock(mScreenRectsLock);
    // The destination offset counts on both sides. For example, x 40 with width 800 gives a width
    // of 880.
    mWidth = destination.mWidth + 2 * destination.mX;
    mHeight = destination.mHeight + 2 * destination.mY;
    mMouseDestRect = destination;
    mMouseSourceRect = source;
}

void WidgetManager::RemapMouse(int& x, int& y)
{
    Rect dest, source;
    {
        // Copies are taken under the lock so that the mapping runs with the lock released.
        std::lock_guard<std::mutex> lock(mScreenRectsLock);
        dest = mMouseDestRect;
        source = mMouseSourceRect;
    }
    // No presentation rectangle yet: nothing to map through.
    if (source.mWidth <= 0 || source.mHeight <= 0)
        return;
    x = remap(x, source.mX, source.mWidth, dest.mX, dest.mWidth);
    y = remap(y, source.mY, source.mHeight, dest.mY, dest.mHeight);
}

void WidgetManager::SetInputHook(const boost::shared_ptr<InputProcessorBase>& hook) { mInputHook = hook; }

void WidgetManager::SetWidgetsFader(Widget* fadedWidget, const boost::shared_ptr<WidgetsFaderEffect>& fader)
{
    mFadedWidget = fadedWidget;
    mWidgetsFader = fader;
}

void WidgetManager::SetRootWidget(Widget* widget)
{
    // The popup is recorded before it is added, so MouseDown can remove it on a press outside it.
    mPopupCommandWidget = widget;
    AddWidget(widget);
}

void WidgetManager::RemoveRootWidget()
{
    if (mPopupCommandWidget == nullptr)
        return;
    Widget* popup = mPopupCommandWidget;
    // The pointer is cleared before RemoveWidget, so nothing running during the removal still sees
    // the popup as set.
    mPopupCommandWidget = nullptr;
    RemoveWidget(popup);
}

// While the window lacks focus, the lost-focus modifier is applied to the flags on every query.
// The stored flags never change.
int WidgetManager::GetWidgetFlags() { return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags); }

void WidgetManager::BuildModalFlags(ModalFlagSet* flags)
{
    // With no base modal widget, every child uses the over flags. With the default below modifier
    // and the default flags 61, the under flags are 61 & ~48 = 13, which keeps update, draw and
    // clip.
    flags->mIsOver = mBaseModalWidget == nullptr;
    flags->mOverFlags = GetWidgetFlags();
    flags->mUnderFlags = mBelowModalFlagsMod.Apply(flags->mOverFlags);
}

bool WidgetManager::UpdateFrame()
{
    ModalFlagSet flags;
    BuildModalFlags(&flags);
    if (mWidgetsFader) {
        // The step time is preferred when positive, else the frame time, converted from ms to
        // seconds; 10 ms becomes 0.01. A null app gives 0.
        const int stepMs = mApp ? (mApp->mStepTime > 0 ? mApp->mStepTime : mApp->mFrameTime) : 0;
        mWidgetsFader->Update(stepMs / 1000.0f);
    }
    ++mUpdateCnt;
    // The manager's own Update does not run.
    mLastWMUpdateCount = static_cast<std::uint32_t>(mUpdateCnt);
    UpdateAll(&flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction)
{
    ModalFlagSet flags;
    BuildModalFlags(&flags);
    UpdateFAll(&flags, fraction);
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    Graphics g(mImage);
    g.SetFastStretch(false);
    g.SetLinearBlend(true);
    DrawWidgets(&g);
    // Every frame repaints the whole tree; the flag reports change since this frame.
    mDirty = false;
    return true;
}

void WidgetManager::DrawWidgets(Graphics* g)
{
    Graphics* previous = mCurG;
    mCurG = g;
    ModalFlagSet flags;
    BuildModalFlags(&flags);
    if (mWidgetsFader)
        mWidgetsFader->BeginFrame();
    // Each visible top-level widget draws through its own translated copy, so one widget's offset
    // does not carry into the next.
    for (Widget* widget : mWidgets) {
        if (!widget->mVisible)
            continue;
        Graphics copy(*g);
        copy.Translate(widget->mX, widget->mY);
        widget->NotifyShown();
        widget->DrawAll(&flags, &copy);
    }
    mCurG = previous;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY)
{
    bool found = false;
    // A disabled widget under the point yields null. It is not skipped, so whatever lies behind it
    // is not returned either.
    Widget* widget = FindWidgetAt(x, y, GetWidgetFlags(), &found, widgetX, widgetY);
    if (widget && widget->mDisabled)
        return nullptr;
    return widget;
}

void WidgetManager::NotifyMouseEnter(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mDoFinger)
        widget->ShowFinger(true);
}

void WidgetManager::NotifyMouseLeave(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mDoFinger)
        widget->ShowFinger(false);
}

void WidgetManager::UpdateMousePosition(int x, int y)
{
    // The previous position is kept so that an unchanged position sends no MouseMove.
    const int previousX = mLastMouseX, previousY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int widgetX = 0, widgetY = 0;
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
    // The old widget is left before the new one is entered. mOverWidget is cleared first, so the
    // leave handler sees no hovered widget. A newly entered widget always gets one MouseMove, even
    // if the pointer did not move.
    if (widget != mOverWidget) {
        if (Widget* old = mOverWidget) {
            mOverWidget = nullptr;
            NotifyMouseLeave(old);
        }
        mOverWidget = widget;
        if (widget) {
            NotifyMouseEnter(widget);
            widget->MouseMove(widgetX, widgetY);
        }
    } else if (widget && (x != previousX || y != previousY)) {
        widget->MouseMove(widgetX, widgetY);
    }
}

void WidgetManager::RetestMouse()
{
    // While a widget holds the mouse, hover is not searched anew. It is only dropped when the
    // holding widget is no longer the one under the pointer.
    if (mLastDownWidget) {
        if (mOverWidget && GetWidgetAt(mLastMouseX, mLastMouseY) != mLastDownWidget) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            NotifyMouseLeave(old);
        }
        return;
    }
    if (mMouseIn)
        UpdateMousePosition(mLastMouseX, mLastMouseY);
}

void WidgetManager::SendMouseUps(Widget* widget, int buttons)
{
    // Bit 1 releases as code 1, bit 2 as -1 and bit 4 as 3, one MouseUp per set bit. For example,
    // buttons 5 sends left, then middle.
    static const int kBits[3] = {1, 2, 4};
    static const int kClickCodes[3] = {1, -1, 3};
    for (int i = 0; i < 3; ++i) {
        if ((buttons & kBits[i]) == 0)
            continue;
        widget->mIsDown = false;
        const Point abs = widget->GetAbsPos();
        widget->MouseUp(mLastMouseX - abs.mX, mLastMouseY - abs.mY, kClickCodes[i]);
    }
}

void WidgetManager::MouseDrag(int x, int y)
{
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // During a drag only the holding widget may stay hovered.
    if (mOverWidget && mOverWidget != mLastDownWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    if (mLastDownWidget == nullptr)
        return;
    const Point abs = mLastDownWidget->GetAbsPos();
    mLastDownWidget->MouseDrag(x - abs.mX, y - abs.mY);
    // The drag handler may have released the widget.
    Widget* held = mLastDownWidget;
    // The holding widget gets its hover back when the pointer returns over it, and loses it as
    // soon as the pointer leaves.
    if (held && GetWidgetAt(x, y) == held) {
        if (mOverWidget == nullptr) {
            mOverWidget = held;
            NotifyMouseEnter(held);
        }
    } else if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(old);
    }
}

void WidgetManager::MovePointer(int x, int y)
{
    // Unlike MouseMove, a drag is sent here only when the position changed.
    if (mDownButtons) {
        if (x != mLastMouseX || y != mLastMouseY)
            MouseDrag(x, y);
    } else {
        mMouseIn = true;
        UpdateMousePosition(x, y);
    }
}

bool WidgetManager::MouseMove(int x, int y)
{
    // Records the update pass of the latest input.
    mLastInputUpdateCnt = mUpdateCnt;
    if (mDownButtons) {
        MouseDrag(x, y);
    } else {
        mMouseIn = true;
        UpdateMousePosition(x, y);
    }
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseMove(x, y);
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int clickCode)
{
    mLastInputUpdateCnt = mUpdateCnt;
    const int bit = button_bit(clickCode);
    // The physical bit is set before MovePointer, but mDownButtons only after it. MovePointer
    // therefore hovers when this is the first button down.
    mActualDownButtons |= bit;
    // While another button is held the pointer stays with the widget holding it.
    MovePointer(x, y);
    // A press outside the popup removes it before the receiver is chosen.
    if (mPopupCommandWidget && !mPopupCommandWidget->Contains(x, y))
        RemoveRootWidget();

    int widgetX = 0, widgetY = 0;
    Widget* receiver = GetWidgetAt(x, y, &widgetX, &widgetY);
    // A second button pressed while a widget holds the mouse also goes to that widget, relative to
    // its position, whatever lies under the pointer.
    if (mLastDownWidget) {
        receiver = mLastDownWidget;
        const Point abs = receiver->GetAbsPos();
        widgetX = x - abs.mX;
        widgetY = y - abs.mY;
    }
    mDownButtons |= bit;
    // Codes map as -1 to -1, 3 to 2, and anything else to 1.
    mLastDownButtonId = clickCode < 0 ? -1 : clickCode == 3 ? 2 : 1;
    mLastDownWidget = receiver;
    if (receiver) {
        // Focus is moved before MouseDown, so the handler already has the focus.
        if (receiver->WantsFocus())
            SetFocus(receiver);
        receiver->mIsDown = true;
        receiver->MouseDown(widgetX, widgetY, clickCode);
    }
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseDown(x, y, clickCode);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCode)
{
    mLastInputUpdateCnt = mUpdateCnt;
    const int bit = button_bit(clickCode);
    mActualDownButtons &= ~bit;
    // The holding widget keeps the mouse until its last button is up. For example, with 3 held,
    // releasing the right button leaves 1, and the widget still holds.
    if (mLastDownWidget && (mDownButtons & bit)) {
        Widget* widget = mLastDownWidget;
        mDownButtons &= ~bit;
        if (mDownButtons == 0)
            mLastDownWidget = nullptr;
        widget->mIsDown = false;
        // Relative to the absolute position, like presses and drags, also for nested widgets.
        const Point abs = widget->GetAbsPos();
        widget->MouseUp(x - abs.mX, y - abs.mY, clickCode);
    } else {
        mDownButtons &= ~bit;
    }
    // If buttons remain this drags; otherwise it re-tests the hover, which may leave the released
    // widget.
    MovePointer(x, y);
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseUp(x, y, clickCode);
    return true;
}

bool WidgetManager::MouseWheel(int delta)
{
    mLastInputUpdateCnt = mUpdateCnt;
    // The wheel goes to the focus widget, not to the one under the pointer.
    if (mFocusWidget)
        mFocusWidget->MouseWheel(delta);
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseWheel(delta);
    return true;
}

bool WidgetManager::MouseExit(int, int)
{
    mLastInputUpdateCnt = mUpdateCnt;
    mMouseIn = false;
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    return true;
}

void WidgetManager::SendHookMessage(int x, int y)
{
    mLastInputUpdateCnt = mUpdateCnt;
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseHover(x, y);
}

void WidgetManager::SendHookSignal()
{
    mLastInputUpdateCnt = mUpdateCnt;
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->MouseLeave();
}

bool WidgetManager::KeyDown(int key)
{
    mLastInputUpdateCnt = mUpdateCnt;
    if (key_in_table(key))
        mKeyDown[key] = true;
    if (mFocusWidget)
        mFocusWidget->KeyDown(key);
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key)
{
    mLastInputUpdateCnt = mUpdateCnt;
    if (key_in_table(key))
        mKeyDown[key] = false;
    // Control+Tab belongs to the default Tab widget, which takes it as a character.
    if (key == VK_TAB && mKeyDown[VK_CONTROL])
        return true;
    if (mFocusWidget)
        mFocusWidget->KeyUp(key);
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(wchar_t c)
{
    mLastInputUpdateCnt = mUpdateCnt;
    // Control+Tab reaches only the default Tab widget; neither the focus widget nor the hook sees
    // it.
    if (c == L'\t' && mKeyDown[VK_CONTROL]) {
        if (mDefaultTab)
            mDefaultTab->KeyChar(c);
        return true;
    }
    if (mFocusWidget)
        mFocusWidget->KeyChar(c);
    if (boost::shared_ptr<InputProcessorBase> hook = mInputHook)
        hook->KeyChar(c);
    return true;
}

void WidgetManager::GotFocus()
{
    // Repeated calls notify the focus widget only once.
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget)
        mFocusWidget->GotFocus();
}

void WidgetManager::ReleaseAllKeys()
{
    if (!mHasFocus)
        return;
    mActualDownButtons = 0;
    // Each held key is released through KeyUp, so the focus widget and the hook see the releases
    // before mHasFocus turns false. mDownButtons is left as it is.
    for (int key = 0; key < 0xFF; ++key) {
        if (mKeyDown[key])
            KeyUp(key);
    }
    // From here on, GetWidgetFlags applies the lost-focus modifier.
    mHasFocus = false;
    if (mFocusWidget)
        mFocusWidget->LostFocus();
}

void WidgetManager::ReleaseMouseButtons()
{
    if (mLastDownWidget && mDownButtons) {
        Widget* widget = mLastDownWidget;
        const int buttons = mDownButtons;
        // Both fields are cleared before the releases are sent, so the handlers see nothing held.
        mLastDownWidget = nullptr;
        mDownButtons = 0;
        SendMouseUps(widget, buttons);
    }
    // Nothing is held afterwards, also after a press that landed on no widget.
    mLastDownWidget = nullptr;
    mDownButtons = 0;
    mActualDownButtons = 0;
}

void WidgetManager::SetFocus(Widget* widget)
{
    // The old widget loses focus after mFocusWidget is cleared. A widget of another manager, or
    // null, leaves no focus. GotFocus waits for the window's focus and comes later from
    // GotFocus().
    if (widget == mFocusWidget)
        return;
    if (Widget* old = mFocusWidget) {
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    if (widget && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        if (mHasFocus)
            widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::DisableWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    // The widget is dropped from hover, hold, focus, modal base and fader in turn, with a notice
    // for each of the first three. The modal stack keeps its entries.
    if (mOverWidget == widget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(widget);
    }
    if (mLastDownWidget == widget) {
        const int buttons = mDownButtons;
        mLastDownWidget = nullptr;
        mDownButtons = 0;
        SendMouseUps(widget, buttons);
    }
    if (mFocusWidget == widget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (mBaseModalWidget == widget)
        mBaseModalWidget = nullptr;
    if (mFadedWidget == widget)
        mFadedWidget = nullptr;
}

void WidgetManager::PushModal(Widget* widget, const FlagsModifier& belowModalFlagsMod)
{
    // Records what this push replaces, so PopModal can restore it.
    PreModalInfo info;
    info.mModalWidget = widget;
    info.mPrevBaseModalWidget = mBaseModalWidget;
    info.mPrevFocusWidget = mFocusWidget;
    info.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
    mPreModalInfoList.push_back(info);
    SetModalBase(widget, belowModalFlagsMod);
}

void WidgetManager::PushModalDefault(Widget* widget) { PushModal(widget, mDefaultBelowModalFlagsMod); }

void WidgetManager::PopModal(Widget* widget)
{
    // A widget that is not the newest entry pops nothing.
    if (mPreModalInfoList.empty() || mPreModalInfoList.back().mModalWidget != widget)
        return;
    // Entries whose previous base modal widget left the tree unwind together.
    bool last = false;
    while (!last && !mPreModalInfoList.empty()) {
        const PreModalInfo info = mPreModalInfoList.back();
        // An entry whose previous base is null unwinds the one below it as well. For example, in
        // [A (prev null), B (prev null)] popping B also pops A, ending with no base. In [A, B
        // (prev A)] only B goes, and A becomes the base again.
        last = info.mPrevBaseModalWidget != nullptr || mPreModalInfoList.size() == 1;
        mPreModalInfoList.pop_back();
        SetModalBase(info.mPrevBaseModalWidget, info.mPrevBelowModalFlagsMod);
        // Focus is restored only when nothing holds it. GotFocus is sent even while the window
        // lacks focus.
        if (mFocusWidget == nullptr) {
            mFocusWidget = info.mPrevFocusWidget;
            if (mFocusWidget)
                mFocusWidget->GotFocus();
        }
    }
}

void WidgetManager::SetModalBase(Widget* widget, const FlagsModifier& belowModalFlagsMod)
{
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowModalFlagsMod;
    // A null base shuts nothing out.
    if (widget == nullptr)
        return;
    // A widget counts as behind when the depth-first walk meets it before the modal widget. The
    // modal widget's own children are therefore not shut out. Each step applies only when the
    // modifier removes the mouse or focus flag.
    if (mOverWidget && (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) && IsBelow(mOverWidget, widget)) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        NotifyMouseLeave(old);
    }
    if (mLastDownWidget && (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) &&
        IsBelow(mLastDownWidget, widget)) {
        Widget* held = mLastDownWidget;
        const int buttons = mDownButtons;
        mDownButtons = 0;
        mLastDownWidget = nullptr;
        SendMouseUps(held, buttons);
    }
    if (mFocusWidget && (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) && IsBelow(mFocusWidget, widget)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
}

}  // namespace Kit
