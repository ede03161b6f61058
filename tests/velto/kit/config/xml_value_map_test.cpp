/*
 * Tests how XmlValueMap turns an XML file into flat path keys. Each attribute becomes
 * "element/@name" under the names of its enclosing elements, and the top-level name is kept only
 * for its own attributes. Dotted element names get a number counted per parent, and a later key
 * overwrites an earlier one. The tests read the result through values(), get, has, get_int and
 * attributes_of, and check that a failed load empties the map.
 */
#include "velto/kit/config/xml_value_map.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using velto::kit::XmlValueMap;

// Joins every key=value pair with single spaces, in the order values() yields them; the expected
// strings show that this order is sorted by key.
std::string outline(const XmlValueMap& map)
{
    std::string out;
    for (const auto& [key, value] : map.values())
        out += (out.empty() ? "" : " ") + key + "=" + value;
    return out;
}

class XmlValueMapTest : public ::testing::Test {
protected:
    // Writes the bytes to values.xml in the test's temporary folder and returns the path; a second
    // call overwrites the same file.
    std::string file(const std::string& bytes)
    {
        const std::string path = dir_.file("values.xml");
        test_support::write_file(path, bytes);
        return path;
    }
    test_support::TempDir dir_;
};

TEST_F(XmlValueMapTest, TheTopLevelNameStaysOnItsOwnKeysOnly)
{
    // The root language keeps its own attributes as "language/@…", but its children are keyed
    // without it, so "language/names/name/@code" does not exist.
    XmlValueMap map(
        file("<language lang=\"en\" id=\"1\"><names><name code=\"de\" text=\"Deutsch\"/></names></language>"));
    EXPECT_TRUE(map.loaded());
    EXPECT_EQ(outline(map), "language/@id=1 language/@lang=en names/name/@code=de names/name/@text=Deutsch");
    EXPECT_EQ(map.get("language/@lang"), "en");
    EXPECT_TRUE(map.has("names/name/@code"));
    EXPECT_FALSE(map.has("language/names/name/@code"));
    // A missing key reads as the empty string unless a default is passed.
    EXPECT_EQ(map.get("names/@missing"), "");
    EXPECT_EQ(map.get("names/@missing", "x"), "x");
}

TEST_F(XmlValueMapTest, DottedElementsAreNumberedFromOnePerParent)
{
    XmlValueMap map(file("<root>\n"
                         "  <lives><at_start count=\"3\"/></lives>\n"
                         "  <item. a=\"1\"/>\n"
                         "  <item.>\n"  // no attributes: does not advance the numbering
                         "  </item.>\n"
                         "  <item. a=\"2\">\n"
                         "    <sub. b=\"x\"/>\n"
                         "    <sub. b=\"y\"/>\n"
                         "  </item.>\n"
                         "  <item. a=\"3\">\n"
                         "    <sub. b=\"z\"/>\n"  // numbering starts again inside the next item
                         "  </item.>\n"
                         "</root>\n"));
    // The empty item. takes no number, so the items with a=1, 2 and 3 become item.1, item.2 and
    // item.3, and sub. starts again at 1 inside item.3.
    EXPECT_EQ(outline(map), "item.1/@a=1 item.2/@a=2 item.2/sub.1/@b=x item.2/sub.2/@b=y item.3/@a=3 item.3/sub.1/@b=z "
                            "lives/at_start/@count=3");
}

// An element whose name extends a dotted sibling's (row and row.) does not reset that sibling's
// numbering when it ends, so no later entry overwrites an earlier one.
TEST_F(XmlValueMapTest, OnlyElementsInsideTheEndedOneStartAgain)
{
    // The undotted row between them leaves the row. count going 1, 2, 3, while both row elements
    // share row/@w, so the later "b" wins.
    XmlValueMap map(file("<root><row. v=\"1\"/><row w=\"a\"/><row. v=\"2\"/><row w=\"b\"/><row. v=\"3\"/></root>"));
    EXPECT_EQ(outline(map), "row.1/@v=1 row.2/@v=2 row.3/@v=3 row/@w=b");
}

TEST_F(XmlValueMapTest, LaterKeysReplaceEarlierOnes)
{
    // Both a elements map to a/@x, so x=2 replaces x=1, and y from the second element is added.
    XmlValueMap map(file("<root><a x=\"1\"/><a x=\"2\" y=\"3\"/></root>"));
    EXPECT_EQ(outline(map), "a/@x=2 a/@y=3");
}

TEST_F(XmlValueMapTest, AttributesOfAnElement)
{
    XmlValueMap map(file("<root><score base=\"10\" bonus=\"5\"><extra k=\"1\"/></score><scores z=\"0\"/></root>"));
    // Pre-filled with a stale entry, to show that attributes_of replaces the contents instead of
    // appending.
    XmlValueMap::Values attributes{{"stale", "1"}};
    map.attributes_of("score", attributes);
    // Only the exact element score contributes: neither its child extra nor the sibling scores,
    // which shares its prefix.
    EXPECT_EQ(attributes, (XmlValueMap::Values{{"base", "10"}, {"bonus", "5"}}));
    // An unknown element leaves the output empty.
    map.attributes_of("none", attributes);
    EXPECT_TRUE(attributes.empty());
}

TEST_F(XmlValueMapTest, AMissingFileLoadsNothing)
{
    XmlValueMap map(file("<root a=\"1\"/>"));
    ASSERT_TRUE(map.loaded());
    // Loading a missing file returns false and drops the values of the earlier successful load.
    EXPECT_FALSE(map.load(dir_.file("absent.xml")));
    EXPECT_FALSE(map.loaded());
    EXPECT_TRUE(map.values().empty());
}

}  // namespace

namespace {

TEST_F(XmlValueMapTest, IntValuesWithTheirFallbackAndTheirError)
{
    XmlValueMap map(file("<root><lives><at_start adventure=\"3\" survival=\"-2\" puzzle=\"3x\"/></lives></root>"));
    EXPECT_EQ(map.get_int("lives/at_start/@adventure", 7), 3);
    EXPECT_EQ(map.get_int("lives/at_start/@survival", 7), -2);
    EXPECT_EQ(map.get_int("lives/at_start/@missing", 7), 7);
    // "3x" is not a whole integer, so get_int throws instead of returning the fallback, which
    // covers only a missing key.
    EXPECT_THROW(map.get_int("lives/at_start/@puzzle", 0), std::domain_error);
}

}  // namespace
