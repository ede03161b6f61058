#pragma once
// The base of every visible element of the widget tree: visibility, enabled state, focus and
// pointer state, a colour table, mouse insets, tab links, the default handlers of every input
// call the widget manager makes, and text and number drawing helpers.
#include "kit/graphics/color.h"
#include "kit/graphics/rect.h"
#include "kit/widgets/widget_container.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

class Image;

// Margins taken off a widget's rectangle where the pointer does not find it.
struct Insets {
    int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

class Widget : public WidgetContainer {
public:
    Widget();
    // Leaves the parent first, so a widget deleted while still in the tree leaves no dangling
    // reference behind.
    ~Widget() override;

    // Runs NotifyShown, then counts the update.
    void Update() override;

    // Hooks and state setters.
    virtual void OnZOrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColors(const int colors[][4], int count);
    virtual void SetColors(const int colors[][3], int count);
    virtual void SetColor(int index, const Color& color);
    // The entry, or the default (opaque black in the one-argument form) outside the table.
    virtual Color GetColor(int index, const Color& defaultColor);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    // Shows the hand cursor (or the arrow) while the widget is in a managed tree.
    virtual void ShowFinger(bool on);
    virtual void Resize(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOnTopAt(Graphics* g, int layer);
    virtual void DrawOnTop(Graphics* g);

    // Input. Positions are relative to the widget. Buttons: 0 left, 1 right, 2 middle. Click
    // codes: 1 or 2 left single or double, -1 or -2 right, 3 middle.
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(wchar_t c);
    // Tab moves the focus along the tab links (backwards with Shift held).
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseDown(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    // Calls MouseUp(x, y), then the four-argument form.
    virtual void MouseUp(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    // Refines the hit test at a widget-relative point; true here.
    virtual bool IsPointVisible(int x, int y);

    // Text in the Graphics' font. The centred line is centred in the widget's width with its
    // baseline at y; both forms return the rectangle they covered (the shadow form leaves the
    // text colour set).
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                   const Color& shadowColor, const Point& shadowOffset);
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::wstring& text);
    // Graphics::WriteString and WriteWordWrapped with "^" colour escapes as mWriteColoredString
    // says.
    virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width = -1, int justification = -1,
                            bool draw = true, int offset = 0, int length = -1);
    virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing = -1,
                                 int justification = -1);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing = -1);
    // Decimal digits of n; 1 for 0 and for negative numbers.
    virtual int GetNumDigits(std::int64_t n);
    // Draws n from a strip of the ten digits 0 to 9 side by side (each a tenth of the strip's
    // width), the digits spacing pixels apart. A negative n draws 0.
    virtual void WriteNumberFromStrip(Graphics* g, std::int64_t n, int x, int y, Image* strip, int spacing);
    // (x, y) in the parent's coordinates lies in the rectangle.
    virtual bool Contains(int x, int y);
    // The rectangle less the mouse insets, in the parent's coordinates.
    virtual Rect GetInsetRect();
    virtual void OnShown();
    virtual void OnHidden();

    // The first NotifyShown after the widget became part of a drawn tree calls OnShown; every
    // call also calls OnShown of the direct children (their overrides guard themselves).
    void NotifyShown();
    void NotifyHidden();

    bool mVisible = true;
    bool mMouseVisible = true;  // false: only the children are found under the pointer
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;  // a button went down on the widget and is held
    bool mIsOver = false;  // the pointer is over it
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mMouseInsets;
    bool mDoFinger = false;    // the hand cursor while the pointer is over it
    bool mWantsFocus = false;  // a press gives it the keyboard focus
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
    bool mShown = false;

    // The colour-escape handling of the text helpers.
    static bool mWriteColoredString;
};

}  // namespace Kit
