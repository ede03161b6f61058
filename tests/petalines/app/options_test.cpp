// The options: their defaults written on a fresh start, damaged values repaired, and
// apply_options bringing the application in line, in its order.
#include "petalines/options/options.h"

#include "petalines/app/apply_options.h"
#include "petalines/app/game_app_fixture.h"
#include "velto/kit/config/config_store.h"

#include <gtest/gtest.h>

namespace {

using game_app_fixture::GameApp;
using game_app_fixture::user_config_with;
using velto::kit::user_config;

class OptionsTest : public app_fixture::AppTest {
protected:
    void start() { app.Init(); }
    // Reads the raw text in the user store, past the option readers that repair values; an absent
    // key gives "(missing)" so that it is not mistaken for an empty value.
    std::string stored(const std::string& key) const
    {
        const velto::kit::ConfigStore::Pair* pair = user_config()->find(key);
        return pair ? pair->second.text() : "(missing)";
    }

    GameApp app;
};

TEST_F(OptionsTest, AFreshStartWritesTheOptionAndDebugDefaults)
{
    start();
    // The defaults must reach the files on disk, not just the store: the user file takes the
    // options and the application file the debug switches.
    const std::string user = test_support::read_file(app.user_config_path());
    for (const char* attribute : {"music_volume=\"50\"", "sound_volume=\"100\"", "full_screen=\"true\"",
                                  "acceleration=\"true\"", "custom_cursor=\"false\""})
        EXPECT_NE(user.find(attribute), std::string::npos) << attribute << "\n" << user;
    const std::string application = test_support::read_file(app.app_config_path());
    for (const char* attribute : {"cheats_enable=\"false\"", "show_load_progress=\"true\""})
        EXPECT_NE(application.find(attribute), std::string::npos) << attribute << "\n" << application;
    EXPECT_EQ(velto::petalines::music_volume_option(), 50);
    EXPECT_EQ(velto::petalines::sound_volume_option(), 100);
    EXPECT_TRUE(velto::petalines::full_screen_option());
    EXPECT_TRUE(velto::petalines::acceleration_option());
    EXPECT_FALSE(velto::petalines::custom_cursor_option());
    EXPECT_FALSE(velto::petalines::cheats_enabled());
    EXPECT_TRUE(velto::petalines::show_load_progress());
}

TEST_F(OptionsTest, StoredSwitchesAreReadAsTheyStand)
{
    // Both spellings of switches are read, "true"/"false" and "1"/"0", and a volume of 0 counts as
    // a valid value, not a missing one.
    write_program_file("config/config.cfg.xml",
                       "<root><debug cheats_enable=\"true\" show_load_progress=\"0\"/></root>");
    write_program_file("config/config_user.cfg.xml",
                       user_config_with("music_volume=\"0\" sound_volume=\"37\" full_screen=\"0\" "
                                        "acceleration=\"false\" custom_cursor=\"1\""));
    start();
    EXPECT_TRUE(velto::petalines::cheats_enabled());
    EXPECT_FALSE(velto::petalines::show_load_progress());
    EXPECT_EQ(velto::petalines::music_volume_option(), 0);
    EXPECT_EQ(velto::petalines::sound_volume_option(), 37);
    EXPECT_FALSE(velto::petalines::full_screen_option());
    EXPECT_FALSE(velto::petalines::acceleration_option());
    EXPECT_TRUE(velto::petalines::custom_cursor_option());
}

// A damaged value never stops the game: its default takes its place, in the store and in the
// user's file.
TEST_F(OptionsTest, DamagedValuesAreReplacedByTheirDefaultsAndWrittenBack)
{
    // Each value is broken in its own way: not a number, above the 0 to 100 volume range, an
    // unknown word, empty, and a negative number for a switch.
    write_program_file("config/config_user.cfg.xml",
                       user_config_with("music_volume=\"loud\" sound_volume=\"250\" full_screen=\"maybe\" "
                                        "acceleration=\"\" custom_cursor=\"-1\""));
    start();
    EXPECT_EQ(velto::petalines::music_volume_option(), 50);
    EXPECT_EQ(velto::petalines::sound_volume_option(), 100);
    EXPECT_TRUE(velto::petalines::full_screen_option());
    EXPECT_TRUE(velto::petalines::acceleration_option());
    EXPECT_FALSE(velto::petalines::custom_cursor_option());
    // The repairs are written back, and switches that already existed are rewritten as "1"/"0",
    // the form writers use for existing attributes.
    const std::string user = test_support::read_file(app.user_config_path());
    for (const char* attribute : {"music_volume=\"50\"", "sound_volume=\"100\"", "full_screen=\"1\"",
                                  "acceleration=\"1\"", "custom_cursor=\"0\""})
        EXPECT_NE(user.find(attribute), std::string::npos) << attribute << "\n" << user;
}

TEST_F(OptionsTest, AValueDamagedWhileRunningIsRepairedWhenRead)
{
    start();
    const struct {
        const char* key;
        const char* text;
        const char* repaired;
    } cases[] = {
        {velto::petalines::music_volume_key, "-3", "50"},
        {velto::petalines::music_volume_key, "101", "50"},
        {velto::petalines::sound_volume_key, "1e9", "100"},
        {velto::petalines::full_screen_key, "yes", "1"},
    };
    for (const auto& c : cases) {
        // The text is set straight into the store after the start, so only the next read can
        // notice it and repair it.
        user_config()->find(c.key)->second.set_text(c.text);
        if (std::string(c.key) == velto::petalines::full_screen_key)
            EXPECT_TRUE(velto::petalines::full_screen_option()) << c.text;
        else
            EXPECT_EQ(std::to_string(c.key == std::string(velto::petalines::music_volume_key)
                                         ? velto::petalines::music_volume_option()
                                         : velto::petalines::sound_volume_option()),
                      c.repaired)
                << c.text;
        // Reading also writes the default back, so the raw text then equals the repaired value: -3
        // and 101 lie outside 0 to 100 and become 50, 1e9 becomes 100, and "yes" becomes "1".
        EXPECT_EQ(stored(c.key), c.repaired) << c.text;
    }
    // The ends of the range are kept.
    velto::petalines::set_music_volume_option(100);
    velto::petalines::set_sound_volume_option(0);
    EXPECT_EQ(velto::petalines::music_volume_option(), 100);
    EXPECT_EQ(velto::petalines::sound_volume_option(), 0);
}

TEST_F(OptionsTest, AMissingKeyReadsAsZeroOrFalse)
{
    start();
    velto::kit::ConfigStore& store = *user_config();
    // Clearing removes every key, so the readers fall back to zero or false, not to the defaults
    // used for damaged values.
    store.clear();
    EXPECT_EQ(velto::petalines::music_volume_option(), 0);
    EXPECT_EQ(velto::petalines::sound_volume_option(), 0);
    EXPECT_FALSE(velto::petalines::full_screen_option());
    EXPECT_FALSE(velto::petalines::acceleration_option());
    EXPECT_FALSE(velto::petalines::custom_cursor_option());
    // Writers make a new attribute with "true"/"false", an existing one gets "1"/"0".
    velto::petalines::set_full_screen_option(false);
    EXPECT_EQ(stored(velto::petalines::full_screen_key), "false");
    velto::petalines::set_full_screen_option(true);
    EXPECT_EQ(stored(velto::petalines::full_screen_key), "1");
    velto::petalines::set_music_volume_option(37);
    EXPECT_EQ(stored(velto::petalines::music_volume_key), "37");
}

TEST_F(OptionsTest, ApplyOptionsSetsTheVolumesThenTheScreenModeThenTheCursors)
{
    start();
    // The fixture starts in a window, so the full-screen option set below must cause a switch.
    ASSERT_TRUE(app.mIsWindowed);
    velto::petalines::set_music_volume_option(37);
    velto::petalines::set_sound_volume_option(80);
    velto::petalines::set_full_screen_option(true);
    app.calls.clear();
    velto::petalines::apply_options(app);
    ASSERT_GE(app.calls.size(), 4u);
    // The option 37 reaches the application as 37 / 100 = 0.37, formatted as the override formats
    // it; 80 gives 0.8.
    EXPECT_EQ(app.calls[0], "music " + std::to_string(0.37));
    EXPECT_EQ(app.calls[1], "sfx " + std::to_string(0.8));
    EXPECT_EQ(app.calls[2], "switch full 3d");
    // Other calls may come between the switch and the cursor, but the cursor is applied last.
    EXPECT_EQ(app.calls.back(), "cursor system");
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.37);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.8);

    // Already in full screen with acceleration: no switch.
    app.calls.clear();
    // A second apply, with full screen already on and acceleration on, must ask for no switch at
    // all.
    velto::petalines::apply_options(app);
    EXPECT_EQ(std::count_if(app.calls.begin(), app.calls.end(),
                            [](const std::string& c) { return c.rfind("switch", 0) == 0; }),
              0);

    // Back to a window: one switch.
    velto::petalines::set_full_screen_option(false);
    app.calls.clear();
    velto::petalines::apply_options(app);
    EXPECT_EQ(std::count(app.calls.begin(), app.calls.end(), "switch windowed 3d"), 1);
    EXPECT_TRUE(app.mIsWindowed);
}

// With acceleration off every apply_options asks for the switch, also when the mode is unchanged;
// the window stays as it is.
TEST_F(OptionsTest, WithAccelerationOffEveryApplySwitchesTheScreenMode)
{
    start();
    velto::petalines::set_full_screen_option(false);
    velto::petalines::set_acceleration_option(false);
    // The handle is kept to show that the repeated switches keep the same window.
    HWND window = app.mHWnd;
    for (int i = 0; i < 3; ++i) {
        app.calls.clear();
        velto::petalines::apply_options(app);
        // Each of the three applies switches exactly once, to a window without 3D, although
        // nothing changed between them.
        EXPECT_EQ(std::count(app.calls.begin(), app.calls.end(), "switch windowed no-3d"), 1) << i;
    }
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_EQ(app.mHWnd, window);
}

// Without a skin the custom cursor cannot be had: nothing escapes, and the forced cursor is not
// switched on.
TEST_F(OptionsTest, CustomCursorsWithoutTheirImagesAreSkipped)
{
    start();
    // The fixture loads no skin, so the images the custom cursors need are not there.
    velto::petalines::set_custom_cursor_option(true);
    app.calls.clear();
    // The missing images must not escape as an exception, and the system cursor must stay in
    // place.
    EXPECT_NO_THROW(app.apply_cursors());
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    EXPECT_EQ(std::count(app.calls.begin(), app.calls.end(), "cursor custom"), 0);
}

}  // namespace
