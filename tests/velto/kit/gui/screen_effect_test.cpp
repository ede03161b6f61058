/*
 * Checks that a ScreenEffectControl accepts every event in both the test and the process phase. It
 * also checks that, once its widget is in a manager, each driver update advances the effect it is
 * given by one control step, and that updates stop reaching the effect after it is cleared.
 */
#include "velto/kit/gui/screen_effect.h"

#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <gtest/gtest.h>

namespace {

class StepEffect : public velto::kit::PushScreenEffect {
public:
    StepEffect() : PushScreenEffect(nullptr) {}
    void update(float seconds) override { elapsed += seconds; }
    void draw(Kit::Graphics*) override { ++draws; }
    float elapsed = 0;
    int draws = 0;
};

TEST(ScreenEffectControl, TakesEveryEventAndStepsItsEffectWithTheUpdate)
{
    velto::kit::ScreenEffectControl control;
    velto::kit::Input input;
    const velto::kit::SelectPressEvent event(input);
    velto::kit::TestResult wants;
    velto::kit::ProcessResult handled;
    // The test phase and the process phase are asked separately with the same press, and both
    // results must come back set.
    control.test(wants, event);
    control.process(handled, event);
    EXPECT_TRUE(wants && handled);

    Kit::WidgetManager manager(nullptr);
    test_support::GuiDriver::set_area(manager, 100, 100);
    manager.AddWidget(static_cast<Kit::Widget*>(control.get_widget()));
    test_support::GuiDriver driver(manager);
    driver.update();  // no effect: nothing to step

    StepEffect effect;
    EXPECT_FALSE(effect.is_active());
    EXPECT_FALSE(effect.is_running());
    control.set_effect(&effect);
    effect.set_control(&control);
    // Three updates give three control steps, so elapsed must equal three times
    // control_step_seconds.
    driver.update(3);
    EXPECT_FLOAT_EQ(effect.elapsed, 3 * velto::kit::control_step_seconds());
    EXPECT_EQ(effect.control(), &control);
    control.set_effect(nullptr);
    driver.update();
    // With the effect cleared, the extra update must not reach it, so elapsed stays at three
    // steps.
    EXPECT_FLOAT_EQ(effect.elapsed, 3 * velto::kit::control_step_seconds());
    control.detach();
}

}  // namespace
