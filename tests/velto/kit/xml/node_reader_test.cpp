/*
 * Tests PugiXmlNodeReader, which loads a file into a pugixml document and throws
 * std::runtime_error with the byte offset and description on malformed input. Reading a missing
 * file leaves the document as it was, and overlay files registered for a path are merged in. The
 * reader remembers the encoding it read and saves in it. For windows-1251 it writes characters
 * outside the code page as references, turns CDATA that cannot hold them into text, and refuses
 * names it cannot encode. Free functions look up, create and edit elements and attributes by slash
 * paths, ensure_path handles indexed steps, and files can also be read from a pak archive
 * published through paklib.
 */
#include "velto/kit/xml/node_reader.h"

#include "kit/pak/pak_test_archive.h"
#include "velto/kit/xml/xml_file_test.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace velto::kit::xml;
using test_support::read_file;
using test_support::write_file;

// The document's elements and attributes in one line: name(attr=value,...)[children].
std::string outline(pugi::xml_node node)
{
    std::string out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Only elements count; text, comments and other node kinds are skipped.
        if (child.type() != pugi::node_element)
            continue;
        out += child.name();
        if (child.first_attribute()) {
            out += "(";
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                out += std::string(a.name()) + "=" + a.value() + (a.next_attribute() ? "," : "");
            out += ")";
        }
        const std::string inner = outline(child);
        if (!inner.empty())
            out += "[" + inner + "]";
        // A space separates an element from any sibling that follows it.
        out += child.next_sibling() ? " " : "";
    }
    return out;
}

using NodeReaderTest = XmlFileTest;

TEST_F(NodeReaderTest, MissingFileIsAnEmptyDocument)
{
    PugiXmlNodeReader reader;
    // Loading a missing file succeeds, and the encoding set beforehand is cleared to 0.
    reader.set_encoding(pugi::encoding_utf16_le);
    EXPECT_TRUE(reader.load(dir_.file("absent.xml")));
    EXPECT_FALSE(reader.root().first_child());
    EXPECT_EQ(reader.encoding(), 0);

    // A reload from a missing file keeps what the document held.
    PugiXmlNodeReader loaded(file("a.xml", "<a/>"));
    // A file with no declared encoding is read as UTF-8.
    EXPECT_EQ(loaded.encoding(), pugi::encoding_utf8);
    EXPECT_TRUE(loaded.load(dir_.file("absent.xml")));
    EXPECT_EQ(outline(loaded.root()), "a");
}

TEST_F(NodeReaderTest, MalformedFileThrowsWithOffsetAndDescription)
{
    const std::string path = file("bad.xml",
                                  "<?xml version=\"1.0\"?>\n<root>\n  <window width=\"8000\">\n  </panel>\n</root>\n");
    try {
        PugiXmlNodeReader reader(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // Offset 57 is the byte just after "</" in </panel>, where the mismatch shows. The message
        // joins the path, the offset and pugixml's description.
        EXPECT_EQ(std::string(e.what()),
                  "Error loading " + path + " error offset: 57 error description: Start-end tags mismatch");
    }
    // Empty files have no document element.
    const std::string empty = file("empty.xml", "");
    EXPECT_THROW(PugiXmlNodeReader{empty}, std::runtime_error);
}

TEST_F(NodeReaderTest, ErrorOffsetsCountTheBytesOfTheFile)
{
    // Six Cyrillic letters take twelve bytes in the UTF-8 that pugixml parses, six in the file.
    const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t=\"\xCF\xF0\xE8\xE2\xE5\xF2\"></";
    const std::string path = file("cp.xml", head + "b></a>");
    try {
        PugiXmlNodeReader reader(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // head ends at "</", so the expected offset is head.size(), the byte where the mismatched
        // b begins.
        EXPECT_NE(std::string(e.what()).find(" error offset: " + std::to_string(head.size()) + " "), std::string::npos)
            << e.what();
    }
}

TEST_F(NodeReaderTest, OverlaysMergeAttributesAndAddElements)
{
    const std::string doc = file("doc.xml", "<root><window width=\"800\"/><list><item/></list></root>");
    const std::string overlay = file(
        "over.xml", "<root><window width=\"#prev_value#0\" title=\"x\"/><item. a=\"#prev_value#,extra\"/></root>");
    const std::string second = file("over2.xml", "<root><item. b=\"2\"><sub c=\"#prev_value#!\"/></item.></root>");
    // Empty and missing overlay paths are skipped, and so is an overlay that fails to parse, so
    // its width=1 never appears. Overlays apply in the order they were registered.
    PugiXmlNodeReader::add_overlay(doc, "");
    PugiXmlNodeReader::add_overlay(doc, dir_.file("missing.xml"));
    PugiXmlNodeReader::add_overlay(doc, file("broken.xml", "<root><window width=\"1\"></root>"));
    PugiXmlNodeReader::add_overlay(doc, overlay);
    PugiXmlNodeReader::add_overlay(doc, second);

    PugiXmlNodeReader reader(doc);
    // #prev_value# in an overlay value stands for the current value: width 800 with "0" after it
    // becomes 8000, and where no value exists the marker becomes empty, as in a=,extra. Each
    // "item." is appended with its children instead of merged.
    EXPECT_EQ(outline(reader.root()),
              "root[window(width=8000,title=x) list[item] item.(a=,extra) item.(b=2)[sub(c=!)]]");

    // The marker stands for the value it replaces, wherever it is in the overlay's value.
    const std::string existing = file("existing.xml", "<r><e a=\"a\"/></r>");
    // With an existing value the marker is replaced by it, giving "a,extra". The new attribute b
    // has none, so its marker is replaced by nothing.
    PugiXmlNodeReader::add_overlay(
        existing, file("existing_over.xml", "<r><e a=\"#prev_value#,extra\" b=\"[#prev_value#]\"/></r>"));
    EXPECT_EQ(outline(PugiXmlNodeReader(existing).root()), "r[e(a=a,extra,b=[])]");

    // The marker in the previous value is inserted as it is, not replaced again.
    const std::string nested = file("nested.xml", "<r a=\"#prev_value#\"/>");
    PugiXmlNodeReader::add_overlay(nested, file("nested_over.xml", "<r a=\"[#prev_value#]\"/>"));
    EXPECT_EQ(outline(PugiXmlNodeReader(nested).root()), "r(a=[#prev_value#])");
}

TEST_F(NodeReaderTest, OverlaysRegisteredWithEitherSeparatorAreFound)
{
    const std::string doc = file("sep.xml", "<r/>");
    std::string backslashed = doc;
    for (char& c : backslashed)
        c = c == '/' ? '\\' : c;
    // The overlay is registered under the backslashed path and still found when the document is
    // read with slashes.
    PugiXmlNodeReader::add_overlay(backslashed, file("sep_over.xml", "<r a=\"1\"/>"));
    EXPECT_EQ(outline(PugiXmlNodeReader(doc).root()), "r(a=1)");
}

TEST_F(NodeReaderTest, PathLookupsAndAttributes)
{
    PugiXmlNodeReader reader(file("doc.xml", "<root><a x=\"1\"/><a><b y=\"\xD0\x96\"/></a></root>"));
    // The lookup takes the second "a" when only it has a "b".
    EXPECT_STREQ(find(reader, "root/a/b").name(), "b");
    EXPECT_FALSE(find(reader, "root/c"));
    std::wstring value;
    // get_attribute returns the stored UTF-8 value as a wide string.
    EXPECT_TRUE(get_attribute(reader, "root/a/b", "y", value));
    EXPECT_EQ(value, L"\u0416");
    EXPECT_FALSE(get_attribute(reader, "root/a/b", "z", value));
    EXPECT_FALSE(get_attribute(reader, "root/q", "y", value));
    // remove_attribute on a missing element is accepted.
    remove_attribute(reader, "root/a/b", "y");
    remove_attribute(reader, "root/q", "y");
    EXPECT_FALSE(get_attribute(reader, "root/a/b", "y", value));

    pugi::xml_node root = find(reader, "root");
    // append_child adds the named child but returns the parent, not the new node.
    EXPECT_EQ(append_child(root, "tail"), root);
    EXPECT_STREQ(root.last_child().name(), "tail");
}

TEST_F(NodeReaderTest, SplitPathKeepsEmptySegments)
{
    // Both separators split, and empty segments stay, leading and trailing ones included; only an
    // empty path gives no segments.
    EXPECT_EQ(split_path("a\\b//c"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(split_path("/a/"), (std::vector<std::string>{"", "a", ""}));
    EXPECT_TRUE(split_path("").empty());
}

TEST_F(NodeReaderTest, CreatePathAppendsItsLastSegmentEveryTime)
{
    PugiXmlNodeReader reader;
    // create_path and find_or_create_element both reuse existing parents and append a new last
    // element on every call.
    const pugi::xml_node first = create_path(reader, "a/b/c");
    const pugi::xml_node second = find_or_create_element(reader, "a\\b\\c");
    EXPECT_STREQ(first.name(), "c");
    EXPECT_NE(first, second);
    EXPECT_EQ(outline(reader.root()), "a[b[c c]]");

    // An empty path returns the document root. A path with an empty segment returns null and
    // changes nothing.
    EXPECT_EQ(create_path(reader, ""), reader.root());
    EXPECT_FALSE(create_path(reader, "a//c"));
    EXPECT_FALSE(create_path(reader, "a/"));
    EXPECT_EQ(outline(reader.root()), "a[b[c c]]");
}

TEST_F(NodeReaderTest, SetAttributeCreatesTheElementButNeverDuplicatesAnAttribute)
{
    PugiXmlNodeReader reader(file("doc.xml", "<root><a x=\"1\"/></root>"));
    const pugi::xml_node a = find(reader, "root/a");
    // Setting an existing attribute keeps its value, so x stays 1, while y is added after it.
    EXPECT_EQ(set_attribute(a, "root/a", "y", L"\u0416"), a);
    EXPECT_EQ(set_attribute(a, "root/a", "x", L"2"), a);
    // Missing elements on the path are made, and the deepest one is returned.
    const pugi::xml_node made = set_attribute(reader.root(), "root/new/deep", "z", L"3");
    EXPECT_STREQ(made.name(), "deep");
    EXPECT_EQ(outline(reader.root()), "root[a(x=1,y=\xD0\x96) new[deep(z=3)]]");
}

TEST_F(NodeReaderTest, EnsurePathCreatesWhatItsQueriesNeed)
{
    PugiXmlNodeReader reader(file("doc.xml", "<root><item n=\"1\"/></root>"));
    // Indexes count from 1. item[3] needs two more item elements, so both are appended and the
    // last one gets a value child.
    const pugi::xml_node third = ensure_path(reader, "root/item[3]/value");
    EXPECT_STREQ(third.name(), "value");
    EXPECT_EQ(outline(reader.root()), "root[item(n=1) item item[value]]");
    // Found now: nothing more is made.
    EXPECT_EQ(find_or_create_indexed_element(reader, "root/item[3]/value"), third);
    // item[1] names the existing first item, so nothing is made.
    EXPECT_EQ(ensure_path(reader, "root/item[1]"), find(reader, "root/item"));
    EXPECT_EQ(ensure_path(reader, ""), reader.root());
    EXPECT_EQ(outline(reader.root()), "root[item(n=1) item item[value]]");
}

TEST_F(NodeReaderTest, EnsurePathStopsWhereNoNewElementCanHelp)
{
    PugiXmlNodeReader reader(file("doc.xml", "<root><item n=\"1\"/></root>"));
    const std::string before = outline(reader.root());
    DefaultLogCapture log;
    // An attribute-value predicate, an attribute step, a huge index, a malformed query and a
    // descendant step cannot be met by appending elements. Each returns null and leaves the tree
    // as it was, and the first is logged.
    EXPECT_FALSE(ensure_path(reader, "root/item[@n='2']"));
    EXPECT_NE(log.text().find("XML path \"root/item[@n='2']\": no new element satisfies it"), std::string::npos)
        << log.text();
    EXPECT_FALSE(ensure_path(reader, "root/@n"));
    EXPECT_FALSE(ensure_path(reader, "root/item[1000000]"));
    EXPECT_FALSE(ensure_path(reader, "root/item[@"));  // no XPath
    EXPECT_FALSE(ensure_path(reader, "root//item"));
    EXPECT_EQ(outline(reader.root()), before);
}

TEST_F(NodeReaderTest, SavesInTheEncodingItRead)
{
    PugiXmlNodeReader utf8(file("u.xml", "<a t=\"\xD0\x96\"><b/></a>"));
    // A UTF-8 document is saved with a byte-order mark, a declaration without an encoding, LF line
    // ends, a two-space indent and a space before />.
    ASSERT_TRUE(utf8.save(dir_.file("u_out.xml")));
    EXPECT_EQ(read_file(dir_.file("u_out.xml")),
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a t=\"\xD0\x96\">\n  <b />\n</a>\n");

    // A new document (encoding 0) is written in UTF-8 too.
    PugiXmlNodeReader fresh;
    create_path(fresh, "x");
    ASSERT_TRUE(fresh.save(dir_.file("fresh.xml")));
    EXPECT_EQ(read_file(dir_.file("fresh.xml")), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x />\n");

    // Saving under a path whose folder is a file returns false.
    EXPECT_FALSE(fresh.save(dir_.file("u.xml/x.xml")));
}

TEST_F(NodeReaderTest, Windows1251DocumentsStayInTheirCodePage)
{
    const std::string path = file("cp.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                            "<a t=\"\xCF\xF0\xE8\xE2\xE5\xF2\">\xB9</a>");
    // The declared windows-1251 encoding is kept, while values come back as UTF-8 in the tree and
    // as wide strings from get_attribute.
    PugiXmlNodeReader reader(path);
    EXPECT_EQ(reader.encoding(), PugiXmlNodeReader::encoding_windows1251);
    std::wstring value;
    ASSERT_TRUE(get_attribute(reader, "a", "t", value));
    EXPECT_EQ(value, L"\u041F\u0440\u0438\u0432\u0435\u0442");
    // Element text is held in UTF-8 inside the reader, whatever the file's encoding.
    EXPECT_STREQ(find(reader, "a").text().get(), "\xE2\x84\x96");

    // A character the code page lacks is written as a reference.
    set_attribute(reader.root(), "a", "jp", L"\u3042\u0416");
    ASSERT_TRUE(reader.save(dir_.file("cp_out.xml")));
    // On saving, the code-page bytes are written back as they were and the character outside the
    // page becomes a numeric reference, which reads back to the same wide string.
    EXPECT_EQ(read_file(dir_.file("cp_out.xml")), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                                  "<a t=\"\xCF\xF0\xE8\xE2\xE5\xF2\" jp=\"&#12354;\xC6\">\xB9</a>\n");
    PugiXmlNodeReader again(dir_.file("cp_out.xml"));
    ASSERT_TRUE(get_attribute(again, "a", "jp", value));
    EXPECT_EQ(value, L"\u3042\u0416");
}

// The code page lacks most characters: text outside it is written as references, which CDATA
// sections cannot hold, and a name outside it cannot be written at all.
TEST_F(NodeReaderTest, Windows1251SavesNeverWriteWhatReadsBackOtherwise)
{
    const std::string path = file("cdata.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                               "<a><t><![CDATA[<\xC6>]]></t><u><![CDATA[kept]]></u></a>");
    PugiXmlNodeReader reader(path);
    // The new text has a character outside the code page and the end marker ]]>, so it is written
    // as escaped text instead of CDATA. The untouched u section stays CDATA.
    find(reader, "a/t").text().set("<\xD0\x96 \xE3\x81\x82 & ]]> end>");
    ASSERT_TRUE(reader.save(path));
    const std::string bytes = read_file(path);
    EXPECT_NE(bytes.find("<u><![CDATA[kept]]></u>"), std::string::npos) << bytes;
    PugiXmlNodeReader again(path);
    EXPECT_STREQ(find(again, "a/t").child_value(), "<\xD0\x96 \xE3\x81\x82 & ]]> end>");
    EXPECT_STREQ(find(again, "a/u").child_value(), "kept");

    // In UTF-8 too, a section holding its own end marker is written as text.
    const std::string utf8 = file("cdata8.xml", "<a><t><![CDATA[x]]></t></a>");
    PugiXmlNodeReader unicode(utf8);
    find(unicode, "a/t").text().set("a]]>b");
    ASSERT_TRUE(unicode.save(utf8));
    EXPECT_STREQ(find(PugiXmlNodeReader(utf8), "a/t").child_value(), "a]]>b");

    // A name outside the code page: the save is refused and the file stays as it was.
    find(again, "a").append_child("\xE3\x81\x82");
    DefaultLogCapture log;
    EXPECT_FALSE(again.save(path));
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_NE(log.text().find(path), std::string::npos) << log.text();
}

TEST_F(NodeReaderTest, OlderFilesLineFeedEntityReadsAsALineFeed)
{
    // &cr; reads as a line feed in attribute values and text, but stays as written inside comments
    // and CDATA.
    PugiXmlNodeReader reader(file("old.xml", "<a t=\"one&cr;two\">x&cr;y<!-- &cr; --><![CDATA[&cr;]]></a>"));
    std::wstring value;
    ASSERT_TRUE(get_attribute(reader, "a", "t", value));
    EXPECT_EQ(value, L"one\ntwo");
    EXPECT_STREQ(find(reader, "a").first_child().value(), "x\ny");
    EXPECT_STREQ(find(reader, "a").last_child().value(), "&cr;");
}

TEST_F(NodeReaderTest, ReadsDocumentsOutOfAnArchive)
{
    // A local PakInterface is published for this read and the previous one is put back afterwards.
    paklib::PakInterface pak;
    paklib::PakInterfaceBase* old = paklib::get_pak_interface();
    paklib::publish_pak_interface(&pak);
    // The archive stores the name with a backslash and the reader asks for it with a slash; the
    // lookup still finds it.
    write_file(dir_.file("x.pak"), pak_test::archive({{"xml\\texts.xml", "<texts><hello v=\"1\"/></texts>"}}));
    ASSERT_TRUE(pak.AddPakFile(dir_.file("x.pak")));
    PugiXmlNodeReader reader("xml/texts.xml");
    EXPECT_EQ(outline(reader.root()), "texts[hello(v=1)]");
    paklib::publish_pak_interface(old);
}

}  // namespace
