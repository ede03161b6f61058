/*
 * Checks the configuration store on its own. Keys of the form path/@attribute split at their last
 * "/@". A load flattens a file's nested elements into slash-joined paths, each holding a list of
 * name and value pairs, and typed getters and setters read and replace the texts in those lists. A
 * save writes one level of elements in windows-1251 with CRLF line ends, escapes what XML needs,
 * leaves out keys it cannot write, and writes each name once with the value lookups take. The last
 * test covers the two stores the process shares.
 */
#include "velto/kit/config/config_store.h"

#include "support/temp_dir.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using test_support::read_file;
using test_support::write_file;
using velto::kit::ConfigAttribute;
using velto::kit::ConfigStore;

// The store's elements in one line: path(name=value,...) ...
std::string outline(const ConfigStore& store)
{
    // A comma follows every pair but the last. The last pair is found by address, so a repeated
    // name or value elsewhere is not mistaken for it.
    std::string out;
    for (const auto& [path, pairs] : store.elements()) {
        out += out.empty() ? "" : " ";
        out += path + "(";
        for (const auto& [name, value] : pairs)
            out += name + "=" + value.text() + (&value == &pairs.back().second ? "" : ",");
        out += ")";
    }
    return out;
}

class ConfigStoreTest : public ::testing::Test {
protected:
    // Writes the bytes under the fixture's temporary folder and returns the full path.
    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.file(name);
        write_file(path, bytes);
        return path;
    }
    test_support::TempDir dir_;
};

// Only the last "/@" splits, so "a/@b/@c" gives path "a/@b" and attribute "c". An empty path or
// attribute is accepted, while a key without "/@" is refused and its outputs go unchecked.
TEST(ConfigKeys, SplitAtTheLastAt)
{
    const struct {
        const char* key;
        bool ok;
        const char* path;
        const char* attribute;
    } cases[] = {{"app/@dt", true, "app", "dt"}, {"a/b/@c", true, "a/b", "c"},   {"app/@", true, "app", ""},
                 {"/@x", true, "", "x"},         {"a/@b/@c", true, "a/@b", "c"}, {"app@dt", false, "", ""},
                 {"@dt", false, "", ""},         {"app/dt", false, "", ""}};
    for (const auto& c : cases) {
        std::string path, attribute;
        EXPECT_EQ(velto::kit::split_config_key(c.key, path, attribute), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(path, c.path) << c.key;
            EXPECT_EQ(attribute, c.attribute) << c.key;
        }
    }
}

TEST_F(ConfigStoreTest, LoadFlattensElementsUnderPathsWithoutTheTopLevelName)
{
    // The root's attributes are kept under its own name, while its children drop it: root/app
    // becomes app.
    const std::string path = file("a.cfg.xml",
                                  "<?xml version=\"1.0\"?>\n"
                                  "<root version=\"3\">\n"
                                  "  <app zeta=\"1\" alpha=\"2\"/>\n"
                                  "  <holder>\n"  // no attributes: no entry, children still read
                                  "    <inner x=\"5\"/>\n"
                                  "  </holder>\n"
                                  "  <a><b c=\"d\"/></a>\n"
                                  "  <app beta=\"3\"/>\n"  // the same path adds to its list
                                  "</root>\n");
    ConfigStore store;
    // Set before the load to show that loading replaces what the store held.
    store.set_int("old/@value", 1);
    ASSERT_TRUE(store.load(path));
    // beta from the second app element follows the pairs of the first.
    EXPECT_EQ(outline(store), "a/b(c=d) app(alpha=2,zeta=1,beta=3) holder/inner(x=5) root(version=3)");
    EXPECT_EQ(store.get_int("root/@version", 0), 3);
    EXPECT_EQ(store.get_int("holder/inner/@x", 0), 5);
    EXPECT_FALSE(store.exists("old/@value"));

    // A file that cannot be opened empties the store too.
    EXPECT_FALSE(store.load(dir_.file("absent.cfg.xml")));
    EXPECT_TRUE(store.elements().empty());
}

// windows-1251 text comes out as UTF-8, with the entity and the numeric reference replaced by
// their characters. A UTF-8 file led by a byte order mark passes through unchanged.
TEST_F(ConfigStoreTest, ValuesReadFromWindows1251AndUtf8AreUtf8Text)
{
    const std::string cp1251 = file("w.cfg.xml",
                                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                    "<root><options name=\"\xCF\xF0\xE8\xE2\xE5\xF2 &amp; &#x263A;\"/></root>\n");
    ConfigStore store;
    ASSERT_TRUE(store.load(cp1251));
    EXPECT_EQ(store.find("options/@name")->second.text(),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 & \xE2\x98\xBA");

    const std::string utf8 = file("u.cfg.xml", "\xEF\xBB\xBF<root><options name=\"\xC3\xA9t\xC3\xA9\"/></root>");
    // Loading the same store again replaces the first file's value.
    ASSERT_TRUE(store.load(utf8));
    EXPECT_EQ(store.find("options/@name")->second.text(), "\xC3\xA9t\xC3\xA9");
}

// New keys get the words true and false, and replacing an existing key writes 0 or 1.
TEST(ConfigStore, SetBoolWritesWordsForNewKeysAndDigitsForExistingOnes)
{
    ConfigStore store;
    store.set_bool("options/@fullscreen", true);
    store.set_bool("options/@cursor", false);
    EXPECT_EQ(outline(store), "options(fullscreen=true,cursor=false)");
    store.set_bool("options/@fullscreen", false);
    store.set_bool("options/@cursor", true);
    // Replaced in place, not appended.
    EXPECT_EQ(outline(store), "options(fullscreen=0,cursor=1)");
    EXPECT_FALSE(store.get_bool("options/@fullscreen", true));
    EXPECT_TRUE(store.get_bool("options/@cursor", false));
    EXPECT_TRUE(store.get_bool("options/@missing", true));
}

// set_float writes nine significant digits for 0.032f, while 2.5f stays short. The set and get
// templates take other types, here an unsigned above the int range.
TEST(ConfigStore, TypedAccessors)
{
    ConfigStore store;
    store.set_int("a/@i", -5);
    store.set_float("a/@f", 0.032f);
    store.set<unsigned int>("a/@u", 4000000000u);
    EXPECT_EQ(outline(store), "a(i=-5,f=0.0320000015,u=4000000000)");
    store.set_int("a/@i", 12);
    store.set_float("a/@f", 2.5f);
    EXPECT_EQ(outline(store), "a(i=12,f=2.5,u=4000000000)");
    EXPECT_EQ(store.get_int("a/@i", 0), 12);
    EXPECT_EQ(store.get_float("a/@f", 0.0f), 2.5f);
    EXPECT_EQ(store.get<unsigned int>("a/@u", 0), 4000000000u);
    EXPECT_EQ(store.get_int("a/@none", 77), 77);
    EXPECT_EQ(store.get_float("b/@none", 1.5f), 1.5f);

    // A text of another type throws; the fallback does not hide it.
    store.set_value("a/@word", ConfigAttribute("fast"));
    // A present text that does not parse throws rather than giving the fallback. get_bool never
    // throws and reads such a word as false.
    EXPECT_THROW(store.get_int("a/@word", 1), std::domain_error);
    EXPECT_THROW(store.get_float("a/@word", 1.0f), std::domain_error);
    EXPECT_FALSE(store.get_bool("a/@word", true));
}

// set_value adds a pair even when the name exists, and find gives the first match, or null for a
// missing attribute or path.
TEST(ConfigStore, SetValueAppendsAndFindTakesTheFirst)
{
    ConfigStore store;
    store.set_value("a/@x", ConfigAttribute("1"));
    store.set_value("a/@x", ConfigAttribute("2"));
    EXPECT_EQ(outline(store), "a(x=1,x=2)");
    EXPECT_EQ(store.find("a/@x")->second.text(), "1");
    EXPECT_EQ(store.find("a/@y"), nullptr);
    EXPECT_EQ(store.find("b/@x"), nullptr);
    // No key: nothing is stored.
    store.set_value("plain", ConfigAttribute("3"));
    EXPECT_EQ(outline(store), "a(x=1,x=2)");
}

TEST_F(ConfigStoreTest, SavesTheFlatLayoutByteForByte)
{
    ConfigStore store;
    store.set_float("app/@dt", 0.032f);
    store.set_bool("app/@allow_sleep", true);
    store.set_int("options/@music_volume", 70);
    const std::string path = dir_.file("sub/dir/game.cfg.xml");
    // The missing sub/dir folders are made, and no .tmp file is left after a successful save.
    ASSERT_TRUE(store.save(path));
    EXPECT_EQ(read_file(path), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                               "<root>\r\n"
                               "  <app\r\n"
                               "    dt=\"0.0320000015\"\r\n"
                               "    allow_sleep=\"true\"/>\r\n"
                               "  <options\r\n"
                               "    music_volume=\"70\"/>\r\n"
                               "</root>\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    ConfigStore empty;
    EXPECT_EQ(empty.to_bytes(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n</root>\r\n");
}

// The five XML specials become entities and a tab becomes &#9;. A character in the code page is
// one byte, and one outside it is a decimal reference. The load turns all of these back into the
// same UTF-8 text.
TEST_F(ConfigStoreTest, ValuesAreEscapedAndReadBackAsTheyWere)
{
    ConfigStore store;
    const std::string tricky = "a\"b<c>&d'e\tf \xD0\x96 \xE2\x98\xBA";  // Cyrillic Zhe, a smiley
    store.set_value("player/@name", ConfigAttribute(tricky));
    const std::string path = dir_.file("escaped.cfg.xml");
    ASSERT_TRUE(store.save(path));
    const std::string bytes = read_file(path);
    EXPECT_NE(bytes.find("name=\"a&quot;b&lt;c&gt;&amp;d&apos;e&#9;f \xC6 &#9786;\"/>"), std::string::npos) << bytes;

    ConfigStore loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.find("player/@name")->second.text(), tricky);

    // A NUL byte, as any other control character, survives its own save and load.
    for (const std::string& value : {std::string("a\0b", 3), std::string(1, '\0'), std::string("x\0\0", 3)}) {
        ConfigStore with_nul;
        with_nul.set_value("player/@name", ConfigAttribute(value));
        ASSERT_TRUE(with_nul.save(path));
        ConfigStore reread;
        ASSERT_TRUE(reread.load(path));
        EXPECT_EQ(reread.find("player/@name")->second.text(), value) << read_file(path);
    }
}

// Only app/@fine survives. A deep or empty path, an empty attribute, a space, or a character
// outside windows-1251 in either name drops the key.
TEST_F(ConfigStoreTest, KeysThatCannotBeWrittenAreLeftOut)
{
    ConfigStore store;
    store.set_int("a/b/@deep", 1);
    store.set_int("/@nameless", 2);
    store.set_int("app/@", 3);
    store.set_int("app/@fine", 4);
    store.set_int("x y/@spaced", 5);
    store.set_int("only/@bad name", 6);
    store.set_int("\xE3\x81\x82/@x", 7);  // the file's code page lacks it
    store.set_int("app/@\xE3\x81\x82", 8);
    DefaultLogCapture log;
    EXPECT_EQ(store.to_bytes(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                "<root>\r\n"
                                "  <app\r\n"
                                "    fine=\"4\"/>\r\n"
                                "</root>\r\n");
    EXPECT_NE(log.text().find("\"a/b\" has more than one level: not written"), std::string::npos) << log.text();
}

// Two elements of one path in a file fill one list; writing every pair made an element with the
// same attribute twice (ill-formed, and read back with the other value). The value the lookups
// take is written, once.
TEST_F(ConfigStoreTest, ANameRepeatedInAListIsWrittenOnceWithTheValueLookupsTake)
{
    ConfigStore store;
    ASSERT_TRUE(store.load(file("twice.cfg.xml", "<root><app dt=\"1\" v=\"a\"/><app dt=\"2\"/></root>")));
    EXPECT_EQ(outline(store), "app(dt=1,v=a,dt=2)");
    const std::string bytes = store.to_bytes();
    // The first dt, the one find returns, is written alone, so reloading and saving again gives
    // the same bytes.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                     "<root>\r\n"
                     "  <app\r\n"
                     "    dt=\"1\"\r\n"
                     "    v=\"a\"/>\r\n"
                     "</root>\r\n");
    ConfigStore again;
    ASSERT_TRUE(again.load(file("again.cfg.xml", bytes)));
    EXPECT_EQ(again.find("app/@dt")->second.text(), "1");
    EXPECT_EQ(again.to_bytes(), bytes);
}

TEST_F(ConfigStoreTest, AFailedSaveKeepsThePreviousFile)
{
    const std::string path = file("keep.cfg.xml", "<root><app dt=\"0.05\"/></root>");
    // The temporary file cannot be made: a folder with something in it holds its name.
    std::filesystem::create_directories(path + ".tmp/kept");
    ConfigStore store;
    store.set_int("app/@dt", 1);
    // save returns false and the old file's bytes stay as they were.
    EXPECT_FALSE(store.save(path));
    EXPECT_EQ(read_file(path), "<root><app dt=\"0.05\"/></root>");
}

// Each getter makes its store on the first call and returns that same store afterwards. The two
// stores differ, each slot holds its getter's pointer, and the file names add .cfg.xml or
// _user.cfg.xml to the base.
TEST(ConfigStores, TwoProcessStoresMadeOnFirstUse)
{
    using namespace velto::kit;
    ConfigStore* user = user_config();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user_config(), user);
    EXPECT_EQ(*user_config_slot(), user);
    ConfigStore* application = application_config();
    ASSERT_NE(application, nullptr);
    EXPECT_NE(application, user);
    EXPECT_EQ(*application_config_slot(), application);
    EXPECT_EQ(application_config_file_name("petalines"), "petalines.cfg.xml");
    EXPECT_EQ(user_config_file_name("petalines"), "petalines_user.cfg.xml");
}

}  // namespace
