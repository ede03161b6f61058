// Controls destroyed while the screen system holds them: during a dispatch, and with the parent
// gone before its children. Run under AddressSanitizer, a dangling pointer shows as a failure.
#include "velto/kit/gui/screen_system.h"

#include "velto/kit/gui/screen_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using gui_test::RecordingControl;
using test_support::KEY_RETURN;

namespace {

class ScreenSystemRobustness : public ::testing::Test, public gui_test::ScreenFixture {};

// Destroys its victim when it processes an event.
class Destroyer : public velto::kit::Control {
public:
    explicit Destroyer(velto::kit::Control* parent)
        : Control(parent, std::string(), velto::kit::lang_property_manager_id)
    {}
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event&) override { result.set(1); }
    void process_event(velto::kit::ProcessResult&, const velto::kit::events::Event&) override { victim.reset(); }
    std::unique_ptr<RecordingControl> victim;
};

TEST_F(ScreenSystemRobustness, AControlDestroyedDuringADispatchIsSkipped)
{
    auto screen = push("top");
    system.calculate();
    // The victim is added first, so it lies behind the destroyer and is asked after it.
    auto victim = std::make_unique<RecordingControl>(log, "victim", screen->control());
    victim->wants = true;
    Destroyer destroyer(screen->control());
    destroyer.victim = std::move(victim);
    driver.key_down(KEY_RETURN);
    EXPECT_EQ(destroyer.victim, nullptr);
    EXPECT_EQ(log.take(), std::vector<std::string>{"top enter"});
}

TEST_F(ScreenSystemRobustness, ADestroyedParentLeavesNoChildBehindInTheDispatch)
{
    auto screen = push("top");
    system.calculate();
    auto parent = std::make_unique<RecordingControl>(log, "parent", screen->control());
    RecordingControl child(log, "child", parent.get());
    child.wants = true;
    parent.reset();
    EXPECT_EQ(child.get_parent(), nullptr);
    EXPECT_EQ(log.take(), std::vector<std::string>{"child detached"});
    driver.key_down(KEY_RETURN);
    driver.update();
    EXPECT_EQ(log.take(), std::vector<std::string>{"top enter"});
}

TEST_F(ScreenSystemRobustness, AScreenDestroyedWithItsChildControlsStillAliveLeavesThemDetached)
{
    auto screen = push("top");
    system.calculate();
    RecordingControl child(log, "child", screen->control());
    child.wants = true;
    system.pop();
    system.calculate();
    screen.reset();  // the stack dropped its reference: the screen and its root control are gone
    EXPECT_EQ(child.get_parent(), nullptr);
    driver.key_down(KEY_RETURN);
    driver.update();
    driver.draw();
    EXPECT_EQ(log.take(), std::vector<std::string>{"child detached"});
}

TEST(ScreenSystemLifetime, AManagerThatOutlivesItsScreenSystemCallsNoDeadInputHook)
{
    Kit::WidgetManager manager(nullptr);
    test_support::GuiDriver::set_area(manager, 100, 100);
    {
        velto::kit::ScreenSystem system(&manager, nullptr);
        EXPECT_NE(manager.mInputHook, nullptr);
    }
    EXPECT_EQ(manager.mInputHook, nullptr);
    test_support::GuiDriver(manager).click(5, 5);
}

}  // namespace
