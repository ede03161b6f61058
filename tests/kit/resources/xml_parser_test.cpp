/*
 * Tests the XML pull parser element by element: the type, section, value and attributes of what
 * NextElement delivers, the decoding of entities and character references, the reader chosen by
 * byte-order mark or declared encoding, error texts with their lines, and reading from an archive.
 * XmlTest writes each document to a temporary file and collects Seen snapshots until NextElement
 * answers false, keeping the parser so its error state can be checked afterwards. Transcript
 * renders everything a caller can observe of a parse as one string, so the same document written
 * as bytes, as UTF-8 and as UTF-16 can be compared whole between the fast ASCII paths and the
 * per-character reader.
 */
#include "kit/resources/xml_parser.h"

#include "kit/pak/pak_test_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

using Kit::XMLElement;

// One delivered element as plain values; the defaulted == (C++20) compares all four fields, and
// the empty default lets an expectation leave out the attributes.
struct Seen {
    int type;
    std::wstring section, value;
    std::map<std::wstring, std::wstring> attributes = {};
    bool operator==(const Seen&) const = default;
};

// Prints a Seen in gtest failure messages; wide text is narrowed one character at a time, so only
// ASCII prints faithfully.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    os << s.type << " [" << std::string(s.section.begin(), s.section.end()) << "] "
       << std::string(s.value.begin(), s.value.end());
    for (auto& [k, v] : s.attributes)
        os << " " << std::string(k.begin(), k.end()) << "=" << std::string(v.begin(), v.end());
    return os;
}

class XmlTest : public ::testing::Test {
protected:
    // Parses the bytes as a file; the elements seen until NextElement answered false.
    std::vector<Seen> Parse(const std::string& bytes)
    {
        std::string path = mDir.file("doc.xml");
        test_support::write_file(path, bytes);
        // A new parser on each call, so no state carries over from the previous document; it stays
        // in mParser so Error and HasFailed can be checked after return.
        mParser = std::make_unique<Kit::XMLParser>();
        EXPECT_TRUE(mParser->OpenFile(path));
        std::vector<Seen> seen;
        XMLElement e;
        while (mParser->NextElement(&e))
            seen.push_back({e.mType, e.mSection, e.mValue, e.mAttributes});
        return seen;
    }
    std::string Error() const
    {
        // Narrowed one wide character at a time; the expected error texts are ASCII.
        std::wstring w = mParser->GetErrorText();
        return std::string(w.begin(), w.end());
    }

    test_support::TempDir mDir;
    std::unique_ptr<Kit::XMLParser> mParser;
};

TEST_F(XmlTest, ElementAndSectionSequenceOfANestedDocument)
{
    std::vector<Seen> seen = Parse("<?xml version=\"1.0\"?>\n"
                                   "<root a=\"1\">\n"
                                   "  <child name = \"x y\" flag>text</child>\n"
                                   "  <empty/>\n"
                                   "  <!-- a comment -->\n"
                                   "  <b v=\"q\"/>\n"
                                   "  <d v=\"r/\"/>\n"
                                   "  <c w=z/>\n"
                                   "</root>\n");
    // Section is the path of open elements joined by "/": a start leaves its own name out, while
    // its text and end include it. A self-closing tag gives a start and an end, comments give
    // nothing, "flag" without a value maps to an empty string, and the unquoted z is read as a
    // value.
    std::vector<Seen> expected = {
        {XMLElement::TYPE_START, L"", L"root", {{L"a", L"1"}}},
        {XMLElement::TYPE_START, L"root", L"child", {{L"flag", L""}, {L"name", L"x y"}}},
        {XMLElement::TYPE_ELEMENT, L"root/child", L"text"},
        {XMLElement::TYPE_END, L"root/child", L"child"},
        {XMLElement::TYPE_START, L"root", L"empty"},
        {XMLElement::TYPE_END, L"root/empty", L"empty"},
        {XMLElement::TYPE_START, L"root", L"b", {{L"v", L"q"}}},
        {XMLElement::TYPE_END, L"root/b", L"b"},
        {XMLElement::TYPE_START, L"root", L"d", {{L"v", L"r/"}}},
        {XMLElement::TYPE_END, L"root/d", L"d"},
        {XMLElement::TYPE_START, L"root", L"c", {{L"w", L"z"}}},
        {XMLElement::TYPE_END, L"root/c", L"c"},
        {XMLElement::TYPE_END, L"root", L"root"},
    };
    ASSERT_GE(seen.size(), 1u);
    // The declaration arrives first as an instruction, then is dropped before the rest is
    // compared.
    EXPECT_EQ(seen[0].type, XMLElement::TYPE_INSTRUCTION);
    EXPECT_EQ(seen[0].value, L"xml");
    seen.erase(seen.begin());
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(mParser->HasFailed());
    EXPECT_EQ(mParser->GetCurrentLineNum(), 10);
}

TEST_F(XmlTest, InstructionKeepsItsRestAndSelfClosingFormsAgree)
{
    Kit::XMLParser p;
    test_support::write_file(mDir.file("i.xml"), "<?target  a=\"1\" ?><x /><y/><z k=\"v\" />");
    ASSERT_TRUE(p.OpenFile(mDir.file("i.xml")));
    XMLElement e;
    ASSERT_TRUE(p.NextElement(&e));
    EXPECT_EQ(e.mType, XMLElement::TYPE_INSTRUCTION);
    EXPECT_EQ(e.mValue, L"target");
    // The instruction's text after its target is kept raw, with its leading and trailing blanks.
    EXPECT_EQ(e.mInstruction, L"  a=\"1\" ");
    for (const wchar_t* name : {L"x", L"y", L"z"}) {
        ASSERT_TRUE(p.NextElement(&e));
        EXPECT_EQ(e.mType, XMLElement::TYPE_START);
        EXPECT_EQ(e.mValue, name);
        ASSERT_TRUE(p.NextElement(&e));
        EXPECT_EQ(e.mType, XMLElement::TYPE_END);
        EXPECT_EQ(e.mValue, name);
    }
    // After z's end element the section still names z.
    EXPECT_EQ(e.mSection, L"z");
    EXPECT_FALSE(p.NextElement(&e));
    EXPECT_FALSE(p.HasFailed());
}

TEST_F(XmlTest, EntitiesWhitespaceAndQuotes)
{
    std::vector<Seen> seen = Parse(
        "<a t=\"&lt;&amp;&gt;&quot;&apos;\" s='x'>  one \n\t two &lt;&amp;&#65;&nbsp;&cr;&unknown; x&y  </a>"
        "<b q=\"in  side\" c=\"\x01\">say \"  two  spaces \" <done/></b>");
    // Eight elements: a's start, text and end, then b's start, text, done's start and end, and b's
    // end.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].attributes.at(L"t"), L"<&>\"'");
    // Single quotes do not delimit a value here: s keeps them as part of it.
    EXPECT_EQ(seen[0].attributes.at(L"s"), L"'x'");
    // Runs of blanks fold to one and the ends are trimmed; &#65; gives A, &nbsp; a space and &cr;
    // a newline, &unknown; leaves a lone "&", and the bare & in x&y stays.
    EXPECT_EQ(seen[1].value, L"one two <&A \n& x&y");
    EXPECT_EQ(seen[3].attributes.at(L"q"), L"in  side");
    // A control character inside a quoted value is kept, while the same byte in text fails with
    // "Illegal Character" in ErrorTextsAndLines.
    EXPECT_EQ(seen[3].attributes.at(L"c"), L"\x01");
    // Quotes in text are kept and keep the white space between them.
    EXPECT_EQ(seen[4].value, L"say \"  two  spaces \"");
    EXPECT_FALSE(mParser->HasFailed());
}

TEST_F(XmlTest, QuotedValueEndingInSlashIsDataAndKeepsTheElementOpen)
{
    using E = XMLElement;
    using Attributes = std::map<std::wstring, std::wstring>;
    struct Case {
        const char* document;
        std::vector<Seen> expected;
    };
    // A "/" inside quotes is data even right before ">", while an unquoted value such as x/ ends
    // the tag and loses its slash.
    const Case cases[] = {
        {"<p path=\"/org/app/\">t</p>",
         {{E::TYPE_START, L"", L"p", {{L"path", L"/org/app/"}}},
          {E::TYPE_ELEMENT, L"p", L"t"},
          {E::TYPE_END, L"p", L"p"}}},
        {"<p a=\"1\" b=\"/\"></p>",
         {{E::TYPE_START, L"", L"p", Attributes{{L"a", L"1"}, {L"b", L"/"}}}, {E::TYPE_END, L"p", L"p"}}},
        {"<p path=\"/org/app/\"/>", {{E::TYPE_START, L"", L"p", {{L"path", L"/org/app/"}}}, {E::TYPE_END, L"p", L"p"}}},
        {"<p path=\"/org/\" />", {{E::TYPE_START, L"", L"p", {{L"path", L"/org/"}}}, {E::TYPE_END, L"p", L"p"}}},
        {"<p v=\"x\"/>", {{E::TYPE_START, L"", L"p", {{L"v", L"x"}}}, {E::TYPE_END, L"p", L"p"}}},
        {"<p v=x/>", {{E::TYPE_START, L"", L"p", {{L"v", L"x"}}}, {E::TYPE_END, L"p", L"p"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.document), c.expected) << c.document;
        EXPECT_FALSE(mParser->HasFailed()) << c.document << ": " << Error();
    }
}

TEST_F(XmlTest, CommentsNeedNoBlankAfterTheirOpening)
{
    using E = XMLElement;
    // A comment may hold a tag and a newline, and the empty comment "<!---->" is accepted.
    const std::vector<Seen> seen = Parse("<r><!--x--><!----><!--<a b=\"c\">--><a/><!--\n-->\n<!--y -->t</r>");
    const std::vector<Seen> expected = {
        {E::TYPE_START, L"", L"r"},    {E::TYPE_START, L"r", L"a"}, {E::TYPE_END, L"r/a", L"a"},
        {E::TYPE_ELEMENT, L"r", L"t"}, {E::TYPE_END, L"r", L"r"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(mParser->HasFailed()) << Error();
    EXPECT_EQ(mParser->GetCurrentLineNum(), 3);
}

TEST_F(XmlTest, AttributesRunOnWithoutSpaceAndRepeatKeepsLast)
{
    std::vector<Seen> seen = Parse("<a x=\"1\"y=\"2\" k=1 k=2 last />");
    ASSERT_EQ(seen.size(), 2u);
    // x="1"y="2" with no blank between reads as one attribute x with the value 1y2, the quotes
    // dropped and the following name joined in; k keeps its last value and the bare "last" maps to
    // an empty string.
    EXPECT_EQ(seen[0].attributes, (std::map<std::wstring, std::wstring>{{L"x", L"1y2"}, {L"k", L"2"}, {L"last", L""}}));
}

TEST_F(XmlTest, AttributeListKeepsDocumentOrder)
{
    // A repeated name keeps its first place and takes the last value, as in the map.
    // "m=x/>" ends the tag: the value loses its "/" in both forms.
    Parse("<a z=\"1\" b=\"2\" z=\"3\" m=x/>");
    using List = std::vector<std::pair<std::wstring, std::wstring>>;
    // Parse keeps only the map, so the same file is read again by a fresh parser to inspect
    // mAttributeList.
    Kit::XMLParser p;
    ASSERT_TRUE(p.OpenFile(mDir.file("doc.xml")));
    XMLElement e;
    ASSERT_TRUE(p.NextElement(&e));
    EXPECT_EQ(e.mAttributeList, (List{{L"z", L"3"}, {L"b", L"2"}, {L"m", L"x"}}));
    EXPECT_EQ(e.mAttributes.at(L"m"), L"x");
    ASSERT_TRUE(p.NextElement(&e));
    EXPECT_EQ(e.mType, XMLElement::TYPE_END);
    // An end element carries no attributes.
    EXPECT_TRUE(e.mAttributeList.empty());
}

TEST_F(XmlTest, NumericCharacterReferences)
{
    struct Case {
        const wchar_t* text;
        std::wstring decoded;
    } cases[] = {
        {L"&#10;", L"\n"},
        {L"a&#65;b", L"aAb"},
        {L"&#x44F;&#X44f;", L"\u044F\u044F"},
        {L"&#x1F338;", L"\U0001F338"},
        {L"a&#0;b", std::wstring(L"a\0b", 3)},  // the writers' form of a NUL in a value
        {L"&#xD800;", L"&"},                    // a surrogate
        {L"&#x110000;", L"&"},                  // past Unicode
        {L"&#;&#x;", L"&&"},
        {L"&#12a;", L"&"},
        {L"&#99999999999999999999;", L"&"},
    };
    // XMLDecodeString is called directly, without a parser; each rejected reference leaves a
    // single "&", and the rest up to ";" is dropped.
    for (const Case& c : cases)
        EXPECT_EQ(Kit::XMLDecodeString(c.text), c.decoded) << std::string(c.text, c.text + wcslen(c.text));
}

TEST_F(XmlTest, DeclaredWindows1251IsReadThroughItsTable)
{
    // "\xCF\xF0\xE8\xE2\xE5\xF2" is "Привет"; 0xB9 is the numero sign.
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<a t=\"\xCF\xF0\xE8\xE2\xE5\xF2\">\xB9 1</a>";
    std::vector<Seen> seen = Parse(doc);
    // A declared windows-1251 encoding switches to the table reader; the name matches in any
    // letter case, "Windows-1251" here and "windows-1251" in the third document.
    EXPECT_EQ(mParser->GetReader(), Kit::XMLParser::Reader::Windows1251);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].attributes.at(L"t"), L"\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(seen[2].value, L"\u2116 1");

    // Another declared encoding, or none, keeps the byte reader.
    seen = Parse("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xCF</a>");
    // A declared iso-8859-1 stays on the byte reader, where each byte becomes the code point of
    // the same value: 0xCF gives U+00CF.
    EXPECT_EQ(mParser->GetReader(), Kit::XMLParser::Reader::Bytes);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].value, L"\u00CF");
    // A byte-order mark wins over the declaration.
    seen = Parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xD0\x96</a>");
    EXPECT_EQ(mParser->GetReader(), Kit::XMLParser::Reader::Utf8);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].value, L"\u0416");
}

TEST_F(XmlTest, ErrorTextsAndLines)
{
    struct Case {
        std::string doc, error;
        int line;
    } cases[] = {
        {"</a>", "Unexpected End", 1},
        {"<a>\n</b>", "End 'b' Doesn't Match Start 'a'", 2},
        {"<a>\n\ntext", "Unexpected End of File", 3},
        {"<a", "Unexpected End of File", 1},
        {"<a <b>", "Unexpected '<'", 1},
        {"text>", "Unexpected '>'", 1},
        {"<a>\n\x01</a>", "Illegal Character", 2},
        {"<!--open", "Unexpected End of File", 1},
        {"\xEF\xBB\xBF<a>\xC0\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xE0\x80\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xED\xA0\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xEF\xBF\xBE</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>x\xE2\x82", "Unexpected End of File", 1},
    };
    // Each case runs through Parse, so mParser holds its failure afterwards; the expected line is
    // the one on which the parser stopped.
    for (const Case& c : cases) {
        Parse(c.doc);
        EXPECT_TRUE(mParser->HasFailed()) << c.doc;
        EXPECT_EQ(Error(), c.error) << c.doc;
        EXPECT_EQ(mParser->GetCurrentLineNum(), c.line) << c.doc;
    }

    Kit::XMLParser p;
    // A file that cannot be opened fails in OpenFile itself, with the line still 0 because no line
    // has been read.
    EXPECT_FALSE(p.OpenFile(mDir.file("missing.xml")));
    EXPECT_TRUE(p.HasFailed());
    std::wstring text = p.GetErrorText();
    EXPECT_EQ(std::string(text.begin(), text.end()), "Unable to open file " + mDir.file("missing.xml"));
    EXPECT_EQ(p.GetCurrentLineNum(), 0);
}

TEST_F(XmlTest, EmptyAndTrailingWhitespaceDocumentsEndCleanly)
{
    // An empty document, blanks only, and blank lines after the root all end without failure.
    for (const char* doc : {"", " \n\t", "<a/>\n\n"}) {
        Parse(doc);
        EXPECT_FALSE(mParser->HasFailed()) << doc;
    }
}

// Builds UTF-16 with a byte-order mark in the chosen order, so the parser picks its reader from
// the mark.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto put = [&](unsigned u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (wchar_t c : text) {
        auto cp = static_cast<unsigned>(c);
        // Above U+FFFF a character is split into a surrogate pair: for U+1F338, cp - 0x10000 =
        // 0xF338, giving 0xD800 + 0x3C = 0xD83C and 0xDC00 + 0x338 = 0xDF38.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

TEST_F(XmlTest, ByteOrderMarksChooseTheReader)
{
    const std::wstring doc = L"<flower name=\"caf\u00E9 \u0416 \U0001F338\">\u00E9</flower>";
    const std::vector<Seen> expected = {
        {XMLElement::TYPE_START, L"", L"flower", {{L"name", L"caf\u00E9 \u0416 \U0001F338"}}},
        {XMLElement::TYPE_ELEMENT, L"flower", L"\u00E9"},
        {XMLElement::TYPE_END, L"flower", L"flower"},
    };
    // Both byte orders and the UTF-8 form must give the same three elements.
    EXPECT_EQ(Parse(Utf16(doc, false)), expected);
    EXPECT_EQ(Parse(Utf16(doc, true)), expected);
    const std::string utf8 = "<flower name=\"caf\xC3\xA9 \xD0\x96 \xF0\x9F\x8C\xB8\">\xC3\xA9</flower>";
    EXPECT_EQ(Parse("\xEF\xBB\xBF" + utf8), expected);
    EXPECT_FALSE(mParser->HasFailed());

    // Without a mark every byte is one character.
    std::vector<Seen> bytes = Parse("<a>\xC3\xA9</a>");
    ASSERT_EQ(bytes.size(), 3u);
    // Without a mark the two bytes become two characters, U+00C3 and U+00A9.
    EXPECT_EQ(bytes[1].value, L"\u00C3\u00A9");

    // A lone lead surrogate at the end ends the input.
    std::string lone = Utf16(L"<a/>", false) + std::string("\x00\xD8", 2);
    // Only a lead unit follows <a/>, so the input ends there after a's start and end, without
    // failure.
    EXPECT_EQ(Parse(lone).size(), 2u);
    EXPECT_FALSE(mParser->HasFailed());
}

// Encodes code points as UTF-8. U+00E9 is below 0x800, so it takes two bytes: 0xC0 | (0xE9 >> 6) =
// 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        const auto cp = static_cast<unsigned>(c);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            out += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                    static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        }
    }
    return out;
}

// Characters beyond ASCII in later tags, at every place of a 16-byte block, are decoded as in the
// first tag: the quick readers of plain ASCII hand them over to the decoder.
TEST_F(XmlTest, NonAsciiAnywhereInLaterTagsIsDecoded)
{
    std::wstring doc = L"<r>";
    // k runs from 0 to 19, shifting the non-ASCII characters one place further each time, across
    // every offset in a 16-byte block and past it.
    for (int k = 0; k < 20; ++k)
        doc += L"<f n=\"" + std::wstring(k, L'x') + L"\u00E9\u0416\" m=\"" + std::wstring(k, L'y') + L"\U0001F338\">" +
               std::wstring(k, L'z') + L"\u00E9 w</f>";
    doc += L"</r>";
    const std::vector<Seen> expected = Parse(Utf16(doc, false));
    // 62 elements: the root's start and end plus three (start, text, end) for each of the 20 f
    // tags.
    ASSERT_EQ(expected.size(), 62u);
    EXPECT_EQ(expected[1].attributes.at(L"n"), L"\u00E9\u0416");
    // The UTF-16 parse is the reference for the UTF-8 form of the same text.
    EXPECT_EQ(Parse("\xEF\xBB\xBF" + Utf8(doc)), expected);
    EXPECT_FALSE(mParser->HasFailed());
}

TEST_F(XmlTest, ReadsDocumentsOutOfAnArchive)
{
    paklib::PakInterface pak;
    paklib::PakInterfaceBase* old = paklib::get_pak_interface();
    // The archive interface is published globally so that OpenFile finds it; the previous one is
    // put back at the end of the test.
    paklib::publish_pak_interface(&pak);
    test_support::write_file(mDir.file("x.pak"), pak_test::archive({{"xml\\doc.xml", "<a>\r\n<b k=\"v\"/></a>"}}));
    ASSERT_TRUE(pak.AddPakFile(mDir.file("x.pak")));

    Kit::XMLParser p;
    // The archive stores "xml\doc.xml", and this name with other letter case and a forward slash
    // still opens it.
    ASSERT_TRUE(p.OpenFile("XML/Doc.xml"));
    XMLElement e;
    int n = 0;
    while (p.NextElement(&e))
        ++n;
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(p.HasFailed());
    EXPECT_EQ(p.GetCurrentLineNum(), 2);
    paklib::publish_pak_interface(old);
}

}  // namespace

namespace {

// Everything a caller can see of a parse: each element whole, then the error text and line.
std::wstring Transcript(const std::string& path)
{
    Kit::XMLParser parser;
    std::wstring out;
    if (!parser.OpenFile(path))
        return L"cannot open";
    XMLElement e;
    // The guard caps a run at 1000 elements.
    for (int guard = 0; guard < 1000 && parser.NextElement(&e); ++guard) {
        // Records type, section, value, instruction, the attribute list in order, the map's size
        // and the line after each element, so any difference between readers shows up in the
        // string.
        out += std::to_wstring(e.mType) + L"|" + e.mSection + L"|" + e.mValue + L"|" + e.mInstruction + L"|";
        for (auto& [k, v] : e.mAttributeList)
            out += k + L"=" + v + L";";
        out += L"|" + std::to_wstring(e.mAttributes.size()) + L"@" + std::to_wstring(parser.GetCurrentLineNum()) +
               L"\n";
    }
    // The closing line adds the failure flag, error text and line, so failures are compared too.
    out += L"failed " + std::to_wstring(parser.HasFailed()) + L": " + parser.GetErrorText() + L" line " +
           std::to_wstring(parser.GetCurrentLineNum());
    return out;
}

// Widens each byte to a little-endian UTF-16 unit after an FF FE mark, so a byte keeps its value
// as a code point, as the byte reader reads it.
std::string Utf16(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out += {c, '\0'};
    return out;
}

}  // namespace

// Plain ASCII in byte and UTF-8 documents is read in runs straight from the buffer; UTF-16 takes
// every character through the reader. Both must see the same document.
TEST_F(XmlTest, RunsOfPlainTextReadAsCharacterByCharacter)
{
    // Each document is read three ways with the UTF-16 transcript as reference; several end part
    // way or mismatch on purpose so that error texts and lines are compared as well.
    const std::string documents[] = {
        "<?xml version=\"1.0\"?>\n<a x=\"1\"  y = '2' z=\"multi\nline  value\">\n  text  with   blanks \n</a>",
        "<a>He said \"x < y\" and > left</a>",
        "<a b=\"c/\"/><d e=f/><g h=\"i\"/ ><j/><k></k>",
        "<!-- c --><!--x--><a b=\"&amp;&lt;\" &amp;c=\"d\" e=\"1\" e=\"2\">&#65;&nbsp;&cr;&bogus;</a>",
        "<a b=c d==e \"q r\"=s t>v</a>",
        "<a\n\n b=\"1\">\n<b>\n</a>",
        "<a><b></a></b>",
        "<a b=\"x\"<c>",
        "<a>\x01</a>",
        "  \n\n <root>\n\t<item id=\"7\" name=\"n\"\n/>\n</root>\n\n",
        "<a>tail",
        // Elements taking their attribute storage from earlier ones with the same names, in
        // either order, with references, and tags closing right after a quote or after a blank.
        "<w id=\"1\" x=\"2\"/><w x=\"3\" id=\"4\"/>\n<w id=\"5\" x=\"6\"><v id=\"7\"/></w>"
        "<w id=\"&amp;8\" x=\"9&lt;\"/><w id=\"\" x=\"\" /><w x=\"a/\"/><w x=\"&amp;lt;\"/><w x=\"&amp;lt;\" />",
        // Storage is taken back only by names alike to the last character: names that differ
        // in one place, first, within and after each group of four, or in length.
        "<w image=\"1\" colour=\"2\"/><w image=\"3\" colour=\"4\"/><w imagf=\"5\" colour=\"6\"/>"
        "<w image=\"7\" colous=\"8\"/><w jmage=\"9\" colour=\"a\"/><w image=\"b\" coLour=\"c\"/>"
        "<w image=\"d\" colourx=\"e\"/><w imag=\"f\" colour=\"g\"/><v abcdefgh=\"1\" abcdefghi=\"2\"/>"
        "<v abcdefgX=\"3\" abcdefghi=\"4\"/><v abcdefgh=\"5\" abcdefghX=\"6\"/><v abcdXfgh=\"7\" abcdefghi=\"8\"/>"
        "<v abcdefgh=\"9\" abcdefghi=\"a\"/>",
        "<a b=\"1\"\n  c=\"2\n3\"\n>t1\n  t2 &amp;  t3\n<e/></a >\n<f></g>",
        "<a:b c.d=\"1\" e-f=\"2\" g_h=\"3\">x\ty</a:b><i j=\"1\"k=\"2\"/><l m=\"1\" m=\"2\"/>",
        // The plain readers scan 16 bytes at a time: names, values, blanks and words that end
        // before, at and after a block's end, with stops at every place in a block.
        "<abcdefghijklmno p=\"0123456789abcde\"/><abcdefghijklmnop q=\"0123456789abcdef\" "
        "r=\"0123456789abcdefg\"/><abcdefghijklmnopqabcdefghijklmnopq s=\"0123456789abcdefghij&amp;klmnopqrstu\"/>",
        "<a b=\"0123456789abcd&amp;\" c=\"0123456789abcde&lt;\" d=\"0123456789abcdef&gt;x\" "
        "e=\"line\nfeed at 10\n and at 16\nand 32 in a long value of its own\"/>",
        "<a>\n                   \n\n         \t        x\n                 y\n</a>",
        "<a>x\n          \n   y\n  \n         \n\n\nz</a>\n   \n           \n<b\n            \n  c=\"1\"\n\n\n"
        "\n\n\n\n\n\n\n\n\n\n\n d=\"2\"/>",
        "<a>0123456789abcdef0123456789abcde&amp;0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef</a>",
        "<a>abcdefghij&amp; x</a><b>0123456789abcdefghijklmnopqrstu&lt; y</b>",
        // Text whose words stop the plain reading part way: a reference running over blanks, a
        // quote, a ">" or a control after some words, blanks up to the end of the file.
        "<a>x &b\n c; &amp d &lt;</a><b>  w1  \"q  r\"  w2 </b><c> w \x7f x</c>",
        "<a>w1  w2\t>w3</a>",
        "<a>w1 \x02 w2</a>",
        "<a>w1  w2   \n ",
        "<a b=\"c:\\A-Z[`{@/\"/><A0_.-:z9 b-._:=\"1\"></A0_.-:z9>",
        std::string("<a b=\"zero \0 inside\" c=\"1\"/>", 28),
        std::string("<a>x\0y</a>", 10),
        "<abcdefghijklmnopqrstuvwxyz",
        "<a b=\"0123456789abcdefghij",
        "<a b=\"1\"",
        "<a>0123456789abcdefghijklmnop",
    };
    int n = 0;
    for (const std::string& doc : documents) {
        // SCOPED_TRACE attaches the document to any failure reported inside this iteration.
        SCOPED_TRACE(doc);
        const std::string name = "doc" + std::to_string(n++);
        const std::string bytes = mDir.file(name + "-bytes.xml"), utf8 = mDir.file(name + "-utf8.xml"),
                          utf16 = mDir.file(name + "-utf16.xml");
        test_support::write_file(bytes, doc);
        test_support::write_file(utf8, "\xEF\xBB\xBF" + doc);
        test_support::write_file(utf16, Utf16(doc));
        const std::wstring expected = Transcript(utf16);
        EXPECT_EQ(Transcript(bytes), expected);
        EXPECT_EQ(Transcript(utf8), expected);
    }
}

TEST_F(XmlTest, AttributeStorageLeftFromOneElementServesTheNext)
{
    // Elements with more, fewer and repeated attributes in turn, read into one element object.
    std::vector<Seen> seen = Parse("<a p=\"1\" q=\"2\" r=\"3\"/><b q=\"4\"/><c r=\"5\" r=\"6\" s=\"7\" t=\"8\"/><d/>");
    // Starts are type 1 and ends type 2 in this comparison; b must not inherit p or r from a, and
    // c keeps r's last value.
    std::vector<Seen> expected = {
        {1, L"", L"a", {{L"p", L"1"}, {L"q", L"2"}, {L"r", L"3"}}},
        {2, L"a", L"a"},
        {1, L"", L"b", {{L"q", L"4"}}},
        {2, L"b", L"b"},
        {1, L"", L"c", {{L"r", L"6"}, {L"s", L"7"}, {L"t", L"8"}}},
        {2, L"c", L"c"},
        {1, L"", L"d"},
        {2, L"d", L"d"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(XmlTest, ManyAttributesReadAlike)
{
    std::string tag = "<a";
    for (int i = 0; i < 40; ++i)
        tag += " n" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    // Forty attributes, in a self-closing tag and again in an open tag with text, compared between
    // the byte and UTF-16 readers.
    const std::string doc = tag + "/>" + tag + ">t</a>";
    test_support::write_file(mDir.file("many.xml"), doc);
    test_support::write_file(mDir.file("many-utf16.xml"), Utf16(doc));
    EXPECT_EQ(Transcript(mDir.file("many.xml")), Transcript(mDir.file("many-utf16.xml")));
}

TEST_F(XmlTest, AttributesACallerChangedDoNotReachTheNextElement)
{
    test_support::write_file(mDir.file("doc.xml"), "<a p=\"1\" q=\"2\"/><a p=\"3\" q=\"4\"/>");
    Kit::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(mDir.file("doc.xml")));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    // The caller edits the first element's map and clears its list; the parser must rebuild both
    // for the next element instead of reusing the edited storage.
    e.mAttributes.erase(L"q");
    e.mAttributes[L"z"] = L"9";
    e.mAttributeList.clear();
    // This call delivers the first element's end, the next one the second element's start.
    ASSERT_TRUE(parser.NextElement(&e));
    ASSERT_TRUE(parser.NextElement(&e));
    const std::map<std::wstring, std::wstring> attributes = {{L"p", L"3"}, {L"q", L"4"}};
    const std::vector<std::pair<std::wstring, std::wstring>> list = {{L"p", L"3"}, {L"q", L"4"}};
    EXPECT_EQ(e.mAttributes, attributes);
    EXPECT_EQ(e.mAttributeList, list);
}

TEST_F(XmlTest, CopiedAndMovedElementsKeepTheirOwnAttributes)
{
    test_support::write_file(mDir.file("doc.xml"), "<a p=\"1\" q=\"2\"/><b r=\"3\"/>");
    Kit::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(mDir.file("doc.xml")));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    const XMLElement copied(e);  // its map not built yet
    (void)e.mAttributes.size();
    XMLElement built(e);  // its map built, then changed by the caller
    built.mAttributes[L"z"] = L"9";
    XMLElement moved(std::move(built));
    XMLElement assigned;
    // Assigned from the copy made before the map was built.
    assigned = copied;
    // The parser reuses e's storage for the next elements.
    ASSERT_TRUE(parser.NextElement(&e));
    ASSERT_TRUE(parser.NextElement(&e));
    ASSERT_EQ(e.mAttributes.size(), 1u);
    const std::map<std::wstring, std::wstring> first = {{L"p", L"1"}, {L"q", L"2"}};
    EXPECT_EQ(copied.mAttributes, first);
    EXPECT_EQ(assigned.mAttributes, first);
    // The move keeps the z the caller added, along with p and q.
    EXPECT_EQ(moved.mAttributes, (std::map<std::wstring, std::wstring>{{L"p", L"1"}, {L"q", L"2"}, {L"z", L"9"}}));
    // The map edit made before the move leaves the attribute list as it was, matching the copy's.
    EXPECT_EQ(moved.mAttributeList, copied.mAttributeList);
}

TEST(XmlDecode, ReferencesAmidPlainText)
{
    // XMLDecodeString on its own: only a reference closed by ";" is replaced, and plain text
    // around it passes through unchanged.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"plain text", L"plain text"},
        {L"a&b", L"a&b"},      // no ";" after it: a lone "&"
        {L"a&b&c;d", L"a&d"},  // the name runs to the first ";"
        {L"&amp", L"&amp"},
        {L"x&lt;y&z", L"x<y&z"},
        {L"&#65;&#x42;&bogus;&;", L"AB&&"},
        {L"&quot;&apos;&gt;&nbsp;&cr;", L"\"'> \n"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(Kit::XMLDecodeString(text), decoded) << std::string(text.begin(), text.end());
}
