/*
 * Turns gesture calls into the widget manager's input calls. Each button call moves to its point
 * first, and clicks and drags are built from press and release; release_code folds every release
 * to its button's single-click code. Keys and chords are built from key down and up. The driver
 * keeps no state of its own, and leave_window reads the manager's last mouse position.
 */
#include "support/gui_driver.h"

#include <vector>

namespace test_support {

namespace {

// Double codes fold to their button's single code: 2 gives 1, -2 gives -1, 3 stays 3, and any
// other non-negative code gives 1.
int release_code(int clickCode)
{
    if (clickCode < 0)
        return -1;
    return clickCode == 3 ? 3 : 1;
}

}  // namespace

void GuiDriver::set_area(Kit::WidgetManager& manager, int width, int height)
{
    manager.SetScreenRects(Kit::Rect(0, 0, width, height), Kit::Rect(0, 0, width, height));
}

void GuiDriver::move(int x, int y) { manager_.MouseMove(x, y); }

void GuiDriver::press(int x, int y, int clickCode)
{
    manager_.MouseMove(x, y);
    manager_.MouseDown(x, y, clickCode);
}

void GuiDriver::release(int x, int y, int clickCode)
{
    manager_.MouseMove(x, y);
    manager_.MouseUp(x, y, release_code(clickCode));
}

void GuiDriver::click(int x, int y, int clickCode)
{
    press(x, y, clickCode);
    release(x, y, clickCode);
}

void GuiDriver::double_click(int x, int y, bool right)
{
    // Right uses negative codes, so the second click presses with -2 but, through release_code,
    // still releases with -1.
    const int single = right ? -1 : 1;
    click(x, y, single);
    click(x, y, 2 * single);
}

void GuiDriver::drag(int fromX, int fromY, int toX, int toY, int steps, int clickCode)
{
    press(fromX, fromY, clickCode);
    // Integer steps toward the end: from (0,0) to (10,21) in 2 steps gives (5,10) then (10,21),
    // and the release moves there once more.
    for (int i = 1; i <= steps; ++i)
        move(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    release(toX, toY, clickCode);
}

void GuiDriver::wheel(int delta) { manager_.MouseWheel(delta); }

void GuiDriver::leave_window() { manager_.MouseExit(manager_.mLastMouseX, manager_.mLastMouseY); }

void GuiDriver::hover(int x, int y) { manager_.SendHookMessage(x, y); }

void GuiDriver::key_down(int key) { manager_.KeyDown(key); }

void GuiDriver::key_up(int key) { manager_.KeyUp(key); }

void GuiDriver::key(int key)
{
    key_down(key);
    key_up(key);
}

void GuiDriver::chord(std::initializer_list<int> modifiers, int key, wchar_t character)
{
    for (int modifier : modifiers)
        key_down(modifier);
    key_down(key);
    if (character != 0)
        manager_.KeyChar(character);
    key_up(key);
    // Copied into a vector so the modifiers are released in the reverse of the order they were
    // pressed.
    const std::vector<int> held(modifiers);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        key_up(*it);
}

void GuiDriver::type(const std::wstring& text)
{
    for (wchar_t c : text)
        manager_.KeyChar(c);
}

void GuiDriver::update(int steps)
{
    for (int i = 0; i < steps; ++i)
        manager_.UpdateFrame();
}

void GuiDriver::draw() { manager_.DrawScreen(); }

}  // namespace test_support
