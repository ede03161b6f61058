// The program's own configuration values and files, through the two process stores.
#include "platform/saved_files.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"
#include "support/temp_dir.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/config/config_value.h"
#include "velto/log/log.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace {

using namespace velto::kit;
using test_support::read_file;
using test_support::write_file;

// Bound to the user store as the program's own user values are.
UserConfigValue<int> music_volume("options/@music_volume", 70);
// Starts as false; the user tests expect the word "false" when no file names it, and the digit "1"
// once set(true) replaces the existing value.
UserConfigValue<bool> fullscreen("options/@fullscreen", false);

// These are the exact bytes a save of the default application store gives: a windows-1251
// declaration, CRLF line ends, and each attribute on its own line. dt is the float 0.032f written
// in nine significant digits.
const std::string fresh_application_file = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                           "<root>\r\n"
                                           "  <app\r\n"
                                           "    dt=\"0.0320000015\"\r\n"
                                           "    dt_fixed=\"false\"\r\n"
                                           "    allow_sleep=\"true\"\r\n"
                                           "    use_visual_property_holders=\"false\"\r\n"
                                           "    mouse_hover_time=\"-1\"\r\n"
                                           "    save_window_pos=\"false\"/>\r\n"
                                           "</root>\r\n";

// The file without the library's other application values, which a program has when it links the
// code that declares them (resources: grm_create; sounds: create_missing_sounds), at their defaults.
std::string without_other_app_values(std::string file)
{
    // Each removal takes the line break and indent before the attribute. If it was the last one,
    // "...\"false\"\r\n    grm_create=\"false\"/>" becomes "...\"false\"/>". Only the first match
    // is erased, and an absent attribute leaves the text unchanged.
    for (const std::string other : {"\r\n    grm_create=\"false\"", "\r\n    create_missing_sounds=\"false\""})
        if (const auto at = file.find(other); at != std::string::npos)
            file.erase(at, other.size());
    return file;
}

// The load returns false and logs the path, yet the defaults are still written. They go into a
// config/ folder the test never makes, and every accessor reads its default.
TEST(ApplicationConfig, AnEmptyStoreTakesEveryDefaultAndIsSaved)
{
    test_support::TempDir dir;
    const std::string path = dir.file("config/petalines.cfg.xml");
    DefaultLogCapture log;
    EXPECT_FALSE(load_application_config(path));
    EXPECT_NE(log.text().find("Cannot load application configuration file " + path + "\n"), std::string::npos)
        << log.text();
    EXPECT_EQ(without_other_app_values(read_file(path)), fresh_application_file);
    EXPECT_TRUE(app_allow_sleep());
    EXPECT_FALSE(app_use_visual_property_holders());
    EXPECT_FALSE(app_save_window_pos());
    EXPECT_EQ(app_dt(), 0.032f);
    EXPECT_FALSE(app_dt_fixed());
    EXPECT_EQ(app_mouse_hover_time(), -1);
    // The step is dt in whole milliseconds: 0.032 s gives 32.
    EXPECT_EQ(app_step_milliseconds(), 32);
}

// Bools read from "1", "0" and "true" alike. Since every value is present, nothing is added and no
// save happens, so the one-line bytes stay as written.
TEST(ApplicationConfig, AFileHoldingEveryKeyIsNotRewritten)
{
    test_support::TempDir dir;
    const std::string bytes =
        "<root><app dt=\"0.05\" dt_fixed=\"1\" allow_sleep=\"0\" use_visual_property_holders=\"true\""
        " mouse_hover_time=\"400\" save_window_pos=\"1\" grm_create=\"false\" create_missing_sounds=\"false\"/></root>";
    const std::string path = dir.file("petalines.cfg.xml");
    write_file(path, bytes);
    DefaultLogCapture log;
    EXPECT_TRUE(load_application_config(path));
    EXPECT_EQ(log.text().find("Cannot load"), std::string::npos) << log.text();
    EXPECT_FALSE(app_allow_sleep());
    EXPECT_TRUE(app_use_visual_property_holders());
    EXPECT_TRUE(app_save_window_pos());
    EXPECT_EQ(read_file(path), bytes);
}

// The defaults are set back right after the load, before any check, because the application store
// and its values are shared by every test in the process.
TEST(ApplicationConfig, DefaultsSetBeforeLoading)
{
    test_support::TempDir dir;
    set_app_dt_default(0.02f);
    set_app_dt_fixed_default(true);
    set_app_allow_sleep_default(false);
    const std::string path = dir.file("petalines.cfg.xml");
    load_application_config(path);
    set_app_dt_default(0.032f);
    set_app_dt_fixed_default(false);
    set_app_allow_sleep_default(true);
    const std::string bytes = read_file(path);
    // 0.02f in nine significant digits is 0.0199999996.
    EXPECT_NE(bytes.find("dt=\"0.0199999996\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("dt_fixed=\"true\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("allow_sleep=\"false\""), std::string::npos) << bytes;
    // The value read at load stays false even though the default has since gone back to true.
    EXPECT_FALSE(app_allow_sleep());
}

// The step rounds to the nearest millisecond (0.0324 gives 32, 0.0326 gives 33). Zero, negative,
// NaN or anything below one millisecond gives 1, and an overflowing product gives the largest int.
TEST(ApplicationConfig, StepInWholeMillisecondsOfAtLeastOne)
{
    const struct {
        float dt;
        int ms;
    } cases[] = {{0.032f, 32},
                 {0.0324f, 32},
                 {0.0326f, 33},
                 {0.001f, 1},
                 {0.0004f, 1},
                 {0.0f, 1},
                 {-0.5f, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1},
                 {1e12f, std::numeric_limits<int>::max()}};
    for (const auto& c : cases)
        EXPECT_EQ(step_milliseconds(c.dt), c.ms) << c.dt;
}

// EXPECT_EXIT runs the body in a child process, so the release never reaches later tests. Once
// released, both the getter and the slot give null, and a load fails instead of making a new
// store.
TEST(ApplicationConfig, ReleasedForGood)
{
    EXPECT_EXIT(
        {
            release_application_config();
            const bool gone = application_config() == nullptr && *application_config_slot() == nullptr;
            std::exit(gone && !load_application_config("unused.cfg.xml") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no file of the user's own, the values come from the copy and a key the copy lacks takes its
// default. The whole store is then written to the user's path, its user/ folder included.
TEST(UserConfig, LoadedFromTheFallbackCopyAndSavedToTheUsersOwnFile)
{
    test_support::TempDir dir;
    const std::string own = dir.file("user/petalines_user.cfg.xml");
    const std::string copy = dir.file("program/petalines_user.cfg.xml");
    std::filesystem::create_directories(dir.file("program"));
    write_file(copy, "<root><options music_volume=\"25\"/></root>");

    EXPECT_TRUE(load_user_config(own, copy));
    EXPECT_EQ(music_volume.get(), 25);
    EXPECT_FALSE(fullscreen.get());
    EXPECT_EQ(read_file(own), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <options\r\n"
                              "    music_volume=\"25\"\r\n    fullscreen=\"false\"/>\r\n</root>\r\n");

    // The user's own file wins once it exists; changes are saved at shut-down.
    write_file(copy, "<root><options music_volume=\"90\"/></root>");
    // The user's file now exists, so its 25 is read and the copy's 90 is ignored.
    EXPECT_TRUE(load_user_config(own, copy));
    EXPECT_EQ(music_volume.get(), 25);
    fullscreen.set(true);
    EXPECT_TRUE(save_user_config(own));
    // Setting an existing key writes the digit form.
    EXPECT_NE(read_file(own).find("fullscreen=\"1\""), std::string::npos);
}

// With both files missing, the load logs the user's own path and writes the default 70 there.
TEST(UserConfig, NeitherFileLoads)
{
    test_support::TempDir dir;
    const std::string own = dir.file("petalines_user.cfg.xml");
    DefaultLogCapture log;
    EXPECT_FALSE(load_user_config(own, dir.file("absent.cfg.xml")));
    EXPECT_NE(log.text().find("Cannot load user configuration file " + own + "\n"), std::string::npos) << log.text();
    EXPECT_EQ(music_volume.get(), 70);
    EXPECT_NE(read_file(own).find("music_volume=\"70\""), std::string::npos);
}

// A pipe at the player's configuration, or a link to one, would hold the start for ever in the
// open: it is not read, the copy beside the program gives the values, the pipe is left as it is and
// the player is told the settings cannot be saved because of it. Run in a child, which an alarm
// ends should the load wait.
TEST(UserConfig, APipeInPlaceOfTheUsersOwnFileIsNeitherWaitedOnNorWrittenOver)
{
    test_support::TempDir dir;
    const std::string copy = dir.file("program/petalines_user.cfg.xml");
    std::filesystem::create_directories(dir.file("program"));
    std::filesystem::create_directories(dir.file("user"));
    write_file(copy, "<root><options music_volume=\"25\"/></root>");
    const std::string pipe = dir.file("elsewhere.pipe");
    test_support::make_pipe(pipe);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a pipe" : "a pipe");
        const std::string own = dir.file(linked ? "user/linked_user.cfg.xml" : "user/piped_user.cfg.xml");
        if (linked)
            std::filesystem::create_symlink(pipe, own);
        else
            test_support::make_pipe(own);
        platform::start_saved_file_record();
        // The load still succeeds from the copy and the save fails. Exactly one unwritten file is
        // reported, named by the user's path even when that path is a link.
        EXPECT_FINISHES_IN_CHILD({
            DefaultLogCapture log;
            EXPECT_TRUE(load_user_config(own, copy));
            EXPECT_EQ(music_volume.get(), 25);
            EXPECT_FALSE(save_user_config(own));
            EXPECT_NE(log.text().find(own + " is no regular file"), std::string::npos) << log.text();
            const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
            EXPECT_TRUE(told.damaged.empty());
            ASSERT_EQ(told.unwritten.size(), 1u);
            EXPECT_EQ(told.unwritten[0].file, own);
            EXPECT_EQ(told.unwritten[0].in_the_way, own);
        });
        // In the parent, the entry at the user's path keeps its kind, and neither it nor the
        // link's target is renamed to .bad.
        EXPECT_EQ(std::filesystem::symlink_status(own).type(),
                  linked ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(own + ".bad")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pipe + ".bad")));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    platform::start_saved_file_record();
}

}  // namespace
