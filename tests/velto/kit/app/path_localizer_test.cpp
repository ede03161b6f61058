// Names below "data/" go to the folder of the language, when the program ships one.
#include "velto/kit/app/path_localizer.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture makes a temporary folder the working directory for each test. The destructor body
// restores the old directory before members are destroyed in reverse order, so saved_ goes first
// and dir_ last, and the temporary folder is never the working directory when it is removed.
class PathLocalizerTest : public ::testing::Test {
protected:
    PathLocalizerTest() : saved_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~PathLocalizerTest() override { fs::current_path(saved_); }

    void make_folders(const std::vector<std::string>& folders)
    {
        for (const std::string& folder : folders)
            fs::create_directories(dir_.path() / folder);
    }

    test_support::TempDir dir_;
    fs::path saved_;
};

struct FolderCase {
    std::vector<std::string> folders;
    std::string language;
    std::string expected_folder;
};

TEST_F(PathLocalizerTest, TheFirstExistingFormOfTheLanguageFolderIsTaken)
{
    // The preference order is "data/<lang>", then "data_<lang>", then "data-<lang>". With none
    // present the folder is empty, and a folder for another language (data/en when asking for de)
    // does not count.
    const FolderCase cases[] = {
        {{}, "en", ""},
        {{"data/en"}, "en", "data/en"},
        {{"data_en"}, "en", "data_en"},
        {{"data-en"}, "en", "data-en"},
        {{"data/de", "data_de", "data-de"}, "de", "data/de"},
        {{"data_fr", "data-fr"}, "fr", "data_fr"},
        {{"data/en"}, "de", ""},
    };
    for (const FolderCase& c : cases) {
        test_support::TempDir folder;
        fs::current_path(folder.path());
        for (const std::string& f : c.folders)
            fs::create_directories(folder.path() / f);
        const velto::kit::PathLocalizer localizer(c.language);
        EXPECT_EQ(localizer.localized_folder(), c.expected_folder) << c.language;
        fs::current_path(dir_.path());
    }
}

struct NameCase {
    const char* folder;  // the language folder present
    const char* language;
    std::string name;
    std::string expected;
};

TEST_F(PathLocalizerTest, TheFirstDataFolderOfEachSeparatorIsRedirected)
{
    // Every "data" directly followed by '/' or '\' is replaced by the language folder, and that
    // separator becomes '/'. Thus "data/x/data\y.png" becomes "data_de/x/data_de/y.png". Matching
    // is case-sensitive, a trailing "data" inside a longer word such as "metadata" still matches,
    // and the empty name stays empty.
    const NameCase cases[] = {
        {"data/en", "en", "data/images/logo.png", "data/en/images/logo.png"},
        {"data/en", "en", "data\\sounds\\click.ogg", "data/en/sounds\\click.ogg"},
        {"data/en", "en", "data/a/data/b.png", "data/en/a/data/b.png"},
        {"data/en", "en", "./data/x.png", "./data/en/x.png"},
        {"data/en", "en", "xml/skin.xml", "xml/skin.xml"},
        {"data/en", "en", "DATA/images/logo.png", "DATA/images/logo.png"},
        {"data/en", "en", "Data/images/logo.png", "Data/images/logo.png"},
        {"data/en", "en", "metadata/x.png", "metadata/en/x.png"},
        {"data/en", "en", "", ""},
        {"data_de", "de", "data/images/logo.png", "data_de/images/logo.png"},
        {"data_de", "de", "data\\sounds\\click.ogg", "data_de/sounds\\click.ogg"},
        {"data_de", "de", "data/x/data\\y.png", "data_de/x/data_de/y.png"},
        {"data_de", "de", "xml/skin.xml", "xml/skin.xml"},
    };
    // Both folders exist before either localizer is built, so each one picks the folder for its
    // own language.
    make_folders({"data/en", "data_de"});
    velto::kit::PathLocalizer english("en");
    velto::kit::PathLocalizer german("de");
    for (const NameCase& c : cases) {
        velto::kit::PathLocalizer& localizer = std::string(c.language) == "en" ? english : german;
        // The assertion stops the test if the expected folder was not found, because the name
        // checks would then be meaningless.
        ASSERT_EQ(localizer.localized_folder(), c.folder);
        EXPECT_EQ(localizer.localize(c.name), c.expected) << c.language << " " << c.name;
    }
}

TEST_F(PathLocalizerTest, WithoutALanguageFolderEveryNameStaysAsItIs)
{
    // Only "data/images" exists and there is no language folder, so the localizer has nothing to
    // redirect to.
    make_folders({"data/images"});
    velto::kit::PathLocalizer localizer("en");
    for (const char* name : {"data/images/logo.png", "data\\a.png", "xml/a.xml"})
        EXPECT_EQ(localizer.localize(name), name);
}

// The folder is decided once: one made later changes nothing.
TEST_F(PathLocalizerTest, TheFolderIsDecidedAtConstruction)
{
    // The localizer is built before "data/en" exists.
    velto::kit::PathLocalizer localizer("en");
    make_folders({"data/en"});
    EXPECT_EQ(localizer.localize("data/a.png"), "data/a.png");
}

}  // namespace
