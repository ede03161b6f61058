// The skin's front of the language texts: reading, formatting, editing, reloading a changed file
// and freezing.
#include "support/temp_dir.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velto::kit;

namespace {

// Records each notification as "changed <path>" or "removed <path>" in the order they arrive.
class RecordingListener : public LanguageText::Listener {
public:
    void on_changed(const std::string& path, const std::wstring&) override { heard.push_back("changed " + path); }
    void on_removed(const std::string& path) override { heard.push_back("removed " + path); }
    std::vector<std::string> heard;
};

class SkinTexts : public ::testing::Test {
protected:
    // The name element's text has spaces around it and two placeholders. The file is made the
    // language file before create_skin, so the current skin reads it; the destructor undoes both
    // steps for later tests.
    SkinTexts()
    {
        test_support::write_file(file, "<root><app title=\"Petalines\"><name>  Level %n% of %m%  </name></app></root>");
        set_language_text_file(file);
        create_skin(nullptr);
    }
    ~SkinTexts() override
    {
        destroy_skin();
        set_language_text_file("");
    }

    test_support::TempDir dir;
    // Initialised after dir because dir is declared first, so the folder exists when its file name
    // is taken.
    std::string file = dir.file("en.xml");
};

TEST_F(SkinTexts, ReadsFormatsAndEditsTheCurrentTexts)
{
    Skin& current = *skin();
    EXPECT_EQ(current.text("root/app/@title"), L"Petalines");
    EXPECT_TRUE(current.text_exists("root/app/name"));
    EXPECT_TRUE(current.text_attribute_exists("root/app", "title"));
    EXPECT_FALSE(current.text_attribute_exists("root/app", "subtitle"));
    velto::WPlaceholderMap placeholders;
    velto::set_placeholder(placeholders, L"%n%", L"3");
    velto::set_placeholder(placeholders, L"%m%", L"9");
    // Both placeholders are replaced and the outer spaces are trimmed: "  Level %n% of %m%  "
    // becomes "Level 3 of 9".
    EXPECT_EQ(current.format_text("root/app/name", placeholders), L"Level 3 of 9");

    RecordingListener listener;
    current.add_text_listener(&listener);
    current.set_text("root/app/@title", L"Petals");
    EXPECT_EQ(current.text("root/app/@title"), L"Petals");
    current.remove_text_attribute("root/app", "title");
    EXPECT_FALSE(current.text_exists("root/app/@title"));
    // The listener is removed before remove_text, so that removal is not heard and heard keeps two
    // entries.
    current.remove_text_listener(&listener);
    current.remove_text("root/app/name");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"changed root/app/@title", "removed root/app/@title"}));
}

TEST_F(SkinTexts, ReloadsAChangedFileUntilTheTextsAreFrozen)
{
    Skin& current = *skin();
    current.refresh_texts();
    EXPECT_EQ(current.text("root/app/@title"), L"Petalines");

    const auto written = std::filesystem::last_write_time(file);
    test_support::write_file(file, "<root><app title=\"Second\"/></root>");
    // The write time is moved 2 seconds past the old one, so the refresh sees a newer file even if
    // both writes fall in the same clock tick.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(2));
    current.refresh_texts();
    EXPECT_EQ(current.text("root/app/@title"), L"Second");

    // Once frozen, the texts no longer hold the file, and a newer file (4 seconds later) is
    // ignored by refresh_texts.
    current.freeze_texts();
    EXPECT_FALSE(current_language_texts()->holds_file());
    test_support::write_file(file, "<root><app title=\"Third\"/></root>");
    std::filesystem::last_write_time(file, written + std::chrono::seconds(4));
    current.refresh_texts();
    EXPECT_EQ(current.text("root/app/@title"), L"Second");
}

TEST_F(SkinTexts, TheConfigurationDecidesWhetherMissingPathsAreCreated)
{
    ConfigStore* config = application_config();
    ASSERT_NE(config, nullptr);
    config->set_bool("debug/@create_path_in_language_xml", true);
    // The setting takes effect through a new create_skin, which replaces the current skin; reading
    // a missing path then creates it.
    create_skin(nullptr);
    EXPECT_TRUE(LanguageText::create_missing());
    skin()->text("root/menu/play");
    EXPECT_TRUE(skin()->text_exists("root/menu/play"));

    config->set_bool("debug/@create_path_in_language_xml", false);
    create_skin(nullptr);
    // With the setting off, reading a missing path leaves it absent.
    EXPECT_FALSE(LanguageText::create_missing());
    skin()->text("root/menu/quit");
    EXPECT_FALSE(skin()->text_exists("root/menu/quit"));
}

}  // namespace
