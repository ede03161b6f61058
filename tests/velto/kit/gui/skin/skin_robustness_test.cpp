// Damaged skin documents: each either reads or is refused with std::runtime_error naming the
// file; none crashes, and the readers of what was read answer.
#include "velto/kit/gui/skin/skin.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using velto::kit::Skin;

namespace {

TEST(SkinRobustness, DamagedDocumentsReadOrFailWithTheirFileName)
{
    const std::string deep = [] {
        std::string nested;
        for (int i = 0; i < 2000; ++i)
            nested += "<a p=\"1,2\">";
        return nested;
    }();
    const std::string inputs[] = {
        "",
        "<",
        "<root",
        "<root a=\"1\"",
        std::string("\0\1\2<r/>", 7),
        "<a><b></a>",
        "</a>",
        "<a x='1' x=\"2\" y=>",
        "\xFF\xFE<\0r\0",
        "\xEF\xBB\xBF<r a=\"\xC3\"/>",
        "<r a=\"&#xFFFFFFFF;&#0;&bogus;\"/>",
        "<r position=\"2147483648,1\" color=\"-1,-1,-1,-1,-1,-1\" n=\"1e99\" i=\"inf\" q=\"nan\" b=\"3e9\"/>",
        deep,
    };
    test_support::TempDir dir;
    const std::string file = dir.file("skin.xml");
    for (const std::string& input : inputs) {
        test_support::write_file(file, input);
        try {
            Skin skin(nullptr, file, "en", true);
            for (const auto& entry : skin.values()) {
                const std::string path = velto::kit::key_path(entry.first);
                const std::string name = velto::kit::key_attribute(entry.first);
                (void)skin.position(path);
                (void)skin.color(path);
                (void)skin.int_value_or(path, name, 0);
                (void)skin.bool_value(path, name, true);
            }
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

// A document nested 20,000 deep once cost minutes (every element copied its whole section into
// a key); it is refused at the reader's nesting bound, naming the file and the bound.
TEST(SkinRobustness, DeepNestingIsRefusedAtOnce)
{
    std::string doc;
    for (int i = 0; i < 20000; ++i)
        doc += "<e k=\"1\">";
    for (int i = 0; i < 20000; ++i)
        doc += "</e>";
    test_support::TempDir dir;
    const std::string file = dir.file("deep_skin.xml");
    test_support::write_file(file, doc);
    try {
        Skin skin(nullptr, file, "en", true);
        ADD_FAILURE() << "a document nested 20,000 deep was read";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find("Nested Deeper Than 256"), std::string::npos) << text;
    }
}

}  // namespace
