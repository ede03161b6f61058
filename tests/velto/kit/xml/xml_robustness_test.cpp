// Damaged documents through both readers: every truncation and seeded byte flips either load or
// fail the documented way (the node reader's exception, the document's partial tree), and the
// trees that do load can be written again.
#include "kit/resources/xml_parser.h"
#include "support/temp_dir.h"
#include "velto/kit/xml/document.h"
#include "velto/kit/xml/node_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using namespace velto::kit::xml;

const std::string samples[] = {
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<root a=\"1 &amp; 2\"><w t=\"&cr;x\">\xD0\x96 &#10;</w><!-- c "
    "--><![CDATA[&cr;]]></root>\n",
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<r t=\"\xCF\xF0\xE8&cr;\"><i n=\"1\"/><i>\xB9</i></r>",
    "<r><a><b><c d=\"e\"/></b></a></r>",
};

// Saving flushes to the disk, so only some of the trees are written back.
void load_with_reader(const std::string& path, std::size_t file_size, bool write_back)
{
    try {
        PugiXmlNodeReader reader(path);
        if (write_back) {
            EXPECT_TRUE(reader.save(path + ".out"));
        }
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        ASSERT_EQ(text.rfind("Error loading " + path + " error offset: ", 0), 0u) << text;
        const std::size_t at = text.find("offset: ") + 8;
        // pugixml points one past the end at input that ends inside a tag.
        EXPECT_LE(std::stoul(text.substr(at)), file_size + 1) << text;
    }
}

void load_as_document(const std::string& path, bool write_back)
{
    Document document;
    EXPECT_TRUE(read_nodes(document, path));
    if (!write_back)
        return;
    EXPECT_TRUE(save(document, path + ".out"));
    Document again;
    EXPECT_TRUE(read_nodes(again, path + ".out"));
}

TEST(XmlReadersRobustness, TruncationsAndByteFlips)
{
    test_support::TempDir dir;
    const std::string path = dir.file("d.xml");
    const std::string overlay = dir.file("o.xml");
    PugiXmlNodeReader::add_overlay(path, overlay);
    add_overlay(path, overlay);
    std::mt19937 rng(2121);
    int count = 0;
    for (const std::string& sample : samples) {
        test_support::write_file(overlay, sample);
        for (std::size_t length = 0; length <= sample.size(); ++length) {
            const std::string cut = sample.substr(0, length);
            test_support::write_file(path, cut);
            load_with_reader(path, cut.size(), ++count % 16 == 0);
            load_as_document(path, count % 16 == 8);
        }
        for (int round = 0; round < 100; ++round) {
            std::string bad = sample;
            for (int i = 0; i < 3; ++i)
                bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
            test_support::write_file(path, bad);
            test_support::write_file(overlay, round % 2 ? bad : sample);
            load_with_reader(path, bad.size(), ++count % 16 == 0);
            load_as_document(path, count % 16 == 8);
        }
    }
}

std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n a=\"#prev_value#\">";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    return text;
}

TEST(XmlReadersRobustness, DeeplyNestedDocumentsAndOverlays)
{
    test_support::TempDir dir;
    const std::string deep = dir.file("deep.xml");
    test_support::write_file(deep, nested(100000));
    PugiXmlNodeReader reader(deep);
    EXPECT_TRUE(find_element(reader.root(), "n/n/n"));
    Document document(deep);
    EXPECT_EQ(document.roots().size(), 1u);

    // Each overlay element is looked up by its whole path, so overlays stay shallower.
    const std::string merged = dir.file("merged.xml");
    test_support::write_file(merged, nested(2000));
    PugiXmlNodeReader::add_overlay(merged, merged);
    add_overlay(merged, merged);
    PugiXmlNodeReader with_overlay(merged);
    EXPECT_STREQ(find_element(with_overlay.root(), "n/n/n").attribute("a").value(), "#prev_value#");
    Document document_with_overlay(merged);
    EXPECT_EQ(document_with_overlay.roots().size(), 1u);
}

// Documents far beyond what a game's document can be are not read by either reader: the node
// reader fails the documented way, the document reader reports the fault of its first element.
TEST(XmlReadersRobustness, DocumentsOfGigabytesAreRefusedUnread)
{
    test_support::TempDir dir;
    const std::string path = dir.file("properties.xml");
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(path, size, "<root><control x=\"1\"/>");
    const std::int64_t before = test_support::bytes_read_by_process();
    try {
        PugiXmlNodeReader reader(path);
        ADD_FAILURE() << "the document was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error loading " + path + ": the document holds more than the " +
                                             std::to_string(Kit::XMLParser::kMaxDocumentBytes) +
                                             " bytes a document may hold; it is not read");
    }
    Document document;
    std::string fault;
    EXPECT_FALSE(read_whole_nodes(document, path, fault));
    EXPECT_NE(fault.find("The document holds " + std::to_string(size) + " bytes"), std::string::npos) << fault;
    EXPECT_TRUE(document.roots().empty());
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
    }

    // A document at the bound is read by the node reader (it fails where its nothing begins).
    const std::string large = dir.file("large.xml");
    test_support::write_sparse_file(large, static_cast<std::uint64_t>(Kit::XMLParser::kMaxDocumentBytes), "<root>");
    try {
        PugiXmlNodeReader reader(large);
        ADD_FAILURE() << "a document of zero bytes was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error loading " + large + " error offset: ", 0), 0u) << e.what();
    }
}

}  // namespace
