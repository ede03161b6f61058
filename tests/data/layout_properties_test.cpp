// The language properties hold the skin's layout: the controls take their places and sizes from
// the properties before the skin (a control built without a stored place sits at (0, 0), 50 x 50),
// so every place and size the skin of a language gives is in that language's properties with the
// same numbers, and the dialogs' sizes are there too.
#include "data/shipped_skin.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The numbers of a layout value, whatever separates them ("12,34" in the skin, "12; 34" in the
// properties).
std::vector<int> numbers(const char* text)
{
    std::string spaced(text);
    for (char& c : spaced)
        if (c == ',' || c == ';')
            c = ' ';
    std::istringstream in(spaced);
    std::vector<int> values;
    for (int v; in >> v;)
        values.push_back(v);
    return values;
}

void compare(pugi::xml_node skin, pugi::xml_node properties, const std::string& path, int& compared)
{
    for (const char* name : {"position", "dimensions"}) {
        const pugi::xml_attribute in_skin = skin.attribute(name);
        if (!in_skin)
            continue;
        ++compared;
        const pugi::xml_attribute stored = properties.attribute(name);
        EXPECT_TRUE(stored) << path << " has no " << name << " in the properties";
        if (stored) {
            EXPECT_EQ(numbers(stored.value()), numbers(in_skin.value())) << path << "/@" << name;
        }
    }
    for (pugi::xml_node child : skin.children())
        if (child.type() == pugi::node_element)
            compare(child, properties.child(child.name()), path + "/" + child.name(), compared);
}

TEST(LayoutProperties, EveryPlaceAndSizeOfTheSkinIsInTheLanguagesProperties)
{
    for (const std::string lang : {"en", "ru"}) {
        pugi::xml_document skin, properties;
        ASSERT_TRUE(skin.load_file((data_test::kSource / ("xml/" + lang + "/skin_" + lang + ".xml")).c_str()));
        ASSERT_TRUE(properties.load_file((data_test::kSource / ("xml/properties_" + lang + ".xml")).c_str()));
        int compared = 0;
        compare(skin.child("root"), properties.child("root"), lang + ": root", compared);
        EXPECT_GT(compared, 50) << lang;
        // The dialogs are sized by the properties, before their backgrounds are read.
        for (const char* dialog : {"main_menu", "message_screen", "menu_exit", "select_user", "new_user", "options",
                                   "highscores", "start_location"})
            EXPECT_TRUE(properties.child("root").child(dialog).attribute("dimensions")) << lang << " " << dialog;
    }
}

}  // namespace
