#pragma once
// The root of the widget tree: it updates and draws the widgets and receives the input that the
// application's window procedure collects. This manager holds no widgets yet; it keeps the input
// state the application reads (keys, held buttons, last mouse position) and maps window
// coordinates to game coordinates.
#include "platform/win32/windows_types.h"

#include <list>
#include <mutex>

namespace Kit {

class Graphics;
class Image;
class KitAppBase;
class Widget;

class WidgetManager {
public:
    explicit WidgetManager(KitAppBase* app);
    virtual ~WidgetManager();
    WidgetManager(const WidgetManager&) = delete;
    WidgetManager& operator=(const WidgetManager&) = delete;

    // One update of every widget; true when one reported work.
    virtual bool UpdateFrame();
    virtual void UpdateFrameF(float fraction);
    // Draws every widget into the target image.
    virtual bool DrawScreen();
    // Draws every visible top-level widget through the graphics (screenshots).
    virtual void DrawWidgets(Graphics* g);

    // The rectangles that map window coordinates to game coordinates. The cursor thread remaps
    // while the main thread may set new rectangles: both take mScreenRectsLock.
    virtual void SetScreenRects(const RECT& app_rect, const RECT& window_rect);
    virtual void RemapMouse(int& x, int& y);

    virtual void MouseMove(int x, int y);
    // clicks: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void MouseDown(int x, int y, int clicks);
    virtual void MouseUp(int x, int y, int clicks);
    virtual void MouseWheel(int delta);
    virtual void MouseExit(int x, int y);
    virtual bool KeyDown(int key);
    virtual bool KeyUp(int key);
    virtual bool KeyChar(wchar_t c);
    virtual void SendHookMessage(int x, int y);
    virtual void SendHookSignal();

    virtual void GotFocus();
    virtual void ReleaseAllKeys();
    virtual void ReleaseMouseButtons();

    virtual void MarkAllDirty();
    virtual void SysColorChangedAll();
    // The top-level widgets, in the order added; a widget is held once.
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    // Makes the widget the base modal widget (widgets behind it lose mouse and focus);
    // PopModal drops it again and restores the one before.
    virtual void PushModalDefault(Widget* widget);
    virtual void PopModal(Widget* widget);

    KitAppBase* mApp;
    bool mKeyDown[0xFF];
    int mDownButtons = 0;  // 1 left, 2 right, 4 middle
    Image* mImage = nullptr;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    RECT mAppRect{0, 0, 0, 0};
    RECT mWindowRect{0, 0, 0, 0};
    std::mutex mScreenRectsLock;
    std::list<Widget*> mWidgets;
    Widget* mBaseModalWidget = nullptr;
    struct ModalEntry {
        Widget* mWidget;
        Widget* mPreviousBaseModal;
    };
    std::list<ModalEntry> mModalStack;
};

}  // namespace Kit
