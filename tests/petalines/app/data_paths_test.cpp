// The names of the game's data files: the profiles under the all-users data folder, the default
// high scores of the language current at the first call.
#include "petalines/app/data_paths.h"

#include "kit/app/app_folders.h"
#include "petalines/users/user_list.h"
#include "support/temp_dir.h"
#include "velto/kit/text/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The paths are built once per process, so one check holds them all and runs in a process of its
// own: built here, they would stay for the other tests of the program, in a folder already gone.
void check_the_paths_of_a_fresh_process()
{
    test_support::TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.file("shared").c_str(), 1);
    Kit::SetCommonAppDataSubfolder(velto::petalines::user_data_subfolder);
    velto::kit::reset_language();
    ASSERT_TRUE(velto::kit::set_language("en"));

    const std::string folder = Kit::GetCommonAppDataFolder();
    // Unless an earlier test of this process fixed the folder.
    const bool own_folder = folder.rfind(dir.file("shared"), 0) == 0;
    if (own_folder) {
        EXPECT_EQ(folder, dir.file("shared") + "/Veltomark/Petalines/");
    }
    const std::string profiles = velto::petalines::profiles_dir_path();
    EXPECT_EQ(profiles, folder + "profiles");
    EXPECT_EQ(velto::petalines::users_id_path(), profiles + "/users.id");
    EXPECT_EQ(velto::petalines::last_logged_user_path(), profiles + "/last_logged_user.dat");
    EXPECT_EQ(velto::petalines::high_scores_path("adventure"), profiles + "/adventure.hs");
    EXPECT_EQ(velto::petalines::high_scores_path("survival"), profiles + "/survival.hs");
    EXPECT_EQ(velto::petalines::xml_dir_path(), "xml");
    EXPECT_EQ(velto::petalines::levels_xml_path(), "xml/levels.xml");
    EXPECT_STREQ(velto::petalines::music_play_list_path(), "data/music/play_list.txt");

    // Frozen at the first call: a later language does not reach it.
    EXPECT_EQ(velto::petalines::default_scores_path(), "xml/en/default_scores_en.xml");
    ASSERT_TRUE(velto::kit::set_language("ru"));
    EXPECT_EQ(velto::petalines::default_scores_path(), "xml/en/default_scores_en.xml");

    // The user list keeps its index where the paths say.
    if (own_folder) {
        velto::petalines::UserList users(profiles);
        users.create_user("Anna");
        users.set_last_user("Anna");
        EXPECT_TRUE(std::filesystem::exists(velto::petalines::users_id_path()));
        EXPECT_TRUE(std::filesystem::exists(velto::petalines::last_logged_user_path()));
    }

    velto::kit::reset_language();
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(DataPaths, AreBuiltFromTheUserDataFolderAndTheLanguage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_the_paths_of_a_fresh_process(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
