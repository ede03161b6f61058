/*
 * The constructor gives each listed font id its own recording TestFont and adds solid images,
 * background images among them, under skin ids. It then builds the skin from the two XML strings
 * and sets an 800 by 600 area, so screens built afterward read fixed metrics. Tests push screens
 * onto `system`, advance them with `frame()`, and read back what the fakes recorded in their call
 * lists, counters and stored durations. FakeSession hands out FakeApp through `app()`, so both
 * fakes see the same screen system. The destructor discards every screen before any member is
 * destroyed.
 */
#pragma once
// The menu screens' test world: a widget manager with the GUI layer's screen system on it, a
// small skin and language texts of their own (fonts of fixed metrics that record what they draw,
// see the GUI layer's test font), a profiles folder, and stand-ins for the application and the
// session that record what the screens ask of them.
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/screens/menu_services.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widget_test_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace menu_test {

// Button positions here are the skin x values that `control_centred_at` compares against. No
// dialog entry gives its own size; the dialogs take their sizes from the background images the
// constructor adds.
inline const char* const skin_xml = R"(<root>
  <message_screen>
    <ok position="200,150"/><yes position="100,150"/><no position="300,150"/>
    <text position="20,20" dimensions="360,100" color="10,20,30"/>
  </message_screen>
  <menu_exit>
    <exit position="100,150"/><logoff position="200,150"/><cancel position="300,150"/>
    <text position="20,20" dimensions="360,100"/>
  </menu_exit>
  <new_or_continue_game>
    <new_game position="100,150"/><continue_game position="200,150"/><return position="300,150"/>
    <text position="20,20" dimensions="360,100"/>
  </new_or_continue_game>
  <highscores>
    <ok position="300,350"/>
    <line color="200,200,200"/><selected_line color="255,0,0"/>
    <first_line position="50,60" offset="150,25" right_side_x_offset="300"/>
    <out_line position="50,330"/>
    <adventure_header position="125,20"/><survival_header position="425,20"/>
  </highscores>
  <select_user>
    <ok position="100,250"/><new position="200,250"/><delete position="300,250"/>
    <list_box position="20,50" dimensions="360,180"><scrollbar dimensions="16,170"/></list_box>
    <header position="200,10"/>
  </select_user>
  <main_menu>
    <play position="400,200" align="center"/><survival position="400,240" align="center"/>
    <highscores position="400,280" align="center"/><options position="400,320" align="center"/>
    <exit position="400,360" align="center"/><logoff position="790,10" align="right"/>
    <publisher_text position="10,560"/><publisher position="700,540"/><title position="300,20"/>
  </main_menu>
  <new_user>
    <edit position="20,60" dimensions="360,30"/>
    <ok position="100,150"/><cancel position="250,150"/>
    <header position="200,10"/>
  </new_user>
</root>
)";

// `%name%` and `%file%` are filled in by the screens; the main menu tests expect "Not %name%?" to
// show as "Not Ann?" once Ann is logged in.
inline const char* const texts_xml = R"(<root>
  <buttons>
    <ok label="OK"/><yes label="Yes"/><no label="No"/><cancel label="Cancel"/><exit_menu label="Exit"/>
    <logoff label="Log off"/><new_user label="New"/><delete label="Delete"/>
    <play label="Play"/><survival label="Survival"/><highscores label="Scores"/><options label="Options"/>
    <exit label="Quit"/><menu_logoff label="Not %name%?"/>
    <new_game label="New game"/><continue_game label="Go on"/><return label="Back"/>
  </buttons>
  <headers select_user="Who plays" enter_new_user_name="Your name" adventure_header="Adventure"
           survival_header="Survival"/>
  <delete_confirmation text="Delete %name%? %name% goes for good."/>
  <menu_exit><text>Leave?</text></menu_exit>
  <new_or_continue_game><text>Saved game found</text><confirmation>Start over?</confirmation></new_or_continue_game>
  <highscores out_line="You"/>
  <main_menu publisher_text="Visit us"/>
  <survival_disabled text="Locked"/>
  <saved_files damaged="Damaged, kept in %file%" unwritten="The folder refuses." in_the_way="Clear %file% to save." at_its_name="Clear %file% or put a copy there." no_room="Full: %file%" unreachable="Connect %file% to save."/>
  <tooltips in_game="Still at it"/>
</root>
)";

// A push effect that runs for a given number of polls.
class CountingEffect : public velto::kit::ScreenEffect {
public:
    // `polls` is read once, here, so a test must set the count before the effect is made.
    CountingEffect(velto::kit::BasicScreen* screen, int polls) : ScreenEffect(screen), polls_left(polls) {}
    // Counts every `start` call, so a test can check that the fade was started exactly once.
    void start() override { ++started; }
    // Post-decrement: with 3 polls the calls return true, true, true, then false. `polls_left`
    // keeps falling below zero after that, so every later call also returns false.
    bool is_running() override { return polls_left-- > 0; }

    int polls_left;
    int started = 0;
};

// The star trail's stand-in: a plain control that counts the calls.
class FakeTrail : public velto::petalines::CursorTrail {
public:
    // Returns a reference to a member, so tests can read the trail control's dimensions, e.g. 800
    // by 600 over the main menu.
    velto::kit::Control& control() override { return control_; }
    void clear() override { ++cleared; }
    void update(float) override { ++updated; }

    int cleared = 0;
    int updated = 0;

private:
    velto::kit::Control control_;
};

// The application's side: the screen system, tables filled by the test, and the push effects
// the screens asked for (none is made).
class FakeApp : public velto::petalines::MenuApp {
public:
    // Holds the system only by reference, so the system must outlive this object; `MenuTest`
    // declares `system` before `app` for that reason.
    explicit FakeApp(velto::kit::ScreenSystem& system) : system_(system) {}

    velto::kit::ScreenSystem& screen_system() override { return system_; }
    // `operator[]` default-constructs an empty table for any mode not yet filled, so a screen may
    // ask for any mode without setup.
    velto::petalines::HighScoreTable& high_scores(const std::string& mode) override { return tables[mode]; }
    std::unique_ptr<velto::kit::ScreenEffect> create_fader_effect(velto::kit::BasicScreen&, float seconds) override
    {
        // The requested durations are kept in order so a test can compare them, while the caller
        // gets null as its effect.
        fader_seconds.push_back(seconds);
        return nullptr;
    }
    std::unique_ptr<velto::kit::ScreenEffect> create_screen_fader_effect(velto::kit::BasicScreen& screen,
                                                                         float seconds) override
    {
        screen_fader_seconds.push_back(seconds);
        // The caller owns the effect. `screen_fader` is only a view, valid while the receiving
        // screen keeps the effect.
        auto effect = std::make_unique<CountingEffect>(&screen, screen_fader_polls);
        // Overwritten on every request, so it always points at the latest effect made.
        screen_fader = effect.get();
        return effect;
    }
    std::unique_ptr<velto::petalines::CursorTrail> create_cursor_trail() override
    {
        auto made = std::make_unique<FakeTrail>();
        // Like `screen_fader`, this points at the most recent trail and is owned by the screen
        // that asked for it.
        trail = made.get();
        return made;
    }
    bool is_music_playing() override { return music_playing; }
    void play_music() override
    {
        // Setting the flag makes a later `is_music_playing` report true, so a screen that checks
        // first asks for music only once.
        music_playing = true;
        calls.push_back("play_music");
    }
    // The file is recorded after "open ", e.g. "open website.url".
    void open_shortcut(const std::string& file) override { calls.push_back("open " + file); }
    velto::petalines::SavedFileBoxes& saved_file_boxes() override { return boxes; }

    std::map<std::string, velto::petalines::HighScoreTable> tables;
    std::vector<float> fader_seconds;
    std::vector<float> screen_fader_seconds;
    // Copied into each new CountingEffect at creation; 3 polls keep a fade running over three runs
    // of the `is_running` check.
    int screen_fader_polls = 3;
    CountingEffect* screen_fader = nullptr;
    FakeTrail* trail = nullptr;
    std::vector<std::string> calls;
    // Starts true, so screens see music playing unless a test clears the flag to test a restart.
    bool music_playing = true;
    velto::petalines::SavedFileBoxes boxes;

private:
    velto::kit::ScreenSystem& system_;
};

// The session's side over a real profile list.
class FakeSession : public velto::petalines::MenuSession {
public:
    // `users_` is a real UserList over the given folder, so saved profiles persist on disk within
    // the test's temporary directory.
    FakeSession(FakeApp& app, const std::string& profiles) : app_(app), users_(profiles) {}

    FakeApp& app() override { return app_; }
    velto::petalines::UserList& users() override { return users_; }
    boost::shared_ptr<velto::petalines::User> current_user() override { return current; }
    void set_current_user(const boost::shared_ptr<velto::petalines::User>& user) override
    {
        current = user;
        // A null user is recorded as "-", so a log-off shows up as "set_current_user -".
        calls.push_back("set_current_user " + (user ? user->name : std::string("-")));
    }
    bool exit_flag() override { return exit; }
    void set_exit_flag(bool flag) override { exit = flag; }
    void save() override { calls.push_back("save"); }
    void reset() override { calls.push_back("reset"); }
    void play_adventure() override { calls.push_back("play_adventure"); }
    void play_survival() override { calls.push_back("play_survival"); }
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen() override
    {
        // `std::exchange` hands out the prepared screen and leaves null behind, so each screen a
        // test prepares is returned once and a second call gets null.
        return std::exchange(pending_high_scores, nullptr);
    }
    // Unlike the scores screen, the same options screen is returned on every call.
    boost::shared_ptr<velto::kit::BasicScreen> make_options_screen() override { return options; }

    boost::shared_ptr<velto::petalines::User> current;
    bool exit = false;
    std::vector<std::string> calls;
    boost::shared_ptr<velto::kit::BasicScreen> pending_high_scores;
    boost::shared_ptr<velto::kit::BasicScreen> options;

private:
    FakeApp& app_;
    velto::petalines::UserList users_;
};

// Updates of the application: each the screen system's step, then the widgets'.
inline void run_frames(velto::kit::ScreenSystem& system, test_support::GuiDriver& driver, int count)
{
    for (int i = 0; i < count; ++i) {
        // The screen system steps before the widgets in each frame, so effects and pushes made by
        // `calculate` are visible to the widgets' update in the same frame.
        system.calculate();
        driver.update();
    }
}

// A click in the middle of the control.
inline void click_centre(test_support::GuiDriver& driver, velto::kit::Control& control)
{
    const auto p = control.get_absolute_position();
    const auto d = control.get_dimensions();
    // Integer halves: a control at x 190 that is 21 wide is clicked at x 190 + 10 = 200.
    driver.click(p.x + d.width / 2, p.y + d.height / 2);
}

// The dialog's child controls, in the order they were added.
inline std::vector<velto::kit::Control*> child_controls(velto::kit::BasicScreen& dialog)
{
    std::vector<velto::kit::Control*> out;
    // A widget that is not a WidgetContainer gives null from the `dynamic_cast`; only widgets that
    // `from_widget` maps back to a control are kept, in the widget list's order.
    for (Kit::Widget* widget : dialog.control()->get_widget()->mWidgets)
        if (auto* control = velto::kit::Control::from_widget(dynamic_cast<Kit::WidgetContainer*>(widget)))
            out.push_back(control);
    return out;
}

// The dialog's child whose horizontal centre is x: a text button centred on its skin x.
inline velto::kit::Control& control_centred_at(velto::kit::BasicScreen& dialog, int x)
{
    for (velto::kit::Control* control : child_controls(dialog))
        if (control->get_position().x + control->get_dimensions().width / 2 == x)
            return *control;
    // Throws rather than returning a missing control, so a layout mismatch fails the test with the
    // x that was sought.
    throw std::runtime_error("no control centred on " + std::to_string(x));
}

// The dialog's first child of the type, or null.
template <class T>
T* find_child(velto::kit::BasicScreen& dialog)
{
    // The first match in added order wins, so with two children of the same type the earlier one
    // is returned.
    for (velto::kit::Control* control : child_controls(dialog))
        if (auto* found = dynamic_cast<T*>(control))
            return found;
    return nullptr;
}

class MenuTest : public ::testing::Test {
protected:
    MenuTest()
    {
        // Each id gets its own font, so a test can clear and read one font's draw calls, as
        // `message_text` does, without the others' text.
        for (const char* id : {"root/button/normal/font", "root/message_screen/font", "root/menu_exit/text/font",
                               "root/new_or_continue_game/text/font", "root/highscores/font", "root/header/font",
                               "root/title/font", "root/select_user/list_box/font", "root/button/menu/font",
                               "root/logoff_string/font", "root/tooltips/buyer_baloon/font"}) {
            fonts[id] = boost::make_shared<gui_test::TestFont>();
            skin_files.resources.add_font(id, fonts[id]);
        }
        skin_files.resources.add_image("root/highscores/in_game", gui_test::solid_image(16, 12, 0xFF00FF00u));
        skin_files.resources.add_image("root/main_menu/title", gui_test::solid_image(200, 80, 0xFFFFFF00u));
        skin_files.resources.add_image("root/main_menu/publisher/normal", gui_test::solid_image(60, 40, 0xFF0000FFu));
        // The backgrounds give the dialogs their sizes.
        const std::pair<const char*, std::pair<int, int>> backgrounds[] = {
            {"message_screen", {400, 200}}, {"menu_exit", {400, 200}},   {"new_or_continue_game", {400, 200}},
            {"highscores", {700, 400}},     {"select_user", {400, 300}}, {"new_user", {400, 200}},
            {"main_menu", {800, 600}}};
        // Builds ids such as "root/highscores/background" with a 700 by 400 image; the dialog
        // takes that size.
        for (const auto& [name, size] : backgrounds)
            skin_files.resources.add_image(std::string("root/") + name + "/background",
                                           gui_test::solid_image(size.first, size.second, 0xFF203040u));
        // Runs after every font and image is added, so the skin is built with all of them in
        // place.
        skin_files.create();
        // Sets both the widget manager's area and the screen size to the same 800 by 600 that the
        // main menu background fills.
        test_support::GuiDriver::set_area(manager, 800, 600);
        velto::kit::set_screen_size(800, 600);
    }
    // Discarding the screens in the destructor body runs while the fakes, driver and manager still
    // exist, since members are destroyed only after the body.
    ~MenuTest() override { system.discard_all(); }

    void frame(int count = 1) { run_frames(system, driver, count); }
    void click(velto::kit::Control& control) { click_centre(driver, control); }
    // The first text a message screen draws when the screens are drawn: its message or question.
    std::wstring message_text()
    {
        auto& calls = fonts["root/message_screen/font"]->calls;
        // Clearing first keeps only this draw's calls, so earlier frames cannot supply the first
        // text.
        calls.clear();
        driver.draw();
        // If the message font drew nothing, the result is an empty string.
        return calls.empty() ? std::wstring() : calls.front().text;
    }
    velto::screens::Screen* top() const { return system.top().get(); }

    // Members are built in declaration order, and each depends only on those above it: `system`
    // takes the manager, `driver` the manager, `app` the system, and `session` the app and the
    // profiles folder. The constructor body then uses `skin_files` and `fonts`.
    gui_test::SkinFixture skin_files{skin_xml, texts_xml};
    std::map<std::string, boost::shared_ptr<gui_test::TestFont>> fonts;
    test_support::TempDir profiles;
    Kit::WidgetManager manager{nullptr};
    velto::kit::ScreenSystem system{&manager, nullptr};
    test_support::GuiDriver driver{manager};
    FakeApp app{system};
    FakeSession session{app, profiles.path().string()};
};

}  // namespace menu_test
