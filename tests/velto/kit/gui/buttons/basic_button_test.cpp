// The basic button's state machine as the screen system drives it from pointer input, its state
// sounds, input mask and hand cursor.
#include "velto/kit/gui/buttons/basic_button.h"

#include "kit/app/kit_app_base.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

using namespace velto::kit;
using gui_test::solid_image;
using Lines = std::vector<std::string>;

namespace {

// Writes the button's hooks, as the state call-back and the call-backs report them, into the log.
void record(BasicButton& button, test_support::EventLog& log, const std::string& name)
{
    // With no sound pattern, the state call-back receives state words such as "activated"; in the
    // sounds test the same call-back receives file paths.
    button.set_on_state_event([&log, name](const std::string& word) { log.add(name + " " + word); });
    button.set_on_click([&log, name] { log.add(name + " click"); });
    button.set_on_double_click([&log, name] { log.add(name + " double"); });
}

class BasicButtonTest : public ::testing::Test, public gui_test::ScreenFixture {
protected:
    // The screen is sized 800x600 so the test buttons lie inside it. The log is cleared so that
    // the screen's setup lines don't reach the first test.
    BasicButtonTest()
    {
        screen = push("top");
        system.calculate();
        screen->control()->set_dimensions({800, 600});
        log.clear();
    }

    // The button joins the screen's control before its hooks are recorded. The returned pointer
    // owns it, so each button is removed when that pointer goes out of scope.
    std::unique_ptr<BasicButton> make(const std::string& name, int x, int y, int width = 50, int height = 30)
    {
        auto button = std::make_unique<BasicButton>();
        screen->control()->add_child(button.get());
        button->set_position({x, y});
        button->set_dimensions({width, height});
        record(*button, log, name);
        return button;
    }

    // The buttons' lines; the screen's own ("top background") are dropped.
    Lines hooks()
    {
        Lines lines;
        // take() empties the log; the rfind(..., 0) call is a prefix test for "top ".
        for (const std::string& line : log.take())
            if (line.rfind("top ", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    boost::shared_ptr<gui_test::RecordingScreen> screen;
};

TEST_F(BasicButtonTest, EventSequences)
{
    struct Case {
        const char* name;
        std::function<void(test_support::GuiDriver&)> input;
        Lines hooks;
    };
    const Case cases[] = {
        {"click inside",
         [](auto& d) {
             d.move(110, 110);
             d.press(110, 110);
             d.release(112, 112);
         },
         {"b activated", "b selected", "b click", "b deselected"}},
        {"press, leave, release outside",
         [](auto& d) {
             d.press(110, 110);
             d.move(300, 300);
             d.release(300, 300);
         },
         {"b activated", "b selected", "b deactivated", "b deselected"}},
        {"press, leave, come back, release inside",
         [](auto& d) {
             d.press(110, 110);
             d.move(300, 300);
             d.move(120, 120);
             d.release(120, 120);
         },
         {"b activated", "b selected", "b deactivated", "b activated", "b click", "b deselected"}},
        {"press outside, release inside",
         [](auto& d) {
             d.press(300, 300);
             // Pressing outside selects nothing, so the release over the button only activates it:
             // there is no click and no deselection.
             d.release(110, 110);
         },
         {"b activated"}},
        // The second press of a double click selects nothing; its release finds nothing selected.
        {"double click",
         [](auto& d) { d.double_click(110, 110); },
         {"b activated", "b selected", "b click", "b deselected", "b double"}},
    };
    for (const Case& c : cases) {
        // Moving the pointer away first means that each case's new button starts out inactive.
        driver.move(400, 400);
        auto button = make("b", 100, 100);
        log.clear();
        c.input(driver);
        EXPECT_EQ(hooks(), c.hooks) << c.name;
        // Every sequence, including those ending outside, leaves the button unselected.
        EXPECT_FALSE(button->is_selected()) << c.name;
    }
}

TEST_F(BasicButtonTest, OfOverlappingButtonsOnlyTheFirstCandidateBecomesActive)
{
    auto back = make("back", 100, 100);
    // Buttons overlap from x 130 to 150. The later one is asked first and consumes the move, so
    // the one behind is never activated while the pointer is in the overlap.
    auto front = make("front", 130, 100);  // added later: in front, asked first
    driver.move(140, 110);
    EXPECT_EQ(hooks(), Lines{"front activated"});
    EXPECT_TRUE(front->is_active());
    EXPECT_FALSE(back->is_active());

    driver.move(110, 110);  // only over the one behind
    EXPECT_EQ(hooks(), (Lines{"front deactivated", "back activated"}));
    driver.move(140, 110);  // the front one takes the move; the back one sees it consumed
    EXPECT_EQ(hooks(), (Lines{"front activated", "back deactivated"}));

    driver.press(140, 110);
    driver.release(140, 110);
    EXPECT_EQ(hooks(), (Lines{"front selected", "front click", "front deselected"}));
}

TEST_F(BasicButtonTest, SelectingFromCodeClicks)
{
    auto button = make("b", 100, 100);
    button->set_selected(true);
    EXPECT_EQ(hooks(), (Lines{"b selected", "b click"}));
    EXPECT_EQ(button->get_state(), BasicButton::state_selected);
    button->set_selected(true);
    EXPECT_TRUE(hooks().empty());
    button->deselect();
    EXPECT_EQ(hooks(), Lines{"b deselected"});
    button->deselect();
    button->set_selected(false);
    EXPECT_TRUE(hooks().empty());
}

TEST_F(BasicButtonTest, StatesAndTheirNames)
{
    auto button = make("b", 100, 100);
    EXPECT_EQ(button->get_state(), BasicButton::state_normal);
    driver.move(110, 110);
    EXPECT_EQ(button->get_state(), BasicButton::state_active);
    driver.press(110, 110);
    EXPECT_EQ(button->get_state(), BasicButton::state_selected);
    // The disabled state takes precedence over selected in get_state(), while is_selected() stays
    // true.
    button->disable();  // deactivates, keeps the selection
    EXPECT_EQ(hooks(), (Lines{"b activated", "b selected", "b deactivated"}));
    EXPECT_TRUE(button->is_selected());
    EXPECT_EQ(button->get_state(), BasicButton::state_disabled);

    // State numbers 4 and 5 have no name and give empty strings.
    const Lines names{"normal", "active", "selected", "disabled", "", ""};
    for (int state = 0; state < 6; ++state)
        EXPECT_EQ(BasicButton::state_name(state), names[static_cast<std::size_t>(state)]);
}

TEST_F(BasicButtonTest, TheMaskIgnoresTransparentPixelsAndTheHandShowsOnlyOverOpaqueOnes)
{
    Kit::KitAppBase app;
    auto button = make("b", 100, 100, 40, 20);
    // The button is 40x20 at (100, 100), so x 130 is mask column 30 (transparent) and x 105 is
    // column 5 (opaque). Cursor kind 1 shows only over opaque columns.
    auto mask = solid_image(40, 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            mask->GetBits()[y * 40 + x] = 0xFF000000;  // the left half is opaque
    button->set_input_mask(mask);

    driver.move(130, 110);
    EXPECT_EQ(app.GetCursorKind(), 0);
    driver.press(130, 110);
    // Over a transparent mask pixel even a press reaches no hook.
    EXPECT_TRUE(hooks().empty());
    driver.release(130, 110);

    driver.move(105, 110);
    EXPECT_EQ(app.GetCursorKind(), 1);
    driver.move(135, 110);
    EXPECT_EQ(app.GetCursorKind(), 0);
    EXPECT_EQ(hooks(), (Lines{"b activated", "b deactivated"}));

    // Hiding an active button gives the arrow back and clears its flags without hooks.
    driver.move(105, 110);
    driver.press(105, 110);
    log.clear();
    button->hide();
    EXPECT_EQ(app.GetCursorKind(), 0);
    EXPECT_FALSE(button->is_active());
    EXPECT_FALSE(button->is_selected());
    EXPECT_TRUE(hooks().empty());
}

TEST_F(BasicButtonTest, TheTooltipShowsOnlyWhileActive)
{
    auto button = make("b", 100, 100);
    // The button only passes the tooltip on, so any address stands for one.
    auto tooltip = boost::shared_ptr<Tooltip>(reinterpret_cast<Tooltip*>(0x10), [](Tooltip*) {});
    button->set_tooltip(tooltip);
    // get_tooltip() returns empty until the button is active.
    EXPECT_FALSE(button->get_tooltip());
    driver.move(110, 110);
    EXPECT_EQ(button->get_tooltip(), tooltip);
}

TEST(BasicButtonSounds, FourStateSoundsAreNamedFromTheSkinsPattern)
{
    // The skin's %state% placeholder is kept in the stored path, which is prefixed with "data/".
    // Each state event replaces the placeholder with that state's word.
    gui_test::SkinFixture skin_files("<root><ok><sound path=\"sounds/ok_%state%.ogg\"/></ok><plain/></root>",
                                     "<root/>");
    skin_files.create();
    test_support::EventLog log;
    BasicButton button(nullptr, "root/ok", lang_property_manager_id);
    EXPECT_EQ(button.get_state_sound(), "data/sounds/ok_%state%.ogg");
    button.set_on_state_event([&log](const std::string& path) { log.add(path); });
    button.on_activated();
    button.on_selected();
    button.on_deselected();
    button.on_deactivated();
    EXPECT_EQ(log.take(), (Lines{"data/sounds/ok_activated.ogg", "data/sounds/ok_selected.ogg",
                                 "data/sounds/ok_deselected.ogg", "data/sounds/ok_deactivated.ogg"}));

    // A path without the placeholder names one file for every state.
    button.set_state_sound("data/sounds/tick.ogg");
    button.on_activated();
    button.on_selected();
    EXPECT_EQ(log.take(), (Lines{"data/sounds/tick.ogg", "data/sounds/tick.ogg"}));

    // Without a call-back a missing file plays nothing.
    button.set_on_state_event(boost::function<void(const std::string&)>());
    EXPECT_NO_THROW(button.on_activated());

    // A skin node without a sound element gives an empty state sound.
    BasicButton plain(nullptr, "root/plain", lang_property_manager_id);
    EXPECT_EQ(plain.get_state_sound(), "");
}

}  // namespace
