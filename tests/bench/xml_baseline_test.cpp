// pugixml, the XML benchmark's baseline, reads the benchmark's document into the same elements as
// the framework's pull parser.
#include "baselines/xml_document.h"
#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pull parser gives wide strings, so they are turned into UTF-8 to compare with the strings
// pugixml reads.
std::string utf8(const std::wstring& text) { return Kit::WStringToString(text); }

TEST(XmlBaseline, PugixmlReadsTheBenchmarkDocumentIntoTheParsersElements)
{
    test_support::TempDir dir;
    const std::string path = dir.file("document.xml");
    // Both readers read this one file, so they see the same bytes.
    test_support::write_file(path, baseline::game_data_document(40000));

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    const std::vector<baseline::PulledElement> expected = baseline::pull(document);

    Kit::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    std::vector<baseline::PulledElement> seen;
    Kit::XMLElement e;
    while (parser.NextElement(&e)) {
        // Processing instructions are left out of the compared sequence.
        if (e.mType == Kit::XMLElement::TYPE_INSTRUCTION)
            continue;
        baseline::PulledElement pulled{e.mType, utf8(e.mSection), utf8(e.mValue), {}};
        for (const auto& [name, value] : e.mAttributeList)
            pulled.attributes.emplace_back(utf8(name), utf8(value));
        seen.push_back(pulled);
    }
    // NextElement returns false both at the end and on an error, so the failure flag is checked
    // after the loop.
    EXPECT_FALSE(parser.HasFailed());
    // A document this large keeps the equality check from passing on a near-empty list.
    ASSERT_GT(expected.size(), 500u);
    EXPECT_EQ(seen, expected);
}

}  // namespace
