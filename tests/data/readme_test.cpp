// The README tells a player how to switch the game's language: it names the document the program
// reads the language from, quotes it as shipped, and names every language the data set holds with
// the line that chooses it.
#include "data/current_folder.h"
#include "data/language_document.h"
#include "petalines/app/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using data_test::kSource;

std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Readme, TellsHowToSwitchTheLanguage)
{
    const std::string readme = read_text(kSource / "README.md");
    ASSERT_FALSE(readme.empty());
    const std::string document = velto::petalines::language_id_document;
    EXPECT_NE(readme.find("`" + document + "`"), std::string::npos) << "the README names " << document;

    // The document's element, as the README quotes it.
    const std::string shipped = read_text(kSource / document);
    const auto element = shipped.find("<language");
    ASSERT_NE(element, std::string::npos) << shipped;
    const std::string line = shipped.substr(element, shipped.find('>', element) + 1 - element);
    EXPECT_NE(readme.find(line), std::string::npos) << "the README quotes " << line;

    // Every language of the data set (a folder of xml/ with its texts) and how to choose it.
    const std::vector<std::string> languages = data_test::shipped_languages();
    for (const std::string& code : languages) {
        EXPECT_NE(readme.find("(`" + code + "`)"), std::string::npos) << "the README names the language " << code;
        EXPECT_NE(readme.find("lang=\"" + code + "\""), std::string::npos) << "the README chooses " << code;
    }
    EXPECT_GE(languages.size(), 2u);
}

}  // namespace
