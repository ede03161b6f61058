// Damaged XML documents in each encoding: every truncation and seeded byte flips end the parse
// with false, and a failure always carries one of the parser's messages.
#include "kit/resources/xml_parser.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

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
