/*
 * Drives raw mouse, wheel and key calls through a KitInputProcessor or the test GuiDriver into the
 * ScreenSystem, and checks which kit events reach a listener control and in what order. The
 * fixture adds the listener's widget to the widget manager. It gives the listener a test handler
 * that accepts every event and a process handler that writes each event as a text line into lines.
 * take() hands those lines over and clears them without the move lines, while a test reading lines
 * directly still sees the moves.
 */
#include "velto/kit/gui/input_processor.h"

#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/dev/visual_holders_manager.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/screen_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto::kit;

namespace {

// A control in front of everything that writes every event it is offered, through the handlers
// a control can be given instead of overriding its answers.
class InputProcessorTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the manager exists before the system and driver
    // that are handed it.
    InputProcessorTest() : manager(nullptr), system(&manager, nullptr), driver(manager)
    {
        test_support::GuiDriver::set_area(manager, 800, 600);
        // Always answering 1 makes the listener take part in every dispatch.
        listener.set_test_handler([](const events::Event&, Control*) {
            TestResult yes;
            yes.set(1);
            return yes;
        });
        // The ProcessResult is returned without set, so the listener records each event but never
        // claims it.
        listener.set_process_handler([this](const events::Event& event, Control*) {
            lines.push_back(describe(event));
            return ProcessResult();
        });
        manager.AddWidget(static_cast<Kit::Widget*>(listener.get_widget()));
    }
    // Detaching in the destructor body runs before any member is destroyed, so the manager and
    // system still exist while the listener leaves them.
    ~InputProcessorTest() override { listener.detach(); }

    static std::string at(const CursorEvent& event)
    {
        return " " + std::to_string(event.get_position().x) + "," + std::to_string(event.get_position().y);
    }
    // Checks run in a fixed order, and anything unmatched becomes "other". Key lines also say
    // whether the key reads down at dispatch time, which shows when the state is updated relative
    // to the event.
    static std::string describe(const events::Event& event)
    {
        if (auto* e = dynamic_cast<const PositionEvent*>(&event))
            return "move" + at(*e) + " by " + std::to_string(e->get_offset().x) + "," +
                   std::to_string(e->get_offset().y);
        if (auto* e = dynamic_cast<const WheelEvent*>(&event))
            return "wheel " + std::to_string(e->get_delta());
        if (auto* e = dynamic_cast<const SelectPressEvent*>(&event))
            return "select_press" + at(*e);
        if (dynamic_cast<const SelectReleaseEvent*>(&event))
            return "select_release";
        if (dynamic_cast<const OpenEventA*>(&event))
            return "open";
        if (dynamic_cast<const ContextPressEvent*>(&event))
            return "context_press";
        if (dynamic_cast<const ContextReleaseEvent*>(&event))
            return "context_release";
        if (dynamic_cast<const ContextOpenEvent*>(&event))
            return "context_open";
        if (dynamic_cast<const MiddlePressEvent*>(&event))
            return "middle_press";
        if (dynamic_cast<const MiddleReleaseEvent*>(&event))
            return "middle_release";
        if (auto* e = dynamic_cast<const KeyPressEvent*>(&event))
            return "key_press " + std::to_string(e->get_key()) + (e->is_key_down(e->get_key()) ? " down" : " up");
        if (auto* e = dynamic_cast<const KeyReleaseEvent*>(&event))
            return "key_release " + std::to_string(e->get_key()) + (e->is_key_down(e->get_key()) ? " down" : " up");
        if (auto* e = dynamic_cast<const CharEvent*>(&event))
            return std::string("char ") + e->get_char();
        return "other";
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping empties lines in one step, so the next take starts fresh.
        out.swap(lines);
        // Moves the shell makes before every button call are not what these tests look at.
        std::erase_if(out, [](const std::string& line) { return line.rfind("move", 0) == 0; });
        return out;
    }

    Kit::WidgetManager manager;
    ScreenSystem system;
    test_support::GuiDriver driver;
    Control listener;
    std::vector<std::string> lines;
};

// A select double-click arrives as press, release, open, release. With the third argument true the
// context button gives press, release, press, context_open, release, and button 3 gives a middle
// press and release.
TEST_F(InputProcessorTest, DoubleClicksBecomeTheirEventSequences)
{
    driver.double_click(10, 10);
    EXPECT_EQ(take(), (std::vector<std::string>{"select_press 10,10", "select_release", "open", "select_release"}));
    driver.double_click(10, 10, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"context_press", "context_release", "context_press", "context_open",
                                                "context_release"}));
    driver.click(10, 10, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"middle_press", "middle_release"}));
}

TEST_F(InputProcessorTest, PressesReportTheLastMoveAndAStationaryMoveStillDispatches)
{
    // A processor built directly on the system starts at (0, 0). The press at (10, 10) is reported
    // at (100, 50), where the last move left the cursor. The repeated move to the same point still
    // dispatches with offset 0,0, and because lines are read directly the moves stay in.
    KitInputProcessor processor(&system);
    EXPECT_EQ(processor.input().position(), velto::math::Point2<int>(0, 0));
    processor.MouseMove(100, 50);
    processor.MouseDown(10, 10, 1);
    processor.MouseMove(100, 50);
    processor.MouseUp(10, 10, 2);  // no event for a double-click code on release
    EXPECT_EQ(lines, (std::vector<std::string>{"move 100,50 by 100,50", "select_press 100,50", "move 100,50 by 0,0"}));
}

TEST_F(InputProcessorTest, WheelStepsBecomeDeltasOf120)
{
    KitInputProcessor processor(&system);
    // Each wheel step is multiplied by 120: 1 gives 120, -2 gives -240, and 0 still dispatches a
    // zero delta.
    for (int steps : {1, -2, 0})
        processor.MouseWheel(steps);
    EXPECT_EQ(take(), (std::vector<std::string>{"wheel 120", "wheel -240", "wheel 0"}));
}

TEST_F(InputProcessorTest, AKeyReadsDownOnlyDuringItsReleaseDispatch)
{
    EXPECT_FALSE(system.input().key_down(65));
    // The first press is dispatched before the key is recorded, so it reads up. The repeat and the
    // release read down, and the key is up again once the release has been dispatched. Typing "a"
    // yields one char event and no key events.
    driver.key_down(65);
    driver.key_down(65);  // a repeat dispatches again, now reading down
    driver.key_up(65);
    EXPECT_EQ(take(), (std::vector<std::string>{"key_press 65 up", "key_press 65 down", "key_release 65 down"}));
    EXPECT_FALSE(system.input().key_down(65));
    driver.type(L"a");
    EXPECT_EQ(take(), std::vector<std::string>{"char a"});
}

TEST_F(InputProcessorTest, WhileTheEditingOverlayIsShownInputChangesNothing)
{
    KitInputProcessor processor(&system);
    // Moving to (10, 10) first gives the later move a known starting point.
    processor.MouseMove(10, 10);
    lines.clear();
    KitVisualHoldersManager overlay;
    overlay.activate();
    // With this overlay installed and active, the move and key below produce no lines and leave
    // the key unrecorded.
    set_visual_holders_manager(&overlay);
    ASSERT_TRUE(visual_holders_active());
    processor.MouseMove(50, 50);
    processor.KeyDown(65);
    // The global is cleared before the local overlay goes out of scope, so it is not left pointing
    // at a destroyed object.
    set_visual_holders_manager(nullptr);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(processor.input().key_down(65));
    processor.MouseMove(60, 60);
    // An offset of 50,50 from (10, 10) shows the move to (50, 50) made under the overlay never
    // reached the position.
    EXPECT_EQ(lines, std::vector<std::string>{"move 60,60 by 50,50"});
}

}  // namespace
