/*
 * Tests of PathManager's static path state. The fixture points XDG_DATA_HOME at a temporary
 * "share" folder and the module path at a temporary "game" folder, resets PathManager, and undoes
 * all of this afterwards. Paths are fixed by the first make_path of a run, so each test sets the
 * postfix and program folder before that call. The tests cover where per-user files go with and
 * without a postfix or a home folder, the log written when the paths are fixed, and how resource
 * names map to language folders.
 */
#include "velto/kit/io/path_manager.h"

#include "platform/folders.h"
#include "support/temp_dir.h"
#include "velto/kit/text/language.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using velto::kit::PathManager;

class PathManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept in an optional so that an unset variable is unset again in
        // TearDown, not left set to empty.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_data_home_ = old;
        data_home_ = dir_.file("share");
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        // The module path is the folder plus the program name "petalines", so the process path
        // comes out as the folder with its trailing slash.
        use_program_folder(dir_.file("game") + "/");
        // The paths are computed once and then kept, so without a reset a test would see the paths
        // fixed by an earlier one.
        PathManager::reset();
    }
    void TearDown() override
    {
        PathManager::reset();
        platform::override_module_path("");
        if (saved_data_home_)
            setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // ResourcePathsFollowTheCurrentLanguage switches to "fr"; restoring "en" keeps later tests
        // on the default language.
        velto::kit::set_language("en");
    }
    void use_program_folder(const std::string& folder) { platform::override_module_path(folder + "petalines"); }

    test_support::TempDir dir_;
    std::string data_home_;
    std::optional<std::string> saved_data_home_;
};

TEST_F(PathManagerTest, PostfixPlacesFilesInTheProductFolderAndLogsOnce)
{
    DefaultLogCapture log;
    // The postfix is set before the first make_path. That first call fixes the paths, creates the
    // product folder and writes the four log lines once; the second make_path adds nothing to the
    // log.
    PathManager::set_postfix("Maker/Game/1");
    EXPECT_EQ(PathManager::make_path("ws.dat"), data_home_ + "/Maker/Game/1/ws.dat");
    EXPECT_EQ(PathManager::make_path("grm.dat"), data_home_ + "/Maker/Game/1/grm.dat");
    EXPECT_TRUE(std::filesystem::is_directory(data_home_ + "/Maker/Game/1"));

    const std::string game = dir_.file("game") + "/";
    EXPECT_EQ(log.text(), "Postfix: Maker/Game/1\n"
                          "Process path: " +
                              game +
                              "\n"
                              "System's user path: " +
                              data_home_ +
                              "/\n"
                              "System's product path: " +
                              data_home_ + "/Maker/Game/1/\n");
    EXPECT_EQ(PathManager::process_path(), game);
    EXPECT_EQ(PathManager::user_path(), data_home_ + "/");
}

TEST_F(PathManagerTest, PostfixEndingWithASlashGetsNoSecondOne)
{
    PathManager::set_postfix("Maker/Game/");
    // "Maker/Game/" already ends with a slash, so the product path ends in "Game/" rather than
    // "Game//".
    EXPECT_EQ(PathManager::product_path(), data_home_ + "/Maker/Game/");
}

TEST_F(PathManagerTest, WithoutPostfixFilesGoToTheProgramFolderForTheWholeRun)
{
    DefaultLogCapture log;
    // With no postfix, the product path stays empty and files are made in the program folder
    // instead.
    EXPECT_EQ(PathManager::make_path("grm.dat"), dir_.file("game") + "/grm.dat");
    EXPECT_EQ(log.text(), "Postfix: \n"
                          "Process path: " +
                              dir_.file("game") +
                              "/\n"
                              "System's user path: " +
                              data_home_ +
                              "/\n"
                              "System's product path: \n");

    // The paths are computed once: a postfix set now has no effect.
    PathManager::set_postfix("Maker/Game");
    EXPECT_EQ(PathManager::postfix(), "Maker/Game");
    EXPECT_EQ(PathManager::make_path("grm.dat"), dir_.file("game") + "/grm.dat");
    EXPECT_EQ(PathManager::product_path(), "");
    // Setting the postfix after the paths were fixed also creates no product folder.
    EXPECT_FALSE(std::filesystem::exists(data_home_ + "/Maker"));
}

// Without a home folder the per-user files go where every other per-user file of the program goes:
// one folder of this user in the temporary folder.
TEST_F(PathManagerTest, WithoutAHomeTheUserPathIsTheUsersTemporaryFolder)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // With both variables empty, the user path falls back to "petalines-data-<uid>/" under the
    // temporary folder. HOME is restored right after the call because TearDown restores only
    // XDG_DATA_HOME.
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "", 1);
    const std::string user = PathManager::user_path();
    setenv("HOME", home.c_str(), 1);
    const std::string tail = "/petalines-data-" + std::to_string(getuid()) + "/";
    ASSERT_GE(user.size(), tail.size());
    EXPECT_EQ(user.substr(user.size() - tail.size()), tail);
    // No postfix was set, so make_path still uses the program folder even though the user path
    // changed.
    EXPECT_EQ(PathManager::make_path("ws.dat"), dir_.file("game") + "/ws.dat");
}

TEST_F(PathManagerTest, ResourceLocalPaths)
{
    struct Case {
        const char* program_folder;
        const char* name;
        const char* language;
        const char* local;
    } cases[] = {
        {"/opt/game/", "Data/Fonts/Main.txt", "de", "data/de/fonts/main.txt"},
        {"/opt/game/", "data/images/a.png", "en", "data/en/images/a.png"},
        {"/opt/game/", "./data/images/a.png", "en", "data/en/images/a.png"},
        {"/opt/game/", "/opt/game/data/Sounds/Click.ogg", "en", "data/en/sounds/click.ogg"},
        // Below a program folder inside a "data" folder, the "data" after the program's counts.
        {"/srv/data/game/", "/srv/data/game/data/a.png", "ru", "data/ru/a.png"},
        {"/srv/data/game/", "data/b.png", "ru", "data/ru/b.png"},
        // No "data" after the program folder's: the first one in the name still counts.
        {"/srv/data/game/", "images/data/x.png", "en", "data/en/x.png"},
        // Names without "data" come back unchanged.
        {"/opt/game/", "Images/Logo.png", "en", "Images/Logo.png"},
        {"/opt/game/", "dat", "en", "dat"},
        {"/opt/game/", "", "en", ""},
    };
    // Each case resets and then calls make_path("") so the paths are fixed with that case's
    // program folder. For example, "/opt/game/data/Sounds/Click.ogg" in "en" loses the program
    // folder prefix, gets the language after "data", and is lower-cased to
    // "data/en/sounds/click.ogg".
    for (const Case& c : cases) {
        PathManager::reset();
        use_program_folder(c.program_folder);
        PathManager::make_path("");
        EXPECT_EQ(PathManager::resource_local_path(c.name, c.language), c.local) << c.program_folder << " " << c.name;
    }
}

TEST_F(PathManagerTest, ResourcePathsFollowTheCurrentLanguage)
{
    EXPECT_EQ(PathManager::resource_local_path("data/a.png"), "data/en/a.png");
    velto::kit::set_language("fr");
    EXPECT_EQ(PathManager::resource_local_path("data/a.png"), "data/fr/a.png");
    // get_resource_path uses the current language, here "fr", and lower-cases the name like
    // resource_local_path.
    EXPECT_EQ(PathManager::get_resource_path("Data/B.png"), "data/fr/b.png");
}

TEST_F(PathManagerTest, LocalPathsDoNotFixThePathsBeforeThePostfixIsSet)
{
    // Mapping a resource name must not fix the paths; otherwise the postfix set afterwards would
    // be ignored and ws.dat would land in the program folder.
    PathManager::resource_local_path("/x/data/a.png", "en");
    PathManager::set_postfix("Maker/Game");
    EXPECT_EQ(PathManager::make_path("ws.dat"), data_home_ + "/Maker/Game/ws.dat");
}

}  // namespace
