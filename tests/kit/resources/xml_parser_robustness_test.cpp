// Damaged XML documents in each encoding: every truncation and seeded byte flips end the parse
// with false, and a failure always carries one of the parser's messages.
#include "kit/resources/xml_parser.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace {

void ParseToEnd(const std::string& path)
{
    static const std::set<std::wstring> messages = {L"Illegal Character", L"Unexpected '<'", L"Unexpected '>'",
                                                    L"Unexpected End", L"Unexpected End of File"};
    Kit::XMLParser p;
    ASSERT_TRUE(p.OpenFile(path));
    Kit::XMLElement e;
    int guard = 0;
    while (p.NextElement(&e))
        ASSERT_LT(++guard, 100000);
    if (p.HasFailed()) {
        std::wstring text = p.GetErrorText();
        EXPECT_TRUE(messages.count(text) || text.rfind(L"End '", 0) == 0);
        EXPECT_GE(p.GetCurrentLineNum(), 1);
    }
}

TEST(XmlRobustness, TruncationsAndByteFlipsInEveryEncoding)
{
    test_support::TempDir dir;
    const std::string body = "<?xml version=\"1.0\"?>\n<a k=\"v &amp; w\"><b/>\n<c x=1 y>text &lt; \xC3\xA9</c>"
                             "<!-- note --></a>\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : body) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string cp1251 =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t=\"\xCF\xF0&#1046;\">\xB9&#x44F;</a>";
    const std::string docs[] = {body, "\xEF\xBB\xBF" + body, utf16, cp1251};
    const std::string path = dir.file("d.xml");
    std::mt19937 rng(4242);
    for (const std::string& doc : docs) {
        for (size_t len = 0; len <= doc.size(); ++len) {
            test_support::write_file(path, doc.substr(0, len));
            ParseToEnd(path);
        }
        for (int round = 0; round < 150; ++round) {
            std::string bad = doc;
            for (int i = 0; i < 3; ++i)
                bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
            test_support::write_file(path, bad);
            ParseToEnd(path);
        }
    }
}

}  // namespace

// Each element carries its whole section, so nesting without bound would cost the square of the
// document: reading fails as soon as an element would open past 256 levels or 4096 characters of
// section, in the plain reading (bare tags) and in the general one (a single-quoted attribute).
TEST(XmlRobustness, NestingPastTheBoundsFailsAtOnce)
{
    const auto nested = [](int depth, const std::string& name, const std::string& attributes) {
        std::string doc;
        for (int i = 0; i < depth; ++i)
            doc += "<" + name + attributes + ">";
        for (int i = 0; i < depth; ++i)
            doc += "</" + name + ">";
        return doc;
    };
    struct Case {
        std::string doc;
        int starts;  // start tags delivered before the end or the failure
        bool fails;
    };
    const std::string long_name(2000, 'n');
    const Case cases[] = {
        {nested(256, "a", ""), 256, false},
        {nested(256, "a", " k='v'"), 256, false},
        {nested(257, "a", ""), 256, true},
        {nested(257, "a", " k='v'"), 256, true},
        {nested(100000, "a", ""), 256, true},
        // Two 2000-character names fit in 4096 characters of section, a third does not.
        {nested(2, long_name, ""), 2, false},
        {nested(3, long_name, ""), 2, true},
        {nested(3, long_name, " k='v'"), 2, true},
    };
    test_support::TempDir dir;
    const std::string path = dir.file("deep.xml");
    for (const Case& c : cases) {
        test_support::write_file(path, c.doc);
        Kit::XMLParser p;
        ASSERT_TRUE(p.OpenFile(path));
        Kit::XMLElement e;
        int starts = 0, ends = 0;
        while (p.NextElement(&e)) {
            starts += e.mType == Kit::XMLElement::TYPE_START;
            ends += e.mType == Kit::XMLElement::TYPE_END;
        }
        EXPECT_EQ(starts, c.starts) << c.doc.substr(0, 40);
        EXPECT_EQ(p.HasFailed(), c.fails) << c.doc.substr(0, 40);
        if (c.fails)
            EXPECT_EQ(p.GetErrorText(), L"Elements Nested Deeper Than 256 Levels Or 4096 Characters");
        else
            EXPECT_EQ(ends, c.starts);
    }
}

// A document far beyond what a game's document can be is not read, whatever its size says to the
// 32-bit calls (sizes past 2 GB, past 4 GB): it opens, and its first element fails with the reason.
// The files are sparse: they cost no disk, and the bytes the parser read show it left them alone.
TEST(XmlRobustness, DocumentsBeyondTheBoundAreRefusedUnread)
{
    constexpr std::uint64_t bound = Kit::XMLParser::kMaxDocumentBytes;
    test_support::TempDir dir;
    const std::string path = dir.file("huge.xml");
    for (const std::uint64_t size : {bound + 1, std::uint64_t(100) << 20, (std::uint64_t(1) << 31) + 5,
                                     std::uint64_t(3) << 30, (std::uint64_t(1) << 32) + 100, std::uint64_t(5) << 30}) {
        SCOPED_TRACE(size);
        test_support::write_sparse_file(path, size, "<root><app dt=\"0.05\"/>");
        const std::int64_t before = test_support::bytes_read_by_process();
        Kit::XMLParser p;
        ASSERT_TRUE(p.OpenFile(path));
        Kit::XMLElement e;
        ASSERT_FALSE(p.NextElement(&e));
        ASSERT_TRUE(p.HasFailed());
        EXPECT_EQ(p.GetErrorText(), L"The document holds " + std::to_wstring(size) + L" bytes, more than the " +
                                        std::to_wstring(bound) + L" bytes a document may hold");
        EXPECT_EQ(p.GetCurrentLineNum(), 1);
        EXPECT_FALSE(p.NextElement(&e));
        if (before >= 0) {
            ASSERT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
        }
    }
}

// A document at the bound is read (this one, of nothing after its first tag, fails where the
// nothing begins); so is a stream that tells no length, up to the bound: one without an end is
// refused once it passes it, having cost no more than the bound.
TEST(XmlRobustness, AtTheBoundADocumentIsReadAndAnEndlessStreamStops)
{
    constexpr std::int64_t bound = Kit::XMLParser::kMaxDocumentBytes;
    test_support::TempDir dir;
    const std::string path = dir.file("large.xml");
    test_support::write_sparse_file(path, bound, "<root>");
    {
        Kit::XMLParser p;
        ASSERT_TRUE(p.OpenFile(path));
        Kit::XMLElement e;
        ASSERT_TRUE(p.NextElement(&e));
        EXPECT_EQ(e.mValue, L"root");
        EXPECT_FALSE(p.NextElement(&e));
        EXPECT_EQ(p.GetErrorText(), L"Illegal Character");
    }
    const std::int64_t before = test_support::bytes_read_by_process();
    Kit::XMLParser p;
    ASSERT_TRUE(p.OpenFile("/dev/zero"));
    Kit::XMLElement e;
    EXPECT_FALSE(p.NextElement(&e));
    EXPECT_EQ(p.GetErrorText(),
              L"The document holds more than the " + std::to_wstring(bound) + L" bytes a document may hold");
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, 2 * bound);
    }
}
