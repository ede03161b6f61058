#pragma once
// Drives a widget manager the way the application's window procedure does: every button call
// is preceded by a move to its position, releases carry single-click codes, a double click is
// press, release, press with the double code, release. Widget, control and screen tests push
// their input through it and read what recorders (support/gui_recorders.h) received.
#include "kit/widgets/widget_manager.h"

#include <initializer_list>
#include <string>

namespace test_support {

// Virtual-key codes the tests use.
enum TestKeys { KEY_TAB = 9, KEY_RETURN = 13, KEY_SHIFT = 16, KEY_CONTROL = 17, KEY_MENU = 18, KEY_ESCAPE = 27 };

class GuiDriver {
public:
    explicit GuiDriver(Kit::WidgetManager& manager) : manager_(manager) {}

    // Gives the manager an application area of width x height shown 1:1 in the window.
    static void set_area(Kit::WidgetManager& manager, int width, int height);

    void move(int x, int y);
    // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    void press(int x, int y, int clickCode = 1);
    // The release of the button of the click code (always a single-click code).
    void release(int x, int y, int clickCode = 1);
    void click(int x, int y, int clickCode = 1);
    // Left (or, with right set, right) double click.
    void double_click(int x, int y, bool right = false);
    // Press at the start, steps moves to the end (the last one at the end itself), release there.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 4, int clickCode = 1);
    void wheel(int delta);
    void leave_window();
    void hover(int x, int y);

    void key_down(int key);
    void key_up(int key);
    // Down and up.
    void key(int key);
    // The key and its character typed with the modifiers held: chord({KEY_CONTROL}, KEY_TAB, L'\t').
    void chord(std::initializer_list<int> modifiers, int key, wchar_t character = 0);
    void type(const std::wstring& text);

    void update(int steps = 1);
    void draw();

    Kit::WidgetManager& manager() { return manager_; }

private:
    Kit::WidgetManager& manager_;
};

}  // namespace test_support
