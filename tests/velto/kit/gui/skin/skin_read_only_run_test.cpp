// A run that only reads values, through both skins and their property managers, leaves every
// file as it found it: no property file is rewritten at the end, even where reading moved a
// property from one manager to the other.
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace velto::kit;
using velto::math::Point2;

namespace {

struct FileState {
    std::string bytes;
    std::filesystem::file_time_type written;
    bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> folder_state(const std::filesystem::path& folder)
{
    std::map<std::string, FileState> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        state[entry.path().filename().string()] = {test_support::read_file(entry.path().string()),
                                                   std::filesystem::last_write_time(entry.path())};
    return state;
}

TEST(SkinReadOnlyRun, LeavesEveryFileUntouched)
{
    dev_test::InstalledManagers managers("<root><title size=\"20\"/></root>",
                                         "<root><board color=\"1; 2; 3\"/><menu position=\"5; 6\"/></root>");
    const std::filesystem::path folder = managers.dir.path();
    test_support::write_file(managers.dir.file("skin_en.xml"),
                             "<root><menu position=\"10,20\" dimensions=\"30,40\" visible=\"true\" speed=\"1.5\" "
                             "path=\"ui/menu.png\"/><title size=\"12\"/></root>");
    test_support::write_file(managers.dir.file("common_skin.xml"), "<root><board color=\"9,9,9\" gap=\"2\"/></root>");
    test_support::write_file(managers.dir.file("en.xml"), "<root><app title=\"Petalines\"/></root>");
    set_skin_file(managers.dir.file("skin_en.xml"));
    set_common_skin_file(managers.dir.file("common_skin.xml"));
    set_language_text_file(managers.dir.file("en.xml"));
    set_resource_definitions_file(managers.dir.file("missing_resources.xml"));
    const auto before = folder_state(folder);

    create_skin(nullptr);
    create_common_skin(nullptr);
    Skin& current = *skin();
    Skin& common = *common_skin();
    EXPECT_EQ(current.position("root/menu"), Point2<int>(5, 6));
    EXPECT_EQ(current.dimensions("root/menu"), velto::math::Dimensions2<int>(30, 40));
    EXPECT_TRUE(current.bool_value("root/menu", "visible", false));
    EXPECT_FLOAT_EQ(current.float_value("root/menu", "speed"), 1.5f);
    EXPECT_EQ(current.resource_path("root/menu"), "data/ui/menu.png");
    EXPECT_FALSE(current.background_image("root/menu"));
    EXPECT_EQ(current.int_value("root/title", "size"), 20);
    EXPECT_TRUE(current.attribute_exists("root/menu", "speed"));
    EXPECT_EQ(current.text("root/app/@title"), L"Petalines");
    // Each skin takes the property it reads into its own manager: the title's size went to the
    // language manager above and comes back here, the board's colour leaves the language manager.
    EXPECT_EQ(common.color("root/board"), Kit::Color(1, 2, 3));
    EXPECT_EQ(common.int_value("root/board", "gap"), 2);
    EXPECT_EQ(common.int_value("root/title", "size"), 20);
    EXPECT_FALSE(common_property_manager()->modified());
    EXPECT_FALSE(lang_property_manager()->modified());

    destroy_skin();
    destroy_common_skin();
    managers.uninstall();
    set_resource_definitions_file("properties/resources.xml");
    EXPECT_EQ(folder_state(folder), before);
}

}  // namespace
