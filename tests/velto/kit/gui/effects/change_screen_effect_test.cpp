/*
 * Checks how a ChangeScreenEffect installed on a screen system handles screen changes. A
 * full-screen push is held while the effect plays forward, applied, and played back, with phases
 * 1, 2, 3 and then back to 0. The tests also cover the change callback, changes that are never
 * held, skipping the forward play for one change, and a colour that lasts one change. The fixture
 * installs the effect when constructed and removes it when destroyed. run_to_idle drives frames
 * until the effect stops running. log_text reads the message log so the order of the effect's
 * steps can be checked.
 */
#include "velto/kit/gui/effects/change_screen_effect.h"

#include "velto/kit/gui/effects/effects_test_support.h"
#include "velto/log/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace velto::kit;
using effects_test::PaintedScreen;

// Reads the whole message log file. With no file name an empty path is opened, which fails, so no
// text is read.
std::string log_text()
{
    const char* name = velto::message_log.file_name();
    std::ifstream in(name ? name : "");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChangeEffectTest : public ::testing::Test {
protected:
    // The effect is built for the fixture's system and set as its change effect. The destructor
    // sets an empty effect again before the members are destroyed.
    ChangeEffectTest() : effect(boost::make_shared<ChangeScreenEffect>(&fixture.system, std::string()))
    {
        fixture.system.set_change_effect(effect);
    }
    ~ChangeEffectTest() override { fixture.system.set_change_effect({}); }

    boost::shared_ptr<PaintedScreen> screen(Kit::Color colour = Kit::Color(1, 1, 1))
    {
        return boost::make_shared<PaintedScreen>(&fixture.system, "", colour, velto::math::Dimensions2<int>{800, 600});
    }

    // Runs frames (the screen system's step, then the widgets' update) until the effect is idle,
    // recording each new phase.
    std::vector<int> run_to_idle()
    {
        // A phase is recorded after the system's step and again after the widgets' update, each
        // time only if it differs from the last one recorded. The loop stops once the effect is
        // not running, or after 20 frames.
        std::vector<int> phases;
        for (int frame = 0; frame < 20; ++frame) {
            fixture.system.calculate();
            if (phases.empty() || phases.back() != effect->phase())
                phases.push_back(effect->phase());
            if (!effect->is_running())
                return phases;
            fixture.driver.update();
            if (phases.back() != effect->phase())
                phases.push_back(effect->phase());
        }
        return phases;
    }

    gui_test::ScreenFixture fixture;
    boost::shared_ptr<ChangeScreenEffect> effect;
};

TEST_F(ChangeEffectTest, AFullScreenChangeIsHeldPlayedForwardAppliedAndPlayedBack)
{
    auto menu = screen();
    fixture.system.push(menu);
    fixture.system.calculate();  // the first screen of an empty stack is not held
    EXPECT_EQ(fixture.system.top(), menu);
    EXPECT_EQ(effect->phase(), 0);

    auto game = screen();
    fixture.system.push(game);
    EXPECT_TRUE(effect->is_starting());
    // Only log text written after this point belongs to the change under test.
    const std::size_t log_start = log_text().size();
    fixture.system.calculate();
    EXPECT_EQ(effect->phase(), 1);
    EXPECT_TRUE(fixture.system.is_frozen());
    EXPECT_EQ(fixture.system.top(), menu);  // held while the animation plays forward
    EXPECT_EQ(effect->impl().get_parent(), menu->control());
    // The effect's implementation is attached to the held screen's control.
    EXPECT_FLOAT_EQ(effect->impl().progress(), 1.0f);  // no animation: its play time is 0

    // 1 is playing forward, 2 applies the change, 3 plays back, and 0 is idle. The pushed screen
    // is on top and activated at the end, and the implementation is detached.
    const std::vector<int> phases = run_to_idle();
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0})) << ::testing::PrintToString(phases);
    EXPECT_EQ(fixture.system.top(), game);
    EXPECT_FALSE(fixture.system.is_frozen());
    EXPECT_TRUE(game->is_activated());
    EXPECT_EQ(effect->impl().get_parent(), nullptr);

    const std::string lines = log_text().substr(log_start);
    const char* expected[] = {"ChangeScreenEffect::Impl::before_change_effect_start()",
                              "ChangeScreenEffect::Impl::before_change_effect_complete()",
                              "ChangeScreenEffect::Impl::after_change_effect_start()",
                              "ChangeScreenEffect::Impl::after_change_effect_completed"};
    // Each search starts one past the previous match, so the four messages must appear in this
    // order.
    std::size_t at = 0;
    for (const char* line : expected) {
        const std::size_t found = lines.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << lines;
        at = found + 1;
    }
}

TEST_F(ChangeEffectTest, TheChangeCallbackAppliesTheHeldCommands)
{
    fixture.system.push(screen());
    fixture.system.calculate();
    auto next = screen();
    int calls = 0;
    // The callback runs exactly once, during phase 2, and applies the held push itself through
    // process_commands.
    effect->set_change_callback([&] {
        ++calls;
        EXPECT_EQ(effect->phase(), 2);
        fixture.system.process_commands();
    });
    fixture.system.push(next);
    run_to_idle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fixture.system.top(), next);
    EXPECT_FALSE(fixture.system.is_frozen());
}

TEST_F(ChangeEffectTest, ChangesThatAreNotHeld)
{
    auto first = screen();
    fixture.system.push(first);
    fixture.system.calculate();

    // An overlay is no full-screen change.
    auto dialog = screen();
    // An overlay push goes through at once with the effect still idle. Emptying the stack is not
    // held either.
    fixture.system.push_overlay(dialog);
    fixture.system.calculate();
    EXPECT_EQ(fixture.system.top(), dialog);
    EXPECT_EQ(effect->phase(), 0);

    // A change that empties the stack.
    fixture.system.clear();
    fixture.system.calculate();
    EXPECT_TRUE(fixture.system.is_empty());
    EXPECT_EQ(effect->phase(), 0);

    // A disabled effect lets every command through at once.
    fixture.system.push(first);
    fixture.system.calculate();
    // With the effect disabled, the next full-screen push is on top after a single calculate and
    // no run starts.
    effect->set_enabled(false);
    auto second = screen();
    fixture.system.push(second);
    fixture.system.calculate();
    EXPECT_EQ(fixture.system.top(), second);
    EXPECT_FALSE(effect->is_running());
}

TEST_F(ChangeEffectTest, WithoutPlayingForwardTheChangeComesAtOnceAndTheSettingLastsOneChange)
{
    fixture.system.push(screen());
    fixture.system.calculate();
    // The second argument makes the setting last for one change only. The before phase completes
    // at once, so the new screen is on top after one calculate, and the next change is held in
    // phase 1 again.
    effect->set_play_forward(false, true);
    auto second = screen();
    fixture.system.push(second);
    fixture.system.calculate();
    EXPECT_GE(effect->phase(), 2);  // the before phase was completed at once
    EXPECT_EQ(fixture.system.top(), second);
    run_to_idle();
    EXPECT_FALSE(fixture.system.is_frozen());

    // Played forward again on the next change.
    fixture.system.push(screen());
    fixture.system.calculate();
    EXPECT_EQ(effect->phase(), 1);
    run_to_idle();
}

TEST_F(ChangeEffectTest, AColourForOneChangeIsRestoredAfterIt)
{
    fixture.system.push(screen());
    fixture.system.calculate();
    const Kit::Color original = effect->impl().animation.get_color();
    // The true argument limits the colour to one change. After the run, the animation's colour is
    // back to the value read before.
    effect->set_color(Kit::Color(255, 0, 0), true);
    EXPECT_EQ(effect->impl().animation.get_color().ToInt(), Kit::Color(255, 0, 0).ToInt());
    fixture.system.push(screen());
    run_to_idle();
    EXPECT_EQ(effect->impl().animation.get_color().ToInt(), original.ToInt());
}

}  // namespace
