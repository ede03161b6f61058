#pragma once
// The widget manager's input hook: it receives every input call after the widgets have had it.
// Positions are in application coordinates; click codes as in Kit::Widget.
namespace Kit {

class InputProcessorBase {
public:
    virtual ~InputProcessorBase() {}
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int clickCode) = 0;
    virtual void MouseUp(int x, int y, int clickCode) = 0;
    virtual void MouseWheel(int delta) = 0;
    // The window's hover and leave notifications, which no widget sees.
    virtual void MouseHover(int x, int y) = 0;
    virtual void MouseLeave() = 0;
    virtual void KeyUp(int key) = 0;
    virtual void KeyDown(int key) = 0;
    virtual void KeyChar(wchar_t c) = 0;
};

}  // namespace Kit
