/*
 * Tests the xml Document: a tree of shared Node pointers with ordered attributes and wide-string
 * values. save and to_bytes write it in UTF-8 with a byte-order mark or in windows-1251, and the
 * Document constructor and read_nodes read it back. Writing puts each attribute on its own line
 * with CRLF endings, leaves out nameless nodes and their children, and refuses names the code page
 * cannot hold while keeping the old file. Path helpers find, create and edit nodes by slash paths.
 * Overlays registered with add_overlay are merged in when a document is read, and
 * attribute_as_int, attribute_as_float and attribute_as_bool parse values.
 */
#include "velto/kit/xml/document.h"

#include "kit/util/string_util.h"
#include "velto/kit/xml/xml_file_test.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace velto::kit::xml;
using test_support::read_file;
using test_support::write_file;

// Wraps a new Node in the shared NodePtr that node lists hold.
NodePtr make(const std::string& name) { return NodePtr(new Node(name)); }

// name(attr=value,...)[children] of every node, attributes in their written order.
std::string outline(const NodeList& nodes)
{
    std::string out;
    for (const NodePtr& node : nodes) {
        if (!out.empty())
            out += " ";
        out += node->name;
        // attributes() is ordered by name, as a later test shows, so the written order has to come
        // from ordered_attributes.
        const auto attributes = node->ordered_attributes();
        if (!attributes.empty()) {
            out += "(";
            for (const Attribute* a : attributes)
                out += a->name + "=" + Kit::WStringToString(a->value) + (a != attributes.back() ? "," : "");
            out += ")";
        }
        if (!node->children.empty())
            out += "[" + outline(node->children) + "]";
    }
    return out;
}

using DocumentTest = XmlFileTest;

// Holds the cases the writer treats differently: values needing escapes, an empty element, element
// text outside ASCII, a nameless node with a child, and an element with only an attribute.
Document small_document(std::int32_t encoding)
{
    Document document;
    document.set_encoding(encoding);
    NodePtr config = make("config");
    config->add_attribute("b", L"x&y");
    config->add_attribute("a", L"\"<q>'\n");
    add_child(*config, "item");
    add_child(*config, "text")->value = L"\u0416 & \u3042";
    // A node with an empty name. The expected output shows neither it nor its child never.
    NodePtr hidden = add_child(*config, "");
    add_child(*hidden, "never");
    NodePtr flagged = add_child(*config, "flag");
    flagged->add_attribute("on", L"true");
    document.roots().push_back(config);
    return document;
}

TEST_F(DocumentTest, WriterLayoutInBothEncodings)
{
    // Each case gives only what differs by encoding. UTF-8 starts with a byte-order mark and keeps
    // the characters; windows-1251 has no mark and writes the character it lacks as a numeric
    // reference.
    struct Case {
        std::int32_t encoding;
        std::string head;  // byte-order mark and declaration
        std::string text;  // the text of <text>
    } cases[] = {
        {Document::utf8, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xD0\x96 &amp; \xE3\x81\x82"},
        {Document::windows1251, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "\xC6 &amp; &#12354;"},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.file("out/" + std::to_string(c.encoding) + ".xml");
        ASSERT_TRUE(save(small_document(c.encoding), path));
        // Layout: the declaration and a blank line come first. An element with attributes opens
        // with its name alone, puts one attribute on each indented line and closes the tag on its
        // own line. An element without attributes or children is written as <name/>, and text sits
        // indented on its own line. Quotes, angle brackets, the apostrophe and & are escaped, a
        // newline becomes &#10;, lines end in CRLF, and the last line has no ending.
        EXPECT_EQ(read_file(path), c.head +
                                       "\r\n"
                                       "\r\n"
                                       "<config\r\n"
                                       "  b=\"x&amp;y\"\r\n"
                                       "  a=\"&quot;&lt;q&gt;&apos;&#10;\"\r\n"
                                       ">\r\n"
                                       "  <item/>\r\n"
                                       "  <text>\r\n"
                                       "    " +
                                       c.text +
                                       "\r\n"
                                       "  </text>\r\n"
                                       "\r\n"
                                       "  <flag\r\n"
                                       "    on=\"true\"\r\n"
                                       "  />\r\n"
                                       "</config>");
    }
}

TEST_F(DocumentTest, EmptyDocumentsAndSeveralTopLevelNodes)
{
    Document empty;
    // A new document is UTF-8, and with no roots the output is just the declaration and a blank
    // line.
    EXPECT_EQ(empty.encoding(), Document::utf8);
    EXPECT_EQ(to_bytes(empty), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n");
    empty.set_encoding(Document::windows1251);
    EXPECT_EQ(to_bytes(empty), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n");

    empty.roots() = {make("a"), make("b")};
    // Several top-level nodes are written one after another with no line break between them.
    EXPECT_EQ(to_bytes(empty), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<a/><b/>");
}

TEST_F(DocumentTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    Document document;
    document.roots().push_back(make("new"));
    // blocker is a plain file, so a path that treats it as a folder cannot be saved.
    const std::string blocker = file("plain.txt", "not a folder");
    EXPECT_FALSE(save(document, blocker + "/inside.xml"));

    const std::string path = file("kept.xml", "<old/>");
    // The temporary file cannot be made: a folder with something in it holds its name.
    std::filesystem::create_directories(path + ".tmp/kept");
    // save writes to path + ".tmp" first and replaces the file only once that succeeds, so this
    // failure leaves <old/> in place.
    EXPECT_FALSE(save(document, path));
    EXPECT_EQ(read_file(path), "<old/>");
}

// Values carry any character as a reference; names cannot, so windows-1251 refuses names outside
// the code page rather than write a file that does not read back.
TEST_F(DocumentTest, NamesOutsideTheCodePageAreNotWritten)
{
    const std::string path = file("names.xml", "<old/>");
    // The first name is one the code page cannot hold; the second one it can.
    for (const char* name : {"\xE3\x81\x82", "ok"}) {
        Document document;
        document.set_encoding(Document::windows1251);
        NodePtr root = make("\xD0\xBA\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD1\x8C");  // Cyrillic: held by the code page
        // The attribute value is outside the code page too, but values can be written as
        // references, so only the name decides whether the save goes through.
        add_child(*root, "child")->add_attribute(name, L"\u3042");
        document.roots().push_back(root);
        DefaultLogCapture log;
        const bool fits = std::string(name) == "ok";
        EXPECT_EQ(save(document, path), fits) << name;
        if (!fits) {
            EXPECT_EQ(read_file(path), "<old/>");
            // The refusal is logged with the path and the offending name, and saving the same tree
            // in UTF-8 then succeeds.
            EXPECT_NE(log.text().find("Cannot save " + path + ": the name \"" + name + "\""), std::string::npos)
                << log.text();
            document.set_encoding(Document::utf8);
            EXPECT_TRUE(save(document, path));
        }
        // Either way, the file read back has the child and its attribute value intact.
        Document read(path);
        const NodePtr child = find_child(read.roots(), "\xD0\xBA\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD1\x8C/child");
        ASSERT_TRUE(child) << name;
        ASSERT_NE(child->find_attribute(name), nullptr) << name;
        EXPECT_EQ(child->find_attribute(name)->value, L"\u3042") << name;
    }
}

TEST_F(DocumentTest, AttributesAreWrittenInTheOrderTheyWereAdded)
{
    // add_attribute keeps the first value for a name that is already present. set_attribute
    // replaces a value in place, while removing a name and adding it again puts it last: a=5 keeps
    // its place and b moves behind c.
    Node node("n");
    node.add_attribute("b", L"1");
    node.add_attribute("a", L"2");
    node.add_attribute("b", L"ignored");
    EXPECT_EQ(node.find_attribute("b")->value, L"1");
    EXPECT_EQ(node.attributes().begin()->first, "a");
    node.remove_attribute("b");
    node.add_attribute("c", L"3");
    node.add_attribute("b", L"4");
    node.set_attribute("a", L"5");
    // outline takes a list, so the node is copied into a new NodePtr.
    EXPECT_EQ(outline({NodePtr(new Node(node))}), "n(a=5,c=3,b=4)");
    EXPECT_EQ(node.find_attribute("zz"), nullptr);
}

TEST_F(DocumentTest, ValuesSurviveWriteAndRead)
{
    // Values with markup characters, entity-like text, line breaks, tabs and characters outside
    // the code page, one of them beyond the Basic Multilingual Plane, must come back unchanged in
    // both encodings.
    const std::wstring values[] = {
        L"a & b &amp; c",
        L"\"quoted\" and 'single'",
        L"<tag attr=\"v\"/> > <",
        L"line one\nline two\r\nthree\tcolumns",
        L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440 \u2116 \u20AC",
        L"outside the code page: \u3042 \U0001F338",
        L"&cr; &#10; &unknown;",
    };
    for (std::int32_t encoding : {Document::utf8, Document::windows1251}) {
        Document document;
        document.set_encoding(encoding);
        NodePtr root = make("root");
        document.roots().push_back(root);
        for (const std::wstring& value : values) {
            NodePtr entry = add_child(*root, "entry");
            entry->add_attribute("v", value);
            entry->value = value;
        }
        const std::string path = dir_.file("round.xml");
        // Each value is stored both as an attribute and as element text, so both ways of writing a
        // value are checked.
        ASSERT_TRUE(save(document, path));

        Document read(path);
        // The encoding is found again when the file is read.
        EXPECT_EQ(read.encoding(), encoding);
        ASSERT_EQ(read.roots().size(), 1u);
        const NodeList& entries = read.roots()[0]->children;
        ASSERT_EQ(entries.size(), std::size(values));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->find_attribute("v")->value, values[i]) << "encoding " << encoding << " value " << i;
            EXPECT_EQ(entries[i]->value, values[i]) << "encoding " << encoding << " value " << i;
        }
    }
}

TEST_F(DocumentTest, ReadingBuildsTheTreeAndNotesTheByteOrderMark)
{
    // The comment, the processing instruction and the text outside the root are dropped. The
    // root's value comes back as "after", not "before".
    const std::string body = "<?xml version=\"1.0\"?>\n<!-- note -->\n<root z=\"1\" a=\"2\">before<child k=\"v\"/>after"
                             "<?pi x?><empty></empty></root>outside";
    Document plain(file("plain.xml", body));
    // With no byte-order mark the file is taken as windows-1251, though its declaration names no
    // encoding; the mark alone makes it UTF-8.
    EXPECT_EQ(plain.encoding(), Document::windows1251);
    EXPECT_EQ(outline(plain.roots()), "root(z=1,a=2)[child(k=v) empty]");
    EXPECT_EQ(plain.roots()[0]->value, L"after");

    Document marked(file("marked.xml", "\xEF\xBB\xBF" + body));
    EXPECT_EQ(marked.encoding(), Document::utf8);

    Document missing;
    missing.roots().push_back(make("old"));
    // read_nodes on a missing file returns false and empties the roots it was given; an empty path
    // also returns false.
    EXPECT_FALSE(read_nodes(missing, dir_.file("absent.xml")));
    EXPECT_TRUE(missing.roots().empty());
    EXPECT_FALSE(read_nodes(missing, ""));
}

TEST_F(DocumentTest, MalformedFileKeepsTheNodesReadBeforeTheFault)
{
    DefaultLogCapture log;
    Document document;
    const std::string path = file("bad.xml", "<a><b x=\"1\"/>\n<c><d/></a><e/>");
    // A malformed file still counts as read. Nodes opened before the fault are kept, c included,
    // while e after it is lost, and the log gives the line and the mismatch.
    EXPECT_TRUE(read_nodes(document, path));
    EXPECT_EQ(outline(document.roots()), "a[b(x=1) c[d]]");
    EXPECT_NE(log.text().find(path + "(2): End 'a' Doesn't Match Start 'c'"), std::string::npos) << log.text();
}

TEST_F(DocumentTest, DeepNestingIsCut)
{
    DefaultLogCapture log;
    std::string deep;
    // 100000 elements that never close; only the first 256 levels reach the tree.
    for (int i = 0; i < 100000; ++i)
        deep += "<n>";
    Document document(file("deep.xml", deep));
    std::size_t depth = 0;
    // Follows the first child down from the first root, counting levels.
    for (NodePtr node = document.roots().empty() ? NodePtr() : document.roots()[0]; node;
         node = node->children.empty() ? NodePtr() : node->children[0])
        ++depth;
    EXPECT_EQ(depth, 256u);
    // The reader itself refuses the element past its nesting bound.
    EXPECT_NE(log.text().find("Nested Deeper Than 256"), std::string::npos) << log.text();
}

TEST_F(DocumentTest, FindChildTakesTheFirstNodeOfEachNameWithoutBacktracking)
{
    // The first mid has no leaf, and find_child does not go back to try the second mid, so
    // root/mid/leaf is not found.
    Document document(file("doc.xml", "<root><mid n=\"1\"/><mid n=\"2\"><leaf/></mid></root>"));
    EXPECT_FALSE(find_child(document.roots(), "root/mid/leaf"));
    EXPECT_EQ(find_child(document.roots(), "root\\mid")->find_attribute("n")->value, L"1");
    // A doubled or trailing slash, or an empty path, finds nothing; backslashes separate just like
    // slashes.
    EXPECT_FALSE(find_child(document.roots(), "root//mid"));
    EXPECT_FALSE(find_child(document.roots(), "root/mid/"));
    EXPECT_FALSE(find_child(document.roots(), ""));
    // The overload taking one node searches that node's children.
    EXPECT_EQ(find_child(*document.roots()[0], "mid"), document.roots()[0]->children[0]);
}

TEST_F(DocumentTest, CreatePathAndAttributes)
{
    Document document;
    // create_path reuses existing parents but always appends a new last node, here a second c
    // under the same a and b. Leading, doubled and trailing separators are skipped, but a path
    // made only of separators gives null.
    const NodePtr c1 = create_path(document.roots(), "a/b/c");
    const NodePtr c2 = create_path(document.roots(), "/a//b/c/");
    EXPECT_NE(c1, c2);
    EXPECT_EQ(outline(document.roots()), "a[b[c c]]");
    EXPECT_FALSE(create_path(document.roots(), "//"));

    // set_attribute leaves an existing attribute's first value, like add_attribute. For a missing
    // path it creates the nodes and returns the one holding the attribute.
    EXPECT_EQ(set_attribute(document.roots(), "a/b/c", "k", L"1"), c1);
    EXPECT_EQ(set_attribute(document.roots(), "a/b/c", "k", L"2"), c1);
    const NodePtr made = set_attribute(document.roots(), "a/x", "m", L"3");
    EXPECT_EQ(outline(document.roots()), "a[b[c(k=1) c] x(m=3)]");
    EXPECT_EQ(made->name, "x");

    std::wstring value;
    // get_attribute fills value and returns true only when both the node and the attribute exist.
    // remove_attribute on a missing path is accepted.
    EXPECT_TRUE(get_attribute(document, "a/b/c", "k", value));
    EXPECT_EQ(value, L"1");
    EXPECT_FALSE(get_attribute(document, "a/b/c", "z", value));
    EXPECT_FALSE(get_attribute(document, "a/q", "k", value));
    remove_attribute(document, "a/b/c", "k");
    remove_attribute(document, "a/q", "k");
    EXPECT_FALSE(get_attribute(document, "a/b/c", "k", value));
}

TEST_F(DocumentTest, OverlaysMergeByPathAndAddNewSubtrees)
{
    // Overlays are merged when the document is read. Nodes are matched by path, overlay attributes
    // replace values or are added at the end, unmatched children are appended, and a name ending
    // in a dot is appended each time instead of being merged.
    const std::string path = file("doc.xml", "<root><window w=\"1\" t=\"a\"/><list><item/></list></root>");
    add_overlay(path, file("o1.xml", "<root><window w=\"2\" h=\"3\"/><list><item k=\"x\"/><more/></list>"
                                     "<item.><x n=\"1\"/></item.><item.><x n=\"2\"/></item.></root>"));
    // Registering a missing file or an empty path leaves the result unchanged.
    add_overlay(path, dir_.file("absent.xml"));
    add_overlay(path, "");
    Document document(path);
    EXPECT_EQ(outline(document.roots()), "root[window(w=2,t=a,h=3) list[item(k=x) more] item.[x(n=1)] item.[x(n=2)]]");
}

TEST_F(DocumentTest, AMergedTopLevelNodeMovesToTheEnd)
{
    // A top-level node the overlay merges into moves to the end of the roots, ahead of the
    // overlay's new nodes.
    const std::string path = file("two.xml", "<a/><b/><c/>");
    add_overlay(path, file("top.xml", "<a v=\"1\"/><d/>"));
    Document document(path);
    EXPECT_EQ(outline(document.roots()), "b c a(v=1) d");
}

TEST_F(DocumentTest, AttributeValuesAsNumbers)
{
    // Numbers are read from the start, after leading spaces, and stop at the first character that
    // does not fit: "  -7.5xyz" gives -7 and -7.5, and "1e3" gives int 1 but float 1000. Ints out
    // of range clamp to the int32 maximum or minimum, text with no number gives 0, and only the
    // exact lowercase "true" is true.
    struct Case {
        const wchar_t* text;
        std::int32_t as_int;
        float as_float;
        bool as_bool;
    } cases[] = {
        {L"12", 12, 12.0f, false},
        {L"  -7.5xyz", -7, -7.5f, false},
        {L"+3", 3, 3.0f, false},
        {L"abc", 0, 0.0f, false},
        {L"", 0, 0.0f, false},
        {L"99999999999", 2147483647, 99999999999.0f, false},
        {L"-99999999999999999999", -2147483647 - 1, -1e20f, false},
        {L"1e3", 1, 1000.0f, false},
        {L"true", 0, 0.0f, true},
        {L"True", 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        const Attribute attribute{"a", c.text, 0};
        EXPECT_EQ(attribute_as_int(attribute), c.as_int) << Kit::WStringToString(c.text);
        EXPECT_FLOAT_EQ(attribute_as_float(attribute), c.as_float) << Kit::WStringToString(c.text);
        EXPECT_EQ(attribute_as_bool(attribute), c.as_bool) << Kit::WStringToString(c.text);
    }
}

}  // namespace
