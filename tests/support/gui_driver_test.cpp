// The widget-manager driver: the calls each gesture makes, in order, with the click codes the
// window procedure would pass.
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::GuiDriver;
using test_support::KEY_CONTROL;
using test_support::KEY_SHIFT;
using test_support::KEY_TAB;
using Lines = std::vector<std::string>;

// Writes down every input call and passes none on.
class CallLog : public Kit::WidgetManager {
public:
    // Writes each call down as a line instead of acting on it. Every override returns true and
    // none passes the call on to the base class, so fields the base would keep up to date must be
    // set by the test itself.
    CallLog() : WidgetManager(nullptr) {}

    bool MouseMove(int x, int y) override { return add("move " + point(x, y)); }
    bool MouseDown(int x, int y, int code) override { return add("down " + point(x, y) + " " + std::to_string(code)); }
    bool MouseUp(int x, int y, int code) override { return add("up " + point(x, y) + " " + std::to_string(code)); }
    bool MouseWheel(int delta) override { return add("wheel " + std::to_string(delta)); }
    bool MouseExit(int x, int y) override { return add("exit " + point(x, y)); }
    void SendHookMessage(int x, int y) override { add("hover " + point(x, y)); }
    bool KeyDown(int key) override { return add("key " + std::to_string(key)); }
    bool KeyUp(int key) override { return add("keyup " + std::to_string(key)); }
    bool KeyChar(wchar_t c) override { return add("char " + std::to_string(static_cast<int>(c))); }
    bool UpdateFrame() override { return add("update"); }
    bool DrawScreen() override { return add("draw"); }

    // Swaps the lines out, so the next check sees only the calls made after this one.
    Lines take()
    {
        Lines out;
        out.swap(calls);
        return out;
    }

private:
    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    bool add(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }

    Lines calls;
};

// One log serves every case, and take between cases limits each case's expected lines to its own
// gesture.
TEST(GuiDriver, ButtonGesturesMoveFirstAndReleaseWithSingleClickCodes)
{
    CallLog manager;
    GuiDriver drive(manager);
    struct Case {
        const char* name;
        void (*gesture)(GuiDriver&);
        Lines calls;
    } cases[] = {
        {"left click", [](GuiDriver& d) { d.click(5, 6); }, {"move 5,6", "down 5,6 1", "move 5,6", "up 5,6 1"}},
        {"middle click", [](GuiDriver& d) { d.click(1, 2, 3); }, {"move 1,2", "down 1,2 3", "move 1,2", "up 1,2 3"}},
        {"left double",
         [](GuiDriver& d) { d.double_click(7, 8); },
         {"move 7,8", "down 7,8 1", "move 7,8", "up 7,8 1", "move 7,8", "down 7,8 2", "move 7,8", "up 7,8 1"}},
        {"right double",
         [](GuiDriver& d) { d.double_click(7, 8, true); },
         {"move 7,8", "down 7,8 -1", "move 7,8", "up 7,8 -1", "move 7,8", "down 7,8 -2", "move 7,8", "up 7,8 -1"}},
        {"drag in two steps",
         [](GuiDriver& d) { d.drag(0, 0, 10, 21, 2); },
         {"move 0,0", "down 0,0 1", "move 5,10", "move 10,21", "move 10,21", "up 10,21 1"}},
    };
    for (const Case& c : cases) {
        c.gesture(drive);
        // In the drag case the final point appears twice: once as the last step and once as the
        // move that release makes before the button goes up.
        EXPECT_EQ(manager.take(), c.calls) << c.name;
    }
}

TEST(GuiDriver, AChordHoldsTheModifiersAroundTheKeyAndItsCharacter)
{
    CallLog manager;
    GuiDriver drive(manager);
    // Modifiers go down in list order and come up in reverse, with the character sent between the
    // key's down and up.
    drive.chord({KEY_CONTROL, KEY_SHIFT}, KEY_TAB, L'\t');
    EXPECT_EQ(manager.take(), (Lines{"key 17", "key 16", "key 9", "char 9", "keyup 9", "keyup 16", "keyup 17"}));
    // With no character given, the default 0 sends no char line; 'A' is logged as 65.
    drive.chord({KEY_CONTROL}, 'A');
    EXPECT_EQ(manager.take(), (Lines{"key 17", "key 65", "keyup 65", "keyup 17"}));
}

TEST(GuiDriver, TypingSendsCharactersOnlyAndTheRestPassesStraightThrough)
{
    CallLog manager;
    GuiDriver drive(manager);
    // Characters only: 'a' and 'b' arrive as char 97 and char 98, with no key down or up.
    drive.type(L"ab");
    drive.key(KEY_TAB);
    drive.wheel(-3);
    drive.hover(4, 5);
    drive.update(2);
    drive.draw();
    EXPECT_EQ(manager.take(),
              (Lines{"char 97", "char 98", "key 9", "keyup 9", "wheel -3", "hover 4,5", "update", "update", "draw"}));
    drive.move(9, 9);
    manager.mLastMouseX = 9;  // what the real manager would have stored
    manager.mLastMouseY = 9;
    // The exit is sent at the manager's stored last position, not at a point the driver passes, so
    // it reads 9,9 only because those fields were set.
    drive.leave_window();
    EXPECT_EQ(manager.take(), (Lines{"move 9,9", "exit 9,9"}));
}

}  // namespace
