// The skin document's keys and the typed readers over them, with and without property overrides.
#include "properties/properties.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/skin/skin_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::kit;
using skin_test::skin_of;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

using skin_test::error_of;

TEST(SkinDocument, KeysJoinTheEnclosingElementsAndTheLastSiblingWins)
{
    test_support::TempDir dir;
    const auto skin = skin_of(dir, "<?xml version=\"1.0\"?>\n"
                                   "<root top=\"t\">\n"
                                   "  <!-- <ignored a=\"1\"/> -->\n"
                                   "  <app title=\"Petalines\"><name>Game</name></app>\n"
                                   "  <item id=\"first\" only=\"1\"/>\n"
                                   "  <item id=\"second\"/>\n"
                                   "</root>\n");
    // The root element's own attribute is found with a leading slash and not without it, while
    // nested elements are named without one.
    EXPECT_EQ(skin->value_key("/root", "top", L"-"), L"t");
    EXPECT_EQ(skin->value_key("root", "top", L"-"), L"-");
    EXPECT_EQ(skin->value_key("root/app", "title", L""), L"Petalines");
    // An element's text is stored under its path with no attribute part.
    EXPECT_EQ(skin->values().at("root/app/name"), L"Game");
    // Both items map to the same keys, and the later sibling's value replaces the earlier one.
    EXPECT_EQ(skin->value_key("root/item", "id", L""), L"second");
    // Keys are replaced one by one: an attribute only the first sibling had stays.
    EXPECT_EQ(skin->value_key("root/item", "only", L""), L"1");
    // An element inside a comment adds no key.
    EXPECT_EQ(skin->values().count("root/ignored/@a"), 0u);
}

TEST(SkinDocument, AMissingDocumentIsEmptyAndEveryReaderGivesItsDefault)
{
    // A file that does not exist throws nothing and leaves the value map empty. resource_path then
    // gives the bare "data/" prefix, and the colour is opaque black.
    Skin skin(nullptr, "/nonexistent/skin.xml", "en");
    EXPECT_TRUE(skin.values().empty());
    EXPECT_EQ(skin.position("a"), Point2<int>());
    EXPECT_EQ(skin.color("a"), Kit::Color(0, 0, 0, 255));
    EXPECT_TRUE(skin.bool_value("a", "b", true));
    EXPECT_EQ(skin.string_value("a", "s", "d"), "d");
    EXPECT_EQ(skin.int_value_or("a", "n", 7), 7);
    EXPECT_EQ(skin.resource_path("a"), "data/");
    EXPECT_FALSE(skin.background_image("a"));
    EXPECT_FALSE(skin.font_for("a"));
    EXPECT_FALSE(skin.attribute_exists("a", "b"));
}

TEST(SkinDocument, ADocumentThatCannotBeParsedNamesFileLineAndText)
{
    test_support::TempDir dir;
    // The message has the file, the line of the bad end tag and the parser's text.
    const std::string message = error_of([&] { skin_of(dir, "<root>\n  <a x=\"1\">\n  </b>\n</root>\n"); });
    EXPECT_EQ(message, "Error loading " + dir.file("skin.xml") + " line 3: End 'b' Doesn't Match Start 'a'");
}

// Position, offset and dimensions share the parsing. In the cases below, a comma or semicolon with
// optional spaces separates, a lone space ends the second number at 0 ("10 20" gives 10,0), and a
// wrong count or non-numbers give 0,0.
TEST(SkinReaders, PairsTakeExactlyTwoNumbersWithOneSeparatorCharacter)
{
    const struct {
        const char* text;
        Point2<int> expected;
    } cases[] = {
        {"10,20", {10, 20}}, {"10, 20", {10, 20}}, {"10;20", {10, 20}}, {"-5 ; 7", {-5, 7}},
        {"10 20", {10, 0}},  {"1,2,3", {0, 0}},    {"5", {0, 0}},       {"x,y", {0, 0}},
    };
    test_support::TempDir dir;
    for (const auto& c : cases) {
        const auto skin = skin_of(dir, std::string("<r><c position=\"") + c.text + "\" offset=\"" + c.text +
                                           "\" dimensions=\"" + c.text + "\"/></r>");
        EXPECT_EQ(skin->position("r/c"), c.expected) << c.text;
        EXPECT_EQ(skin->offset("r/c"), c.expected) << c.text;
        EXPECT_EQ(skin->dimensions("r/c"), Dimensions2<int>(c.expected.x, c.expected.y)) << c.text;
    }
    // A missing attribute also reads as 0,0.
    EXPECT_EQ(skin_of(dir, "<r/>")->position("r/c"), Point2<int>());
}

// In the cases below, three numbers get alpha 255, a fifth number is dropped, 300 is kept as
// given, and fewer than three or space-separated numbers give opaque black.
TEST(SkinReaders, ColoursTakeThreeToFiveNumbers)
{
    const struct {
        const char* text;
        Kit::Color expected;
    } cases[] = {
        {"255,0,0", {255, 0, 0, 255}}, {"255, 0, 0, 128", {255, 0, 0, 128}},
        {"1;2;3;4;5", {1, 2, 3, 4}},   {"1,2", {0, 0, 0, 255}},
        {"", {0, 0, 0, 255}},          {"300,0,0", {300, 0, 0, 255}},
        {"1 2 3", {0, 0, 0, 255}},
    };
    test_support::TempDir dir;
    for (const auto& c : cases)
        EXPECT_EQ(skin_of(dir, std::string("<r><c color=\"") + c.text + "\"/></r>")->color("r/c"), c.expected)
            << c.text;
}

TEST(SkinReaders, BooleansAreTrueOnlyForTheWordTrue)
{
    test_support::TempDir dir;
    // Letter case does not matter, but "1", "yes" and a trailing space all read as false; the
    // empty f gives true here with a default of true.
    const auto skin = skin_of(dir, "<r><c a=\"TRUE\" b=\"1\" c=\"yes\" d=\"true \" e=\"True\" f=\"\"/></r>");
    EXPECT_TRUE(skin->bool_value("r/c", "a", false));
    EXPECT_FALSE(skin->bool_value("r/c", "b", true));
    EXPECT_FALSE(skin->bool_value("r/c", "c", true));
    EXPECT_FALSE(skin->bool_value("r/c", "d", true));
    EXPECT_TRUE(skin->bool_value("r/c", "e", false));
    EXPECT_TRUE(skin->bool_value("r/c", "f", true));
    EXPECT_TRUE(skin->bool_value("r/c", "missing", true));
    EXPECT_FALSE(skin->bool_value("r/c", "missing", false));
}

TEST(SkinReaders, NumbersConvertTheWholeTextAndTruncateTowardZero)
{
    test_support::TempDir dir;
    // The text must be a number with nothing before or after it, so " 3" and "3px" fall back to
    // the default; 2.9 and -2.9 become 2 and -2.
    const auto skin = skin_of(
        dir, "<r><c f=\"2.5\" up=\"2.9\" down=\"-2.9\" padded=\" 3\" tail=\"3px\" huge=\"3e9\" inf=\"inf\"/></r>");
    EXPECT_FLOAT_EQ(skin->float_value("r/c", "f"), 2.5f);
    EXPECT_EQ(skin->int_value("r/c", "up"), 2);
    EXPECT_EQ(skin->int_value_or("r/c", "down", 0), -2);
    EXPECT_FLOAT_EQ(skin->float_value_or("r/c", "padded", 9), 9);
    EXPECT_EQ(skin->int_value_or("r/c", "tail", 4), 4);
    EXPECT_EQ(skin->int_value_or("r/c", "missing", 6), 6);
    // Beyond the int range the x86 conversion's answer, not undefined behaviour.
    EXPECT_EQ(skin->int_value("r/c", "huge"), INT32_MIN);
    EXPECT_EQ(skin->int_value_or("r/c", "inf", 0), INT32_MIN);
    // The versions without a default throw for a missing, padded or suffixed value, and the
    // message names the parameter and path.
    for (const char* name : {"missing", "padded", "tail"})
        EXPECT_EQ(error_of([&] { skin->float_value("r/c", name); }),
                  std::string("Attempt to read incorrect value of parameter '") + name + "' on a path 'r/c'");
    EXPECT_EQ(error_of([&] { skin->int_value("q", "n"); }),
              "Attempt to read incorrect value of parameter 'n' on a path 'q'");
}

TEST(SkinReaders, StringsPathsAndExistence)
{
    test_support::TempDir dir;
    const auto skin = skin_of(dir, "<r><c s=\"text\" path=\"img/%state%.png\"/></r>");
    EXPECT_EQ(skin->string_value("r/c", "s", "d"), "text");
    EXPECT_EQ(skin->string_value("r/c", "none", "d"), "d");
    std::string value = "untouched";
    // On a miss try_string returns false and leaves the output as it was.
    EXPECT_FALSE(skin->try_string("r/c", "none", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(skin->try_string("r/c", "s", value));
    EXPECT_EQ(value, "text");
    velto::PlaceholderMap placeholders;
    velto::set_placeholder(placeholders, "%state%", "on");
    // The placeholder is replaced and the data/ prefix added: img/%state%.png becomes
    // data/img/on.png.
    EXPECT_EQ(skin->resource_path("r/c", placeholders), "data/img/on.png");
    EXPECT_TRUE(skin->value_exist("r/c/@s"));
    EXPECT_FALSE(skin->value_exist("r/c/@none"));
    // A path without "@" is refused with an exception instead of being answered false.
    EXPECT_EQ(error_of([&] { skin->value_exist("r/c/s"); }),
              "Invalid path at attempt to check up existence of attribute");
}

TEST(SkinOverrides, APropertyOfThePathWinsOverTheSkin)
{
    // From what the test reads, the first document feeds the common manager and the second the
    // language manager. The property values use "; " between numbers, unlike the skin's commas.
    dev_test::InstalledManagers managers("<r><c position=\"1; 2\" on=\"false\"/></r>",
                                         "<r><c color=\"9; 8; 7\" n=\"12.5\" bad=\"x\" s=\"property\"/></r>");
    test_support::TempDir dir;
    const std::string xml = "<r><c position=\"10,20\" color=\"1,1,1\" on=\"true\" n=\"3\" bad=\"4\" s=\"skin\"/></r>";
    const auto current = skin_of(dir, xml);
    const auto common = skin_of(dir, xml, true);
    // The common skin takes position and on from the common manager instead of its own 10,20 and
    // true.
    EXPECT_EQ(common->position("r/c"), Point2<int>(1, 2));
    EXPECT_FALSE(common->bool_value("r/c", "on", true));
    EXPECT_EQ(current->color("r/c"), Kit::Color(9, 8, 7));
    EXPECT_FLOAT_EQ(current->float_value("r/c", "n"), 12.5f);
    // The property 12.5 read as int is truncated to 12.
    EXPECT_EQ(current->int_value("r/c", "n"), 12);
    EXPECT_EQ(current->string_value("r/c", "s", ""), "property");
    // A property that is no number fails even where the caller gave a default.
    EXPECT_EQ(error_of([&] { current->float_value_or("r/c", "bad", 1); }),
              "Attempt to read incorrect value of parameter 'bad' on a path 'r/c'");
    // The language skin takes the common manager's position into its own manager.
    EXPECT_EQ(current->position("r/c"), Point2<int>(1, 2));
    // After the read, the position lives only in the language manager. Neither manager counts this
    // move as a change.
    EXPECT_EQ(lang_property_manager()->properties("r/c")->property("position")->value(), "1; 2");
    EXPECT_EQ(common_property_manager()->properties("r/c")->property("position"), nullptr);
    EXPECT_FALSE(common_property_manager()->modified());
    EXPECT_FALSE(lang_property_manager()->modified());
}

TEST(SkinOverrides, ValuesReadFromTheSkinAreRegisteredAsDefaultsWithoutAnEdit)
{
    // Both managers start empty, so every value read below comes from the skin.
    dev_test::InstalledManagers managers("", "");
    test_support::TempDir dir;
    const auto skin = skin_of(dir, "<r><c position=\"10,20\" color=\"1,2,3\" f=\"1.5\" s=\"x\"/></r>");
    skin->position("r/c");
    skin->color("r/c");
    skin->float_value("r/c", "f");
    skin->bool_value("r/c", "flag", true);
    EXPECT_TRUE(skin->attribute_exists("r/c", "s"));
    velto::properties::Properties* set = lang_property_manager()->properties("r/c");
    ASSERT_NE(set, nullptr);
    // Values are registered in the properties' own format: "10; 20", and a colour with its alpha
    // added, "1; 2; 3; 255".
    EXPECT_EQ(set->property("position")->value(), "10; 20");
    EXPECT_EQ(set->property("color")->value(), "1; 2; 3; 255");
    EXPECT_EQ(set->property("f")->value(), "1.5");
    // A flag missing from the skin is registered with the default the reader was given.
    EXPECT_EQ(set->property("flag")->value(), "true");
    EXPECT_EQ(set->property("s")->value(), "x");
    // Registering a value does not mark the manager modified.
    EXPECT_FALSE(lang_property_manager()->modified());
    // Once registered, an edit of the property reaches the reader.
    set->property("position")->set_value("3; 4");
    // set_value marks the manager modified, and the next read returns the edited value.
    EXPECT_EQ(skin->position("r/c"), Point2<int>(3, 4));
    EXPECT_TRUE(lang_property_manager()->modified());
}

TEST(SkinNames, KeysLanguageFilesAndFrameTables)
{
    // The path and attribute are split at "/@"; without it, the whole key is the path and the
    // attribute is empty.
    EXPECT_EQ(key_path("root/app/@title"), "root/app");
    EXPECT_EQ(key_attribute("root/app/@title"), "title");
    EXPECT_EQ(key_path("root/app"), "root/app");
    EXPECT_EQ(key_attribute("root/app"), "");
    // The language goes before the file's extension; a dot in a folder name is not taken as one,
    // and a name without an extension gets the suffix at its end.
    EXPECT_EQ(language_file_name("xml/resource.xml", "de"), "xml/resource_de.xml");
    EXPECT_EQ(language_file_name("xml/resource", "en"), "xml/resource_en");
    EXPECT_EQ(language_file_name("xml.d/resource", "en"), "xml.d/resource_en");
    // The extension, if any, is replaced by _anim.dat.
    EXPECT_EQ(animation_data_file_name("data/img/cell.png"), "data/img/cell_anim.dat");
    EXPECT_EQ(animation_data_file_name("data/img.d/cell"), "data/img.d/cell_anim.dat");
    std::string path = "Data\\Img\\Cell.PNG";
    // Lower-cases the path and turns backslashes into slashes, in place.
    normalize_resource_path(path);
    EXPECT_EQ(path, "data/img/cell.png");
}

}  // namespace
