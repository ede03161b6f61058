/*
 * Implements the base widget. Its state setters mark the widget dirty and, where the widget's area
 * or visibility changes, ask the manager to retest the pointer. It also keeps a colour table that
 * grows on demand and supplies the default input handlers. Click codes are split into a button and
 * a count and then passed to the four-argument mouse forms. The text helpers temporarily switch
 * the Graphics' colour-escape flag to the shared widget setting.
 */
#include "kit/widgets/widget.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/input/virtual_keys.h"

#include <algorithm>
#include <cstdlib>

namespace Kit {

// The flag is shared by every widget; the text helpers copy it into each Graphics they draw with.
bool Widget::mWriteColoredString = true;

namespace {

const Color& opaque_black()
{
    // A function-local static gives the one-argument GetColor a reference that stays valid after
    // it returns.
    static const Color black(0, 0, 0, 255);
    return black;
}

// The mouse calls' button and count of a click code: 3 middle, negative right, else left.
void split_click_code(int clickCode, int* button, int* count)
{
    // Examples: −2 gives the right button with a count of 2, 3 gives the middle button with a
    // count of 1, and 1 gives the left button with a count of 1.
    if (clickCode == 3) {
        *button = 2;
        *count = 1;
    } else if (clickCode < 0) {
        *button = 1;
        *count = -clickCode;
    } else {
        *button = 0;
        *count = clickCode;
    }
}

// Draws with the Graphics' colour escapes switched to the widgets' setting.
class ScopedColoredStrings {
public:
    // The destructor restores the saved flag on every exit from the helper that created the
    // object.
    explicit ScopedColoredStrings(Graphics* g) : mGraphics(g), mSaved(g->mWriteColoredString)
    {
        g->mWriteColoredString = Widget::mWriteColoredString;
    }
    ~ScopedColoredStrings() { mGraphics->mWriteColoredString = mSaved; }
    ScopedColoredStrings(const ScopedColoredStrings&) = delete;
    ScopedColoredStrings& operator=(const ScopedColoredStrings&) = delete;

private:
    Graphics* mGraphics;
    bool mSaved;
};

}  // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    // RemoveWidget also detaches the widget and its subtree from the manager while the parent
    // still lists it.
    if (mParent)
        mParent->RemoveWidget(this);
}

void Widget::Update()
{
    NotifyShown();
    WidgetContainer::Update();
}

void Widget::OnZOrderChanged() {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    // Showing only needs the widget repainted. Hiding uses the full mark so that the widgets
    // behind repaint where it was.
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    // What lies under the resting pointer may have changed, so the manager tests it again.
    if (mWidgetManager)
        mWidgetManager->RetestMouse();
}

void Widget::SetColors(const int colors[][4], int count)
{
    // The table is cleared first, so entries past count from an earlier table are dropped.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    MarkDirty();
}

void Widget::SetColors(const int colors[][3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= mColors.size())
        mColors.resize(static_cast<std::size_t>(index) + 1, opaque_black());
    mColors[static_cast<std::size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColor(int index, const Color& defaultColor)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return defaultColor;
    return mColors[static_cast<std::size_t>(index)];
}

const Color& Widget::GetColor(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return opaque_black();
    return mColors[static_cast<std::size_t>(index)];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    // Only disabling goes through the manager; enabling instead rechecks the pointer below.
    if (disabled && mWidgetManager)
        mWidgetManager->DisableWidget(this);
    MarkDirty();
    if (!disabled && mWidgetManager) {
        // The pointer position is in application coordinates: compare with the absolute
        // rectangle, so that nested widgets are found under a resting pointer too.
        WidgetManager* manager = mWidgetManager;
        const Point abs = GetAbsPos();
        // Example: absolute position (50, 40), mX 10 and pointer (60, 45) give x = 60 − 50 + 10 =
        // 20, a point in the parent's coordinates as Contains expects.
        const int x = manager->mLastMouseX - abs.mX + mX, y = manager->mLastMouseY - abs.mY + mY;
        if (Contains(x, y))
            manager->UpdateMousePosition(manager->mLastMouseX, manager->mLastMouseY);
    }
}

void Widget::ShowFinger(bool on)
{
    if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr)
        return;
    mWidgetManager->mApp->SetCursorKind(on ? 1 : 0);
}

void Widget::Resize(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // The full mark before moving repaints the old area; the MarkDirty after the change covers the
    // new one.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mWidgetManager)
        mWidgetManager->RetestMouse();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOnTopAt(Graphics* g, int) { DrawOnTop(g); }

void Widget::DrawOnTop(Graphics*) {}

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyChar(wchar_t) {}

void Widget::KeyDown(int key)
{
    if (key != VK_TAB || mWidgetManager == nullptr)
        return;
    // Holding Shift follows mTabPrev; without a link in that direction nothing happens.
    Widget* target = mWidgetManager->mKeyDown[VK_SHIFT] ? mTabPrev : mTabNext;
    if (target)
        mWidgetManager->SetFocus(target);
}

void Widget::KeyUp(int) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int, int) {}

void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDown(int x, int y, int clickCode)
{
    int button = 0, count = 0;
    split_click_code(clickCode, &button, &count);
    MouseDown(x, y, button, count);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int clickCode)
{
    // Calling the two-argument form first means subclasses that override only it, such as the
    // slider, still receive releases.
    MouseUp(x, y);
    int button = 0, count = 0;
    split_click_code(clickCode, &button, &count);
    MouseUp(x, y, button, count);
}

void Widget::MouseUp(int, int) {}

void Widget::MouseDrag(int, int) {}

void Widget::MouseWheel(int) {}

bool Widget::IsPointVisible(int, int) { return true; }

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                               const Color& shadowColor, const Point& shadowOffset)
{
    Font* font = g->GetFont().get();
    if (font == nullptr)
        return Rect();
    const int width = font->StringWidth(text);
    // Example: a widget 200 wide and text 80 wide give x = 60.
    const int x = (mWidth - width) / 2;
    const int dx = shadowOffset.mX, dy = shadowOffset.mY;
    g->SetColor(shadowColor);
    g->DrawString(text, x + dx, y + dy);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    // The rectangle covers both the text and the shadow. An offset of (2, −1) starts it one pixel
    // higher and makes it 2 wider and 1 taller.
    return Rect(x + std::min(dx, 0), y - font->GetAscent() + std::min(dy, 0), width + std::abs(dx),
                font->GetHeight() + std::abs(dy));
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text)
{
    Font* font = g->GetFont().get();
    if (font == nullptr)
        return Rect();
    const int width = font->StringWidth(text);
    const int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length)
{
    ScopedColoredStrings escapes(g);
    // The scoped flag is restored only after this call returns, so the escape setting applies
    // throughout the drawing.
    return g->WriteString(text, x, y, width, justification, draw, offset, length,
                          static_cast<int>(g->GetColor().ToInt()));
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification)
{
    ScopedColoredStrings escapes(g);
    return g->WriteWordWrapped(rect, text, lineSpacing, justification);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing)
{
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

int Widget::GetNumDigits(std::int64_t n)
{
    // 64-bit powers of ten: every int64 value up to 10^18 is counted without overflow.
    int digits = 1;
    // Each power of ten not above n adds a digit: 999 passes 10 and 100 and gives 3, while 1000
    // gives 4. Zero and negative numbers never enter the loop.
    for (std::int64_t power = 10; power <= n; power *= 10) {
        ++digits;
        // Stops before power × 10 overflows: with n at least 10^18 the count reaches 19 at power
        // 10^18 and the loop ends.
        if (power > INT64_MAX / 10)
            break;
    }
    return digits;
}

void Widget::WriteNumberFromStrip(Graphics* g, std::int64_t n, int x, int y, Image* strip, int spacing)
{
    if (strip == nullptr)
        return;
    if (n < 0)
        n = 0;
    // A strip 100 wide gives digit cells 10 wide.
    const int digitWidth = strip->GetWidth() / 10;
    const int digits = GetNumDigits(n);
    std::int64_t divisor = 1;
    // The divisor starts at 10^(digits − 1): 305 gives 100.
    for (int i = 1; i < digits; ++i)
        divisor *= 10;
    int advance = 0;
    for (; divisor > 0; divisor /= 10) {
        // For 305 this gives 3, then 0, then 5 as the divisor falls from 100 to 10 to 1.
        const int digit = static_cast<int>((n / divisor) % 10);
        Graphics clipped(*g);
        clipped.ClipRect(x + advance, y, digitWidth, strip->GetHeight());
        // The clip limits drawing to one cell, and shifting the strip left by digit × width brings
        // that digit into it: 3 with cells 10 wide draws the strip 30 pixels left.
        clipped.DrawImage(strip, x + advance - digitWidth * digit, y);
        advance += digitWidth + spacing;
    }
}

bool Widget::Contains(int x, int y)
{
    // Widening to long long keeps mX + mWidth from overflowing near the int limit.
    return x >= mX && y >= mY && static_cast<long long>(x) < static_cast<long long>(mX) + mWidth &&
           static_cast<long long>(y) < static_cast<long long>(mY) + mHeight;
}

Rect Widget::GetInsetRect()
{
    // Example: a rectangle (10, 10, 100, 50) with left and top insets of 5 becomes (15, 15, 95,
    // 45).
    return Rect(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop, mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
                mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

void Widget::OnShown() {}

void Widget::OnHidden() {}

void Widget::NotifyShown()
{
    // The guard runs OnShown once until NotifyHidden clears mShown. The children's mShown is not
    // set here; DrawAll calls their own NotifyShown.
    if (!mShown) {
        mShown = true;
        OnShown();
    }
    for (Widget* child : mWidgets)
        child->OnShown();
}

void Widget::NotifyHidden()
{
    // Mirrors NotifyShown: OnHidden runs once per hide, and every call passes OnHidden to the
    // direct children.
    if (mShown) {
        mShown = false;
        OnHidden();
    }
    for (Widget* child : mWidgets)
        child->OnHidden();
}

}  // namespace Kit
