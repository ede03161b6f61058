#pragma once
// The root of the widget tree and the one place where window input enters it. The application
// feeds it the window's mouse and keyboard input (already in application coordinates), runs
// UpdateFrame once per update step and DrawScreen once per drawn frame. The manager decides
// which widget is under the pointer, which one holds the mouse while buttons are down, which
// one has the keyboard focus and which ones a modal widget shuts out; then it hands every input
// call to its input hook. Widgets are not owned by the manager.
#include "kit/graphics/rect.h"
#include "kit/widgets/input_processor_base.h"
#include "kit/widgets/widget_container.h"
#include "kit/widgets/widgets_fader_effect.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <mutex>

namespace Kit {

class Graphics;
class Image;
class KitAppBase;
class Widget;

// A modal widget and what its push replaced.
struct PreModalInfo {
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsModifier mPrevBelowModalFlagsMod;
};

class WidgetManager : public WidgetContainer {
public:
    // app may be null (no cursor changes, no frame time).
    explicit WidgetManager(KitAppBase* app);
    // Releases the hook, the modal stack and the fader; the top-level widgets stay alive,
    // detached from the manager.
    ~WidgetManager() override;

    // Set-up. destination: the application area; source: where the frame is presented in the
    // window, in window pixels. The cursor thread remaps while the main thread sets new
    // rectangles: both take mScreenRectsLock.
    virtual void SetScreenRects(const Rect& destination, const Rect& source);
    // Window to application coordinates, clamped to the application area.
    virtual void RemapMouse(int& x, int& y);
    void SetInputHook(const boost::shared_ptr<InputProcessorBase>& hook);
    void SetWidgetsFader(Widget* fadedWidget, const boost::shared_ptr<WidgetsFaderEffect>& fader);
    // The popup widget goes when a press lands outside it.
    void SetRootWidget(Widget* widget);
    void RemoveRootWidget();

    // Update and draw. The updates answer whether anything was marked dirty since the last
    // drawn frame.
    virtual bool UpdateFrame();
    virtual bool UpdateFrameF(float fraction);
    virtual bool DrawScreen();
    // Draws every visible top-level widget through the Graphics (screens, captures, screenshots).
    virtual void DrawWidgets(Graphics* g);

    // Input; every call answers true.
    virtual bool MouseMove(int x, int y);
    virtual bool MouseDown(int x, int y, int clickCode);
    virtual bool MouseUp(int x, int y, int clickCode);
    virtual bool MouseWheel(int delta);
    // The pointer left the window.
    virtual bool MouseExit(int x, int y);
    virtual void SendHookMessage(int x, int y);
    virtual void SendHookSignal();
    virtual bool KeyDown(int key);
    virtual bool KeyUp(int key);
    virtual bool KeyChar(wchar_t c);
    // The window gained or lost the keyboard focus.
    virtual void GotFocus();
    virtual void ReleaseAllKeys();
    virtual void ReleaseMouseButtons();

    void SetFocus(Widget* widget) override;
    void DisableWidget(Widget* widget) override;

    // Modality: widgets behind the base modal widget take the below-modal modifier.
    void PushModal(Widget* widget, const FlagsModifier& belowModalFlagsMod);
    virtual void PushModalDefault(Widget* widget);
    // Only the newest modal widget can be popped.
    virtual void PopModal(Widget* widget);
    void SetModalBase(Widget* widget, const FlagsModifier& belowModalFlagsMod);

    // Routing.
    void BuildModalFlags(ModalFlagSet* flags);
    // The widget flags, less what the lost-focus modifier takes while the window has no focus.
    int GetWidgetFlags();
    // The enabled widget under the application point, or null; the out values are relative to it.
    Widget* GetWidgetAt(int x, int y, int* widgetX = nullptr, int* widgetY = nullptr);
    void UpdateMousePosition(int x, int y);
    // After a widget was added, resized, shown or hidden.
    void RetestMouse();
    void NotifyMouseEnter(Widget* widget);
    void NotifyMouseLeave(Widget* widget);
    // Releases the buttons (bits 1 left, 2 right, 4 middle) the widget holds.
    void SendMouseUps(Widget* widget, int buttons);
    void MouseDrag(int x, int y);

    Widget* mDefaultTab = nullptr;  // receives Tab typed with Control held
    Graphics* mCurG = nullptr;      // during DrawWidgets
    KitAppBase* mApp;
    Image* mImage = nullptr;  // what DrawScreen draws on
    Widget* mPopupCommandWidget = nullptr;
    bool mHasFocus = true;  // the application window has the keyboard focus
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    Widget* mFadedWidget = nullptr;
    boost::shared_ptr<WidgetsFaderEffect> mWidgetsFader;
    FlagsModifier mLostFocusFlagsMod;
    FlagsModifier mBelowModalFlagsMod;
    FlagsModifier mDefaultBelowModalFlagsMod{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::list<PreModalInfo> mPreModalInfoList;
    Rect mMouseDestRect;
    Rect mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = 0, mLastMouseY = 0;
    int mDownButtons = 0;        // held by the last-down widget: 1 left, 2 right, 4 middle
    int mActualDownButtons = 0;  // physically held
    int mLastInputUpdateCnt = 0;
    bool mKeyDown[0xFF];
    int mLastDownButtonId = 0;  // 1 left, -1 right, 2 middle
    int mWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP | WIDGETFLAGS_ALLOW_MOUSE |
                       WIDGETFLAGS_ALLOW_FOCUS;
    boost::shared_ptr<InputProcessorBase> mInputHook;
    std::mutex mScreenRectsLock;

private:
    // The position of a press or release: hovers when no button is held, else drags the holding
    // widget when the pointer moved (the shell's MouseMove before the call did that already).
    void MovePointer(int x, int y);
};

}  // namespace Kit
