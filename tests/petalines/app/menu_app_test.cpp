// The menu screens' view of the application: the screen system, the shared high-score tables
// with their defaults, the fader effects, the pointer's star trail, the music and the shortcuts.
#include "petalines/app/menu_app.h"

#include "petalines/app/data_paths.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/controls/hud/cursor_control.h"
#include "petalines/fixture/fixture.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "platform/win32/shell/shell_execute.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/sound/music_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game_app_fixture::GameApp;
using velto::petalines::GameMenuApp;

// A mono 16-bit wave file of that many silent frames at 44100 Hz.
std::string silent_wav(std::uint32_t frames)
{
    // Builds the file in memory in the standard RIFF/WAVE layout; put writes a value of `size`
    // bytes least significant first, because the format is little-endian.
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // Bytes of sample data are two per frame for one 16-bit channel, so silent_wav(44100) holds
    // 88200 bytes, one second of silence.
    const std::uint32_t data = frames * 2;
    bytes += "RIFF";
    // The RIFF size counts everything after this field: 36 bytes for "WAVE", the format chunk and
    // the data chunk header, plus the samples.
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(44100, 4);
    // The byte rate is 88200, which is 44100 frames of 2 bytes each; block align 2 and 16 bits per
    // sample follow, agreeing with the data size above.
    put(44100 * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    // Zero bytes are silence for signed 16-bit PCM.
    bytes.append(data, '\0');
    return bytes;
}

class MenuAppTest : public app_fixture::AppTest {
protected:
    MenuAppTest()
    {
        // Relative names, such as the play list below, resolve against the temporary program
        // folder.
        fs::current_path(bin());
        // Shortcuts are recorded in `opened` and never reach the shell; the handler captures this,
        // so the destructor removes it before the fixture is gone.
        platform::set_shell_open_handler([this](const std::string& what) {
            opened.push_back(what);
            return true;
        });
    }
    ~MenuAppTest() override { platform::set_shell_open_handler({}); }

    GameMenuApp menus(bool headless = false)
    {
        // Each call builds a fresh menu app over the same application, with the profiles folder
        // for score files and the English default scores; headless makes it act without a display.
        return GameMenuApp(app, {program_file("profiles"), petalines_fixture::path("xml/en/default_scores_en.xml")},
                           headless);
    }

    GameApp app;
    std::vector<std::string> opened;
};

TEST_F(MenuAppTest, TheScreenSystemIsTheApplications)
{
    app.Init();
    GameMenuApp& owned = app.menu_app();
    // menu_app must return the same object on each call, not build a new one.
    EXPECT_EQ(&owned, &app.menu_app()) << "the application keeps one";
    EXPECT_EQ(&owned.screen_system(), app.game_screen_system());
}

TEST_F(MenuAppTest, NoScreenSystemBeforeInitIsAFailureNotACrash)
{
    GameMenuApp made = menus();
    // Without Init the application has no screen system yet, so asking for it must throw.
    EXPECT_THROW(made.screen_system(), std::exception);
}

// The menu reads the very table the game writes into: one table a mode for the application's run,
// filled from the language's defaults when the profiles folder has none. Another run reads the
// file afresh.
TEST_F(MenuAppTest, AModesTableIsLoadedOnceWithItsDefaultsAndShared)
{
    const std::string mode = "adventure";
    // The folder exists but holds no .hs file, so the first table must come from the language's
    // defaults.
    fs::create_directories(program_file("profiles"));

    {
        GameMenuApp made = menus();
        velto::petalines::HighScoreTable& table = made.high_scores(mode);
        ASSERT_GT(table.size(), 0);
        EXPECT_EQ(table.at(0).name, "Zoë");
        EXPECT_EQ(table.path(), program_file("profiles") + "/" + mode + ".hs");
        EXPECT_EQ(&table, &made.high_scores(mode));
        EXPECT_NE(&table, &made.high_scores("survival"));
        // A score of 1000000 ranks above every default, so it becomes entry 0; leaving the block
        // destroys this menu app, and the next one must find the entry in the file.
        table.insert({"Ann", 1000000, false});
    }
    // The second run reads the file the first one wrote.
    GameMenuApp again = menus();
    velto::petalines::HighScoreTable& table = again.high_scores(mode);
    ASSERT_GT(table.size(), 0);
    EXPECT_EQ(table.at(0).name, "Ann");
}

TEST_F(MenuAppTest, TheApplicationsTablesLieInTheProfilesFolder)
{
    const std::string mode = "menu_app_test_survival";
    // The application's own menu app must place its tables at the path high_scores_path gives for
    // the mode.
    EXPECT_EQ(app.menu_app().high_scores(mode).path(), velto::petalines::high_scores_path(mode));
}

TEST_F(MenuAppTest, TheFaderEffectsAreTheDialogsAndTheFullScreensOverTheGivenTime)
{
    app.Init();
    velto::kit::BasicScreen screen;
    GameMenuApp made = menus();
    const auto dialog_short = made.create_fader_effect(screen, 0.25f);
    const auto dialog_long = made.create_fader_effect(screen, 0.5f);
    const auto full = made.create_screen_fader_effect(screen, 0.5f);
    auto* fader_short = dynamic_cast<velto::petalines::FaderPushScreenEffect*>(dialog_short.get());
    auto* fader_long = dynamic_cast<velto::petalines::FaderPushScreenEffect*>(dialog_long.get());
    auto* non_modal = dynamic_cast<velto::petalines::NonModalFaderPushScreenEffect*>(full.get());
    ASSERT_TRUE(fader_short && fader_long && non_modal);
    EXPECT_EQ(fader_short->screen(), &screen);
    EXPECT_EQ(non_modal->screen(), &screen);

    // One call each advances the effects; with equal elapsed time a 0.25 s fader shows twice the
    // progress of a 0.5 s one, and the 0.5 s full-screen fader matches the 0.5 s dialog one.
    fader_short->is_running();
    fader_long->is_running();
    non_modal->is_running();
    ASSERT_GT(fader_long->progress(), 0.0f);
    EXPECT_FLOAT_EQ(fader_short->progress(), 2 * fader_long->progress()) << "a quarter second runs twice as fast";
    EXPECT_FLOAT_EQ(non_modal->progress(), fader_long->progress());
}

TEST_F(MenuAppTest, TheCursorTrailIsTheStarTrailControl)
{
    GameMenuApp made = menus();
    const auto trail = made.create_cursor_trail();
    ASSERT_TRUE(trail);
    auto* stars = dynamic_cast<velto::petalines::CursorControl*>(&trail->control());
    ASSERT_TRUE(stars);
    // A second call must give a new control, not the one already returned.
    EXPECT_NE(&made.create_cursor_trail()->control(), stars) << "each trail its own";
}

TEST_F(MenuAppTest, TheMusicIsTheApplicationsPlayer)
{
    app.Init();
    GameMenuApp& made = app.menu_app();
    EXPECT_FALSE(made.is_music_playing());
    write_program_file("track.wav", silent_wav(44100));
    write_program_file("play_list.txt", "track.wav\n");
    // The list and the track are found through the current folder set in the fixture.
    ASSERT_TRUE(app.music_player().load_play_list("play_list.txt"));
    made.play_music();
    EXPECT_EQ(made.is_music_playing(), app.music_player().is_playing());
    EXPECT_TRUE(made.is_music_playing());
}

TEST_F(MenuAppTest, OnlyTheWebAddressOfAUrlShortcutIsOpenedAndOnlyWithADisplay)
{
    const struct {
        const char* file;
        const char* content;  // null: no file
        bool headless;
        const char* opened;  // null: nothing opened
    } cases[] = {
        {"website.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n", false, "https://example.org/"},
        {"website.url", "[InternetShortcut]\r\nURL=http://example.org/a\r\n", false, "http://example.org/a"},
        {"website.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n", true, nullptr},
        {"website.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", false, nullptr},
        {"website.url", "[InternetShortcut]\r\n", false, nullptr},
        {"website.url", nullptr, false, nullptr},
        {"website.exe", "URL=https://example.org/\r\n", false, nullptr},
    };
    for (const auto& c : cases) {
        // Removing the file first keeps a file from an earlier case out of a case that expects
        // none, and clearing `opened` does the same for the record.
        fs::remove(program_file(c.file));
        if (c.content)
            write_program_file(c.file, c.content);
        opened.clear();
        // Only an http or https address in a .url file is opened, once; running headless, another
        // scheme, a missing URL line, a missing file or another extension each open nothing.
        menus(c.headless).open_shortcut(c.file);
        const std::vector<std::string> expected = c.opened ? std::vector<std::string>{c.opened}
                                                           : std::vector<std::string>{};
        EXPECT_EQ(opened, expected) << c.file << " " << (c.content ? c.content : "(none)") << " " << c.headless;
    }
}

}  // namespace
