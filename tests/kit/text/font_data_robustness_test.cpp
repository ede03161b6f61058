// Damaged font descriptions: every truncation and seeded byte flips of a description that uses
// every command either load or stop with one of the known messages, and the fonts made from
// them measure and draw inside their target at several sizes.
#include "kit/text/font_data.h"

#include "kit/graphics/graphics.h"
#include "kit/text/font_test_app.h"
#include "kit/text/image_font.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

// Letters and Rects are defined names that later layer commands dereference, Shadow is created
// from Main and then changed, and the tag lines tie Shadow to the "shadow" tag that Exercise adds
// before drawing.
const char* const kDescription = "SetDefaultPointSize 12;\n"
                                 "Define Letters ('a' 'b' 'c' 'd');\n"
                                 "Define NoColorCharList ('c' ',' 'd');\n"
                                 "CreateHorzSpanRectList Rects (0 0 99 7) (3 4 2 5);\n"
                                 "CreateLayer Main;\n"
                                 "LayerSetImage Main 'sheet.png';\n"
                                 "LayerSetPointSize Main 16;\n"
                                 "LayerPointRange Main 0 -1;\n"
                                 "LayerSetAscent Main 6;\n"
                                 "LayerSetAscentPadding Main 1;\n"
                                 "LayerSetLineSpacingOffset Main 2;\n"
                                 "LayerSetDefaultHeight Main 8;\n"
                                 "LayerSetImageMap Main Letters Rects;\n"
                                 "LayerSetCharWidths Main Letters (4 5 3 6);\n"
                                 "LayerSetCharOffsets Main Letters ((0 1) (1 0) (0 0) (-1 2));\n"
                                 "LayerSetCharOrders Main ('a') (3);\n"
                                 "LayerSetKerningPairs Main ('ab' 'ba') (-1 300);\n"
                                 "LayerSetSpacing Main 1;\n"
                                 "LayerSetOffset Main (0 0);\n"
                                 "LayerSetDrawMode Main 0;\n"
                                 "LayerSetColorMult Main (1 1 1 1);\n"
                                 "LayerSetColorAdd Main (0 0 0 0);\n"
                                 "CreateLayerFrom Shadow Main;\n"
                                 "LayerSetBaseOrder Shadow -1;\n"
                                 "LayerSetOffset Shadow (1 1);\n"
                                 "LayerRequireTags Shadow ('shadow');\n"
                                 "LayerExcludeTags Shadow ('flat');\n";

class FontRobustness : public ::testing::Test {
protected:
    // The sheet named in the description is registered with the test app as a 14 by 7 image.
    FontRobustness() { app.AddImage(dir.file("sheet.png"), 14, 7); }

    void Exercise(const std::string& bytes)
    {
        // Each popup's report, which is the text after its first line break, must begin with one
        // of these messages; matching by prefix lets the detail that follows vary.
        static const std::set<std::string> messages = {"Missing Command",
                                                       "Unexpected List Start",
                                                       "Unexpected List End",
                                                       "Unterminated Single Quotes",
                                                       "Unterminated Double Quotes",
                                                       "Unterminated List",
                                                       "Unable to Dereference",
                                                       "Invalid Number of Parameters",
                                                       "Invalid Paramater Type",
                                                       "List Size Mismatch",
                                                       "Unknown Command",
                                                       "Undefined Layer",
                                                       "Layer Already Exists",
                                                       "Failed to Load Image",
                                                       "Layer image not set",
                                                       "Image rectangle out of bounds",
                                                       "List Nested Too Deeply"};
        test_support::write_file(dir.file("font.txt"), bytes);
        app.popups.clear();
        Kit::ImageFont font(&app, dir.file("font.txt"));
        for (const std::string& popup : app.popups) {
            // If a popup has no \r\n, find returns npos, npos + 2 wraps to 1, and the report
            // becomes the popup from its second character onwards.
            const std::string report = popup.substr(popup.find("\r\n") + 2);
            bool known = false;
            for (const std::string& m : messages)
                known = known || report.rfind(m, 0) == 0;
            EXPECT_TRUE(known) << report;
        }
        // A font whose data failed to load must measure as zero width.
        if (!font.mFontData->mInitialized) {
            EXPECT_EQ(font.StringWidth(L"abcd"), 0);
        }
        font.AddTag("shadow");
        // Sizes cover the declared 12 and 16, a large 40 and a negative -3, and the strings
        // include characters outside the defined letters.
        for (int size : {12, 16, 40, -3}) {
            font.SetPointSize(size);
            font.StringWidth(L"abcd\u0161\u0400");
            Kit::Graphics g(target.get());
            font.DrawString(&g, 3, 8, L"abcdba\u0462", Kit::Color(), g.mClipRect);
            // Index 32 * 16 is one word past the last pixel of the 32 by 16 target, so the guard
            // word there proves no drawing wrote beyond it.
            ASSERT_EQ(target->GetBits()[32 * 16], Kit::kBitsGuardWord);
        }
    }

    test_support::TempDir dir;
    font_test::FontTestApp app;
    // The lambda lets the member be initialised with Create already called, giving a fresh target
    // for each test.
    std::unique_ptr<Kit::MemoryImage> target = [] {
        auto image = std::make_unique<Kit::MemoryImage>(nullptr);
        image->Create(32, 16);
        return image;
    }();
};

TEST_F(FontRobustness, TheWholeDescriptionLoads)
{
    Exercise(kDescription);
    EXPECT_TRUE(app.popups.empty());
}

TEST_F(FontRobustness, EveryTruncation)
{
    const std::string text = kDescription;
    // Takes every third prefix, starting from the empty string, so the cuts land inside words,
    // quotes and lists.
    for (size_t n = 0; n < text.size(); n += 3)
        Exercise(text.substr(0, n));
}

TEST_F(FontRobustness, SeededByteFlips)
{
    // A fixed seed makes the 300 damaged descriptions identical on every run.
    std::mt19937 random(20261212);
    const std::string text = kDescription;
    for (int round = 0; round < 300; ++round) {
        std::string damaged = text;
        // Each round flips between one and four bytes.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < flips; ++f) {
            const size_t at = random() % damaged.size();
            static const char kChars[] = "0123456789-()'\" ;,\n#\\aZ";
            // Half the replacements come from kChars, which holds digits, a minus sign, brackets,
            // quotes and separators, and the other half are arbitrary bytes.
            damaged[at] = random() % 2 ? kChars[random() % (sizeof(kChars) - 1)] : static_cast<char>(random() % 256);
        }
        Exercise(damaged);
    }
}

// A report names the file and the line, whether the nesting is written out or grows through
// names defined from names (each one level deeper than the last).
TEST_F(FontRobustness, NestingBeyondTheBoundIsReportedWithFileAndLine)
{
    const int bound = Kit::DescParserW::kMaxListDepth;
    std::string chain = "Define D0 (1);\n";
    for (int i = 1; i < bound + 10; ++i)
        chain += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ");\n";
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"CreateLayer Main;\nDefine Deep " + std::string(30000, '(') + ";\nCreateLayer Other;\n", 2},
        {chain, bound + 1},  // D0 is (1), so D100 would be the 101st level
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("deep.txt");
        test_support::write_file(path, c.text);
        app.popups.clear();
        Kit::FontData data;
        data.Load(&app, path);
        EXPECT_FALSE(data.mInitialized);
        // Exactly one popup, because loading stops at the first error.
        ASSERT_EQ(app.popups.size(), 1u);
        EXPECT_NE(app.popups[0].find("Font Descriptor Error in " + path + "\r\nList Nested Too Deeply on Line " +
                                     std::to_string(c.line) + ":"),
                  std::string::npos)
            << app.popups[0].substr(0, 200);
        // The map key is the upper-case form of Other, and its absence shows that nothing after
        // the failing line ran.
        EXPECT_EQ(data.mFontLayerMap.count(L"OTHER"), 0u);
    }
}

}  // namespace
