// The options dialog over the shipped data of each language, in the game's application object:
// it builds from the shipped skin, texts and language properties, and its sliders, boxes, labels
// and buttons lie inside the dialog, apart from each other.
#include "data/dialog_checks.h"
#include "data/shipped_skin.h"
#include "petalines/app/apply_options.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/screens/options/options_screen.h"
#include "petalines/users/user.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/sound/music.h"
#include "velto/kit/sound/sound.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace velto::petalines;

// Hands the options screen the game application as its app and music player, applies options
// through the game's own apply_options, and gives a default-built User as the current user; it
// holds the application by reference, so the application must outlive it.
struct FakeSession : OptionsSession {
    explicit FakeSession(App& app_) : game(app_) {}
    Kit::KitAppBase& app() override { return game; }
    const velto::kit::MusicPlayer& music_player() override { return game.music_player(); }
    void apply_options() override { velto::petalines::apply_options(game); }
    User& current_user() override { return user; }

    App& game;
    User user;
};

class ShippedOptionsScreen : public app_fixture::AppTest {
protected:
    // Discards any screen still pushed before the sound, music and property-manager-selecter hooks
    // are reset, so no test leaves these set for the next one.
    ~ShippedOptionsScreen() override
    {
        // The screen system is null when a test stops before app.Init(), hence the check.
        if (velto::kit::ScreenSystem* screens = app.game_screen_system())
            screens->discard_all();
        velto::kit::reset_sound_functions();
        velto::kit::reset_music_functions();
        velto::kit::set_property_manager_selecter(nullptr);
    }

    game_app_fixture::GameApp app;
};

TEST_F(ShippedOptionsScreen, TheDialogBuildsFromTheShippedDataOfEachLanguageWithEverythingInPlace)
{
    // The program folder holds the shipped data set, as the build lays it out.
    for (const char* folder : {"data", "xml"})
        fs::create_directory_symlink(data_test::kSource / folder, program_file(folder));
    write_program_file("config/config_user.cfg.xml",
                       game_app_fixture::user_config_with("full_screen=\"false\" music_volume=\"100\" "
                                                          "sound_volume=\"100\" acceleration=\"true\" "
                                                          "custom_cursor=\"false\""));
    app.Init();
    ASSERT_TRUE(app.game_screen_system());
    app.mIsWindowed = true;
    // After this change the relative "xml/" paths below are read from bin().
    fs::current_path(bin());
    app_test::use_group_resource_manager(app);
    app.RegisterResourceLoaders();
    velto::kit::ResourceManager resources(&app);
    // Each language gets a fresh property manager selecter and skin, and both are torn down at the
    // end of the pass, so the second language is not checked against the first one's data.
    for (const std::string lang : {"en", "ru"}) {
        velto::kit::set_property_manager_selecter(boost::make_shared<velto::kit::PropertyManagerSelecter>());
        velto::kit::property_manager_selecter()->register_property_manager(velto::kit::lang_property_manager_id,
                                                                           "xml/properties_" + lang + ".xml");
        velto::kit::set_skin_file("xml/" + lang + "/skin_" + lang + ".xml");
        velto::kit::set_language_text_file("xml/" + lang + "/" + lang + ".xml");
        velto::kit::set_resource_definitions_file("xml/resource.xml");
        velto::kit::create_skin_and_load(&resources, "Common");
        velto::kit::set_screen_size(800, 600);
        {
            // The block ends the session and the screen's last shared_ptr, after discard_all,
            // before the skin they were built from is destroyed.
            FakeSession session(app);
            boost::shared_ptr<OptionsScreen> screen;
            ASSERT_NO_THROW(screen = boost::make_shared<OptionsScreen>(session)) << lang;
            velto::kit::ScreenSystem& screens = *app.game_screen_system();
            screens.push_overlay(screen);
            // Steps of the application's frame time, till the push effect has run its course.
            for (int i = 0; i < 30; ++i)
                screens.calculate();
            // get_percent reports 100 here only if the user configuration was read into the
            // slider.
            EXPECT_EQ(screen->music_slider().get_percent(), 100) << lang;
            // The name passed on is the language plus "_options", e.g. "ru_options", so each
            // language's result is told apart.
            data_test::check_dialog(*app.mWidgetManager, *screen, lang + "_options");
            screens.discard_all();
        }
        velto::kit::destroy_skin();
        velto::kit::set_property_manager_selecter(nullptr);
    }
}

}  // namespace
