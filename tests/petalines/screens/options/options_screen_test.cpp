// The options dialog over a small skin of its own and the game's application in a temporary
// program folder: what it shows at opening, ok enabled only by a change, cancel and Escape putting
// the volumes back, ok storing and applying, and the test sounds of the sliders.
#include "petalines/screens/options/options_screen.h"

#include "petalines/app/apply_options.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/options/options.h"
#include "petalines/users/user.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/kit/sound/music.h"
#include "velto/kit/sound/music_player.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game_app_fixture::GameApp;
using namespace velto::petalines;

const char* const options_skin_xml =
    "<root><options>"
    "<music_volume position=\"100; 100\" dimensions=\"120; 16\"/>"
    "<sound_volume position=\"100; 150\" dimensions=\"120; 16\"/>"
    "<fullscreen position=\"100; 200\"/><acceleration position=\"100; 240\"/>"
    "<custom_cursor position=\"100; 280\"/><show_how_to_screen position=\"100; 320\"/>"
    "<ok position=\"100; 400\"/><cancel position=\"250; 400\"/>"
    "<title position=\"7; 20\"/><music_volume_text position=\"7; 80\"/><sound_volume_text position=\"7; 130\"/>"
    "<fullscreen_text position=\"140; 210\" dimensions=\"300; 100\"/>"
    "<acc_text position=\"140; 250\" dimensions=\"300; 100\"/>"
    "<custom_cursor_text position=\"140; 290\" dimensions=\"300; 100\"/>"
    "<how_to_text position=\"140; 330\" dimensions=\"300; 100\"/>"
    "</options><button><normal/></button><sounds><slider path=\"sounds/options/slider\"/></sounds></root>";
const char* const options_texts_xml =
    "<root><buttons><ok label=\"OK\"/><cancel label=\"Cancel\"/></buttons>"
    "<options title=\"Options\"><music_volume text=\"Music\"/><sound_volume text=\"Sound\"/>"
    "<fullscreen text=\"Full screen\"/><acc text=\"Acceleration\"/>"
    "<custom_cursor text=\"Custom cursor\"/><how_to text=\"Show how-to screens\"/>"
    "</options></root>";

struct FakeSession : OptionsSession {
    explicit FakeSession(App& app_) : game(app_) {}
    Kit::KitAppBase& app() override { return game; }
    const velto::kit::MusicPlayer& music_player() override { return game.music_player(); }
    void apply_options() override { velto::petalines::apply_options(game); }
    User& current_user() override { return user; }

    App& game;
    User user;
};

class OptionsScreenTest : public app_fixture::AppTest {
protected:
    OptionsScreenTest() : skin(options_skin_xml, options_texts_xml)
    {
        fs::create_directories(program_file("data"));
        fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / "data" / "sounds", program_file("data/sounds"));
        for (const char* box : {"fullscreen", "acceleration", "custom_cursor", "show_how_to_screen"})
            for (const char* state : {"normal", "active", "selected", "disabled"})
                for (const char* prefix : {"/", "/checked-"})
                    skin.resources.add_image(std::string("root/options/") + box + prefix + state,
                                             gui_test::solid_image(20, 20, 0xFF808080));
        for (const char* slider : {"music_volume", "sound_volume"}) {
            skin.resources.add_image(std::string("root/options/") + slider + "/thumb",
                                     gui_test::solid_image(20, 16, 0xFFAA0000));
            skin.resources.add_image(std::string("root/options/") + slider + "/track",
                                     gui_test::solid_image(120, 16, 0xFF00AA00));
        }
        for (const char* font : {"root/button/normal/font", "root/fonts/headers", "root/options/labels/font"})
            skin.resources.add_font(font, font_);
    }
    ~OptionsScreenTest() override
    {
        if (velto::kit::ScreenSystem* screens = app.game_screen_system())
            screens->discard_all();
        // The handles and ids belong to this application's sound and music.
        velto::kit::reset_sound_functions();
        velto::kit::reset_music_functions();
    }

    // The stored options, the application started in the given mode, the skin made.
    void start(const std::string& options, bool windowed = true)
    {
        write_program_file("config/config_user.cfg.xml", game_app_fixture::user_config_with(options));
        // The dialog's size comes with the language's properties, which the application loads.
        write_program_file("xml/properties_test.xml", "<root><options dimensions=\"500; 450\"/></root>");
        app.set_lang_properties_file("xml/properties_test.xml");
        app.Init();
        ASSERT_TRUE(app.game_screen_system());
        app.mIsWindowed = windowed;
        skin.create();
        velto::kit::set_screen_size(800, 600);
        app.calls.clear();
    }
    boost::shared_ptr<OptionsScreen> open()
    {
        auto screen = boost::make_shared<OptionsScreen>(session);
        app.game_screen_system()->push_overlay(screen);
        app.game_screen_system()->calculate();
        return screen;
    }
    bool is_open(const boost::shared_ptr<OptionsScreen>& screen)
    {
        app.game_screen_system()->calculate();
        return app.game_screen_system()->top() == screen;
    }
    // The slider as the player moves it: the framework's value reaches the call-back.
    static void slide(velto::kit::Slidebar& slider, double value)
    {
        slider.mListener->SliderValueChanged(slider.mId, value);
    }

    GameApp app;
    gui_test::SkinFixture skin;
    boost::shared_ptr<gui_test::TestFont> font_ = boost::make_shared<gui_test::TestFont>();
    FakeSession session{app};
};

TEST_F(OptionsScreenTest, OpensWithTheStoredOptionsAndTheWindowsRealMode)
{
    start("full_screen=\"true\" music_volume=\"30\" sound_volume=\"70\" acceleration=\"false\" custom_cursor=\"true\"");
    session.user.show_how_to = false;
    const DefaultLogCapture log;
    auto screen = open();
    // In a window, whatever was stored.
    EXPECT_FALSE(full_screen_option());
    EXPECT_FALSE(screen->full_screen_box().is_checked());
    EXPECT_FALSE(screen->acceleration_box().is_checked());
    EXPECT_TRUE(screen->custom_cursor_box().is_checked());
    EXPECT_FALSE(screen->how_to_box().is_checked());
    EXPECT_EQ(screen->music_slider().get_percent(), 30);
    EXPECT_EQ(screen->sound_slider().get_percent(), 70);
    EXPECT_EQ(screen->music_percent(), 30);
    EXPECT_EQ(screen->sound_percent(), 70);
    // Setting the sliders made no sound and changed no volume.
    EXPECT_EQ(screen->test_sound(), 0);
    EXPECT_EQ(screen->test_sample(), -1);
    EXPECT_TRUE(app.calls.empty());
    EXPECT_NE(log.text().find("OptionsScreen Constructed"), std::string::npos);
    EXPECT_FALSE(screen->ok_button().is_enabled());
}

TEST_F(OptionsScreenTest, OpensTickedInFullScreenWhateverWasStored)
{
    start("full_screen=\"false\"", false);
    auto screen = open();
    EXPECT_TRUE(full_screen_option());
    EXPECT_TRUE(screen->full_screen_box().is_checked());
}

// Title and volume labels centred across the dialog at their skin's y; the other labels with
// their skin's y at the middle of the text; the how-to switch hidden.
TEST_F(OptionsScreenTest, TheLabelsStandWhereTheSkinSays)
{
    start("");
    auto screen = open();
    // "Options": six characters of 10 pixels, an "i" of 4 and the two margins of 10.
    EXPECT_EQ(screen->title().get_dimensions(), (velto::math::Dimensions2<int>{84, 20}));
    EXPECT_EQ(screen->title().get_position(), (velto::math::Point2<int>{(500 - 84) / 2, 20}));
    EXPECT_EQ(screen->title().get_color(), Kit::Color(255, 255, 255, 255));
    EXPECT_EQ(screen->music_label().get_position(), (velto::math::Point2<int>{(500 - 64) / 2, 80}));
    const auto& label = screen->full_screen_label();
    EXPECT_EQ(label.get_text(), L"Full screen");
    EXPECT_EQ(label.get_position().x, 140);
    EXPECT_GT(label.get_dimensions().height, 0);
    EXPECT_EQ(label.get_position().y, 210 - label.get_dimensions().height / 2);
    EXPECT_FALSE(screen->how_to_label().is_visible());
    EXPECT_FALSE(screen->how_to_box().is_visible());
    EXPECT_TRUE(screen->full_screen_box().is_visible());
}

// Every value that differs from the opening enables ok; going back disables it again, and Enter
// does nothing while it is disabled.
TEST_F(OptionsScreenTest, OkIsEnabledExactlyWhileSomethingDiffers)
{
    start("music_volume=\"40\" sound_volume=\"60\"");
    session.user.show_how_to = true;
    auto screen = open();
    const std::vector<std::pair<const char*, std::function<void(bool)>>> changes = {
        {"music", [&](bool away) { screen->on_music_volume(away ? 41 : 40); }},
        {"sound", [&](bool away) { screen->on_sound_volume(away ? 0 : 60); }},
        {"full screen", [&](bool away) { screen->full_screen_box().set_checked(away); }},
        {"acceleration", [&](bool away) { screen->acceleration_box().set_checked(!away); }},
        {"custom cursor", [&](bool away) { screen->custom_cursor_box().set_checked(away); }},
        {"how-to", [&](bool away) { screen->how_to_box().set_checked(!away); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change(true);
        screen->on_calculate();
        EXPECT_TRUE(screen->ok_button().is_enabled());
        change(false);
        screen->on_calculate();
        EXPECT_FALSE(screen->ok_button().is_enabled());
    }
    screen->on_enter();
    screen->ok_button().on_click();
    EXPECT_TRUE(is_open(screen));
    EXPECT_EQ(music_volume_option(), 40);
}

// A slider standing at its opening percent reports a value a hair below it (0.29 x 100): the
// dialog keeps whole percents, so ok stays disabled and the volume does not drop.
TEST_F(OptionsScreenTest, ASliderReportAtTheOpeningPercentChangesNothing)
{
    start("music_volume=\"29\" sound_volume=\"57\"");
    auto screen = open();
    slide(screen->music_slider(), 0.29);
    slide(screen->sound_slider(), 0.57);
    screen->on_calculate();
    EXPECT_EQ(screen->music_percent(), 29);
    EXPECT_EQ(screen->sound_percent(), 57);
    EXPECT_FALSE(screen->ok_button().is_enabled());
    ASSERT_GE(app.calls.size(), 2u);
    EXPECT_EQ(app.calls[0], "music " + std::to_string(0.29));
    EXPECT_EQ(app.calls[1], "sfx " + std::to_string(0.57));
}

// Cancel and Escape: both volumes back to their opening percent, nothing stored, the dialog closed.
TEST_F(OptionsScreenTest, CancelAndEscapePutTheVolumesBackAndStoreNothing)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        if (!app.game_screen_system())
            start("music_volume=\"50\" sound_volume=\"80\" custom_cursor=\"false\"");
        auto screen = open();
        slide(screen->music_slider(), 0.1);
        slide(screen->sound_slider(), 0.95);
        screen->custom_cursor_box().set_checked(true);
        screen->on_calculate();
        ASSERT_TRUE(screen->ok_button().is_enabled());
        app.calls.clear();
        if (escape)
            screen->on_escape();
        else
            screen->cancel_button().on_click();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"music " + std::to_string(0.5), "sfx " + std::to_string(0.8)}));
        EXPECT_FALSE(is_open(screen));
        EXPECT_EQ(music_volume_option(), 50);
        EXPECT_EQ(sound_volume_option(), 80);
        EXPECT_FALSE(custom_cursor_option());
    }
}

// Ok stores the five options and the user's how-to switch, then applies the options: volumes,
// the screen mode that differs, the cursors.
TEST_F(OptionsScreenTest, OkStoresAndAppliesEverything)
{
    start(
        "music_volume=\"50\" sound_volume=\"80\" full_screen=\"false\" acceleration=\"true\" custom_cursor=\"false\"");
    session.user.show_how_to = true;
    auto screen = open();
    slide(screen->music_slider(), 0.3);
    slide(screen->sound_slider(), 0.6);
    screen->full_screen_box().set_checked(true);
    screen->acceleration_box().set_checked(false);
    screen->custom_cursor_box().set_checked(true);
    screen->how_to_box().set_checked(false);
    screen->on_calculate();
    app.calls.clear();
    screen->ok_button().on_click();
    EXPECT_EQ(music_volume_option(), 30);
    EXPECT_EQ(sound_volume_option(), 60);
    EXPECT_TRUE(full_screen_option());
    EXPECT_FALSE(acceleration_option());
    EXPECT_TRUE(custom_cursor_option());
    EXPECT_FALSE(session.user.show_how_to);
    ASSERT_GE(app.calls.size(), 3u);
    EXPECT_EQ(app.calls[0], "music " + std::to_string(0.3));
    EXPECT_EQ(app.calls[1], "sfx " + std::to_string(0.6));
    EXPECT_EQ(app.calls[2], "switch full no-3d");
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(is_open(screen));
}

// The effect slider plays the test sound once at a time: reports while it plays start nothing.
TEST_F(OptionsScreenTest, TheSoundSliderPlaysItsTestSoundOnceAtATime)
{
    start("");
    auto screen = open();
    slide(screen->sound_slider(), 0.5);
    const velto::kit::SoundHandle first = screen->test_sound();
    ASSERT_NE(first, 0) << "the test sound did not play";
    ASSERT_TRUE(velto::kit::is_sound_playing(first));
    slide(screen->sound_slider(), 0.4);
    slide(screen->sound_slider(), 0.3);
    EXPECT_EQ(screen->test_sound(), first);
    EXPECT_EQ(screen->sound_percent(), 30);
    velto::kit::stop_sound(first);
    slide(screen->sound_slider(), 0.2);
    EXPECT_NE(screen->test_sound(), 0);
    EXPECT_NE(screen->test_sound(), first);
}

// Without the play list's music the music slider plays the sample, loaded once; with it playing
// the running music is the test.
TEST_F(OptionsScreenTest, TheMusicSliderPlaysTheSampleOnlyWithoutThePlayList)
{
    write_program_file("data/music/play_list.txt", "data/sounds/options/slider.ogg\n");
    start("");
    {
        auto screen = open();
        slide(screen->music_slider(), 0.5);
        const int sample = screen->test_sample();
        ASSERT_GE(sample, 0) << "the sample did not load";
        EXPECT_TRUE(velto::kit::is_music_playing(sample));
        slide(screen->music_slider(), 0.6);
        EXPECT_EQ(screen->test_sample(), sample);
        screen->on_cancel();
        app.game_screen_system()->calculate();
    }
    ASSERT_TRUE(app.music_player().load_play_list("data/music/play_list.txt"));
    app.music_player().play();
    ASSERT_TRUE(app.music_player().is_playing());
    auto screen = open();
    slide(screen->music_slider(), 0.7);
    EXPECT_EQ(screen->test_sample(), -1);
    EXPECT_EQ(screen->music_percent(), 70);
}

}  // namespace
