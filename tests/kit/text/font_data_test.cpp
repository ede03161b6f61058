/*
 * Tests that FontData parses a font description file into defines and font layers, loads and
 * converts layer images through the application, and stops with a located error report on the
 * first fatal problem. The fixture writes each description into a temporary folder and loads it
 * through a FontTestApp, which serves images from a table and records popups. Results are read
 * back from mInitialized, Dereference and the layer map. A FontData object loads at most once, so
 * tests that load several descriptions make a new object each time.
 */
#include "kit/text/font_data.h"

#include "kit/text/font_test_app.h"
#include "kit/util/string_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kit::FontData;
using Kit::FontLayer;

// data is declared after app, so it is destroyed before the application it was loaded with, and
// dir outlives both.
class FontDataTest : public ::testing::Test {
protected:
    // Loads the description text from a file in the test folder.
    bool Load(const std::string& text, const std::string& name = "font.txt")
    {
        // The path is kept so a test can call data.Load on the same file again.
        path = dir.file(name);
        test_support::write_file(path, text);
        // Load's return value does not report parse success (it is true for a failed load without
        // an application), so the outcome comes from mInitialized.
        data.Load(&app, path);
        return data.mInitialized;
    }
    ::testing::AssertionResult Loads(const std::string& text, const std::string& name = "font.txt")
    {
        if (Load(text, name))
            return ::testing::AssertionSuccess();
        // The failure message is the first recorded popup, or "stopped" when loading failed
        // without raising one.
        return ::testing::AssertionFailure() << (app.popups.empty() ? "stopped" : app.popups.front());
    }
    std::wstring Define(const std::wstring& name)
    {
        Kit::DataElement* e = data.Dereference(name);
        return e ? Kit::DescParserW::DataElementToString(e) : L"<none>";
    }
    // at() throws for a missing name, failing the test instead of returning a null layer; keys are
    // stored upper-cased, as the lookups show.
    FontLayer* Layer(const std::wstring& name) { return data.mFontLayerMap.at(name); }

    test_support::TempDir dir;
    font_test::FontTestApp app;
    FontData data;
    std::string path;
};

TEST_F(FontDataTest, DefinesResolveNamesAndKeepSingleTokensAsWritten)
{
    ASSERT_TRUE(Loads("Define A (1 2);\n"
                      "Define x 5;\n"
                      "Define b (A 'b' \"it''s\" 3 (x 'y'));\n"
                      "Define C a;\n"
                      "Define Quoted 'q';\n"
                      "Define Strip 0;\n"
                      "CreateHorzSpanRectList Strip (0 10 999 20) (5 6 7);\n"
                      "Define NoColorCharList ('a' ',' 'b');\n"
                      "Define A 9;\n"));
    // Names inside a list resolve recursively (A to (1 2), x to 5) and quoted strings lose their
    // outer quotes, while the doubled quote in it''s stays as written.
    EXPECT_EQ(Define(L"b"), L"((1, 2), b, it''s, 3, (5, y))");
    // Name lookup ignores case: C was defined from a, which found A.
    EXPECT_EQ(Define(L"C"), L"(1, 2)");  // a copy, untouched by the later redefinition of A
    // The later "Define A 9" replaced A, and lowercase a finds it.
    EXPECT_EQ(Define(L"a"), L"9");
    // A lone quoted token keeps its quotes, unlike strings inside a list.
    EXPECT_EQ(Define(L"quoted"), L"'q'");
    // Each span starts where the previous one ends, at x = 0, 0 + 5 = 5 and 5 + 6 = 11, sharing y
    // 10 and height 20, with widths from the second list; the 999 of the first rectangle does not
    // appear.
    EXPECT_EQ(Define(L"STRIP"), L"((0, 10, 5, 20), (5, 10, 6, 20), (11, 10, 7, 20))");
    EXPECT_EQ(Define(L"NOCOLORCHARLIST"), L"(a, ,, b)");
    EXPECT_FALSE(data.Load(&app, path));  // loaded at most once

    // A nested list does not convert to a list of strings.
    std::vector<std::wstring> strings;
    // B is the define b, found regardless of case; its nested lists make the conversion fail and
    // leave the vector empty.
    EXPECT_FALSE(data.DataToStringVector(data.Dereference(L"B"), &strings));
    EXPECT_TRUE(strings.empty());
}

TEST_F(FontDataTest, LayerCommandsFillTheLayers)
{
    app.AddImage(dir.file("glyphs.png"), 40, 20);
    ASSERT_TRUE(Loads("SetDefaultPointSize 16;\n"
                      "CreateLayer Main;\n"
                      "LayerSetImage main 'glyphs.png';\n"
                      "LayerSetDefaultHeight Main 99;\n"
                      "LayerSetCharOffsets Main ('a') ((1 -2));\n"
                      "LayerSetImageMap Main ('a' 'b' \"c\") ((0 0 5 12) (5 0 6 10) (11 0 4 20));\n"
                      "LayerSetCharWidths Main ('a' 'b') (6 7);\n"
                      "LayerSetCharOrders Main ('b') (-3);\n"
                      "LayerSetKerningPairs Main ('ab' 'ba' 'aa') (300 200 -2);\n"
                      "LayerSetColorMult Main (1 0.5 0.25 1);\n"
                      "LayerSetColorAdd Main (0.1 0 0 0);\n"
                      "LayerSetDrawMode Main 1;\n"
                      "Define Off (3 4);\n"
                      "LayerSetOffset Main Off;\n"
                      "LayerSetSpacing Main -1;\n"
                      "LayerPointRange Main 10 -1;\n"
                      "LayerSetPointSize Main 16;\n"
                      "LayerSetAscent Main 9;\n"
                      "LayerSetAscentPadding Main 2;\n"
                      "LayerSetLineSpacingOffset Main 1;\n"
                      "LayerSetBaseOrder Main -1;\n"
                      "LayerRequireTags Main ('bold' 'Big');\n"
                      "LayerExcludeTags Main ('small');\n"
                      "CreateLayerFrom Shadow Main;\n"
                      "CreateLayer MAIN;\n"));
    EXPECT_EQ(data.mDefaultPointSize, 16);
    ASSERT_EQ(data.mFontLayerList.size(), 3u);  // the second "main" stays in the list without a name
    FontLayer* main = Layer(L"MAIN");
    // The map still points at the first layer, so the duplicate name did not replace it.
    EXPECT_EQ(main, &data.mFontLayerList.front());
    EXPECT_EQ(main->mImage, app.images[dir.file("glyphs.png")]);
    const Kit::CharData* a = main->FindCharData(L'a');
    EXPECT_EQ(a->mImageRect, Kit::Rect(0, 0, 5, 12));
    // The second value of the offset pair (1 -2) is the vertical offset.
    EXPECT_EQ(a->mOffsetY, -2);
    EXPECT_EQ(a->mWidth, 6);
    EXPECT_EQ(main->FindCharData(L'b')->mOrder, -3);
    // A character without a block of its own shows the data of its low byte.
    EXPECT_EQ(main->FindCharData(0x0163)->mImageRect, Kit::Rect(11, 0, 4, 20));
    // The explicit default height is replaced by the largest rectangle height plus offset.
    EXPECT_EQ(main->mDefaultHeight, 20);
    // Kerning is kept as a signed byte.
    EXPECT_EQ(a->mKerningOffsets.at(L'b'), 44);
    EXPECT_EQ(a->mKerningOffsets.at(L'a'), -2);
    // 200 does not fit a signed byte and wraps to 200 - 256 = -56, as 300 became 300 - 256 = 44
    // above; -2 fits and is kept.
    EXPECT_EQ(main->FindCharData(L'b')->mKerningOffsets.at(L'a'), -56);
    // Colour factors are scaled by 255 and truncated: 0.5 gives 127.5 and so 127, 0.25 gives 63,
    // and the 0.1 add below gives 25.
    EXPECT_EQ(std::vector<int>(main->mColorMult, main->mColorMult + 4), (std::vector<int>{255, 127, 63, 255}));
    EXPECT_EQ(std::vector<int>(main->mColorAdd, main->mColorAdd + 4), (std::vector<int>{25, 0, 0, 0}));
    EXPECT_EQ(main->mDrawMode, 1);
    // The offset came through the define Off, so layer commands accept a defined name where a list
    // is expected.
    EXPECT_EQ(main->mOffsetX, 3);
    EXPECT_EQ(main->mOffsetY, 4);
    EXPECT_EQ(main->mSpacing, -1);
    EXPECT_EQ(main->mMinPointSize, 10);
    EXPECT_EQ(main->mMaxPointSize, -1);
    EXPECT_EQ(main->mAscent, 9);
    EXPECT_EQ(main->mAscentPadding, 2);
    EXPECT_EQ(main->mLineSpacingOffset, 1);
    EXPECT_EQ(main->mBaseOrder, -1);
    EXPECT_EQ(main->mRequiredTags, (std::vector<std::wstring>{L"BOLD", L"BIG"}));
    EXPECT_EQ(main->mExcludedTags, (std::vector<std::wstring>{L"SMALL"}));

    // The copy is deep: its records are its own, kerning included.
    FontLayer* shadow = Layer(L"SHADOW");
    // Shadow was copied from Main and has its settings, but its character records are separate
    // objects while the image pointer is shared.
    ASSERT_NE(shadow->FindCharData(L'a'), a);
    EXPECT_EQ(shadow->FindCharData(L'a')->mKerningOffsets, a->mKerningOffsets);
    EXPECT_EQ(shadow->mImage, main->mImage);
    EXPECT_EQ(shadow->mBaseOrder, -1);

    // Only the taken layer name was reported, and loading went on.
    ASSERT_EQ(app.popups.size(), 1u);
    EXPECT_NE(app.popups[0].find("Layer Already Exists on Line 25:"), std::string::npos);
}

TEST_F(FontDataTest, ImagesAreLoadedOncePerResolvedPath)
{
    // The description sits in fonts/, so its relative image paths are resolved from that folder.
    std::filesystem::create_directories(dir.path() / "fonts");
    app.AddImage(dir.file("art/a.png"), 8, 8);
    ASSERT_TRUE(Loads("CreateLayer A; CreateLayer B;\n"
                      "Define Img '../art/a.png';\n"
                      "LayerSetImage A Img;\n"
                      "LayerSetImage B './../art/a.png';\n",
                      "fonts/f.txt"));
    // Both relative paths, one given through a define, normalise to the same file, and only one
    // request reached the application, so the second layer reused the first result.
    EXPECT_EQ(app.requested, (std::vector<std::string>{dir.file("art/a.png")}));
    EXPECT_EQ(Layer(L"A")->mImage, Layer(L"B")->mImage);
}

TEST_F(FontDataTest, GlyphSheetsOfAtMost256ValuesAreKeptOneBytePerPixelWithTheirPixels)
{
    // White at every coverage (256 values), and a sheet one value past what a colour table holds.
    struct Case {
        const char* name;
        int values;
        bool palletized;
    };
    for (const Case& c : {Case{"coverage.png", 256, true}, Case{"many.png", 257, false}}) {
        SCOPED_TRACE(c.name);
        auto sheet = app.AddImage(dir.file(c.name), 32, 16);
        std::vector<std::uint32_t> pixels(32 * 16);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const auto v = static_cast<std::uint32_t>((i * 37) % c.values);
            // Alpha is v % 256 and the colour is white minus v / 256; in the 257 case i = 125
            // gives v = 4625 % 257 = 256, pixel 0x00FFFFFE, the extra colour. 37 shares no factor
            // with 256 or 257 and 512 pixels exceed both, so every value occurs.
            pixels[i] = (v % 256) << 24 | (0xFFFFFFu - v / 256);
        }
        // SetBits replaces the uniform pixels AddImage filled in, before the description is
        // loaded.
        sheet->SetBits(pixels.data(), 32, 16);
        test_support::write_file(dir.file("font.txt"),
                                 "CreateLayer L;\nLayerSetImage L '" + std::string(c.name) + "';\n");
        FontData font;  // one description per case
        font.Load(&app, dir.file("font.txt"));
        ASSERT_TRUE(font.mInitialized);
        EXPECT_EQ(font.mFontLayerMap.at(L"L")->mImage, sheet);
        // Palletization happens during the load on the application's own image object, the same
        // one the layer holds.
        EXPECT_EQ(sheet->mPalletized, c.palletized);
        EXPECT_EQ(sheet->mBits == nullptr, c.palletized);
        EXPECT_EQ(sheet->mColorIndices != nullptr, c.palletized);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(c.palletized ? sheet->mColorTable[sheet->mColorIndices[i]] : sheet->mBits[i], pixels[i]) << i;
    }
}

TEST_F(FontDataTest, KerningPairsOfACharacterWithoutDataEndTheCommandQuietly)
{
    ASSERT_TRUE(Loads("CreateLayer L;\n"
                      "LayerSetCharWidths L ('a') (5);\n"
                      "LayerSetKerningPairs L ('ab' 'ac') (1 2);\n"
                      "CreateLayer Empty;\n"
                      "LayerSetKerningPairs Empty ('abc' 'ab' 'ac') (1 2 3);\n"));
    // Kerning needs a record only for the first character: 'a' has one, and its pairs with b and c
    // are both kept though b and c have none.
    EXPECT_EQ(Layer(L"L")->FindCharData(L'a')->mKerningOffsets.size(), 2u);
    // In Empty the first pair's first character has no record, so the command ends there: no
    // record is created and, even with the three-character 'abc', no popup is raised.
    EXPECT_EQ(Layer(L"EMPTY")->FindCharData(L'a'), nullptr);
    EXPECT_TRUE(app.popups.empty());
}

// Each failing command: the popup names the file, the message, the line and the command.
TEST_F(FontDataTest, ErrorsReportFileLineAndCommand)
{
    // M's image is 10 x 10, so (5 5 6 1) fails because 5 + 6 = 11 exceeds the width.
    app.AddImage(dir.file("img.png"), 10, 10);
    struct Case {
        const char* command;
        const char* message;
    } cases[] = {
        {"Bogus 1", "Unknown Command"},
        {"CreateLayer", "Invalid Number of Parameters"},
        {"LayerSetSpacing Nope 1", "Undefined Layer"},
        {"LayerSetSpacing L N", "Invalid Paramater Type"},  // single numbers are not looked up
        {"LayerSetSpacing (L) 1", "Invalid Paramater Type"},
        {"LayerSetDrawMode L 2", "Invalid Paramater Type"},
        {"LayerSetOffset L (1 2 3)", "Invalid Paramater Type"},
        {"LayerSetCharWidths L ('a' 'b') (1)", "List Size Mismatch"},
        {"LayerSetCharWidths L ('a' 'bc') (1 2)", "Invalid Paramater Type"},
        {"LayerSetCharWidths L Missing (1)", "Unable to Dereference \"Missing\""},
        {"LayerSetColorMult L (1 1 1)", "Invalid Paramater Type"},
        {"LayerSetImage L 'none.png'", "Failed to Load Image"},
        {"LayerSetImageMap L ('a') ((0 0 1 1))", "Layer image not set"},
        {"LayerSetImageMap M ('a') ((5 5 6 1))", "Image rectangle out of bounds"},
        {"LayerSetImageMap M ('a') ((0 0 1))", "Invalid Paramater Type"},
        {"LayerSetImageMap M ('a') ((4 1 -3 2))", "Image rectangle out of bounds"},  // no negative sizes
        {"Define 5 1", "Invalid Paramater Type"},
        {"Define X (1 Unknown)", "Unable to Dereference \"Unknown\""},
        {"Define", "Invalid Number of Parameters"},
        {"Foo(1)", "Unexpected List Start"},
        {"(1)", "Missing Command"},
    };
    // Each case gets a fresh FontData and a cleared popup list, with its command placed in the
    // same surrounding text.
    for (const Case& c : cases) {
        FontData fd;
        app.popups.clear();
        const std::string file = dir.file("e.txt");
        test_support::write_file(file, "Define N 1;\r\nCreateLayer L;\n# comment\n\nCreateLayer M;\n"
                                       "LayerSetImage M 'img.png';\n\n  " +
                                           std::string(c.command) + ";\nCreateLayer After;\n");
        fd.Load(&app, file);
        EXPECT_FALSE(fd.mInitialized) << c.command;
        // The fatal error stops the load, so the command after it never runs.
        EXPECT_EQ(fd.mFontLayerMap.count(L"AFTER"), 0u) << c.command;
        ASSERT_FALSE(app.popups.empty()) << c.command;
        // FATAL ERROR is the caption, joined to the text by the bar FontTestApp inserts.
        EXPECT_EQ(app.popups.front(), "FATAL ERROR|Font Descriptor Error in " + file + "\r\n" + c.message +
                                          " on Line 8:\r\n\r\n" + c.command)
            << c.command;
    }
}

TEST_F(FontDataTest, CharWidthsApplyTheValidPairsBeforeFailing)
{
    // 'xy' is not a single character, which fails the load.
    EXPECT_FALSE(Load("CreateLayer L;\nLayerSetCharWidths L ('a' 'xy' 'b') (1 2 3);\n"));
    FontLayer* l = Layer(L"L");
    EXPECT_EQ(l->FindCharData(L'a')->mWidth, 1);
    // 'b' follows the bad 'xy' and still got its width, so the whole list is applied before the
    // failure is reported.
    EXPECT_EQ(l->FindCharData(L'b')->mWidth, 3);
}

TEST_F(FontDataTest, Utf16DescriptionsInEitherByteOrder)
{
    // The letter's high byte puts it in block 4.
    const std::wstring text = L"Define X 1;\nCreateLayer L;\nLayerSetCharWidths L ('\u0416') (7);\n";
    for (bool bigEndian : {true, false}) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (wchar_t c : text) {
            // Every character here fits 16 bits, so two bytes each suffice.
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        FontData fd;
        test_support::write_file(dir.file("u.txt"), bytes);
        fd.Load(&app, dir.file("u.txt"));
        ASSERT_TRUE(fd.mInitialized) << bigEndian;
        EXPECT_EQ(Kit::DescParserW::DataElementToString(fd.Dereference(L"x")), L"1");
        const Kit::CharData* zhe = fd.mFontLayerMap.at(L"L")->FindCharData(0x0416);
        ASSERT_NE(zhe, nullptr);  // block 4 was made; block 0 does not exist
        EXPECT_EQ(zhe->mWidth, 7);
    }
}

TEST_F(FontDataTest, LongReportsAreCutAtACharacterBoundary)
{
    // A 300-byte layer name forces a report longer than the limit.
    std::string name(300, 'n');
    name.replace(253, 2, "\xd0\x96");  // a two-byte character across the 255-byte limit
    EXPECT_FALSE(Load("CreateLayer L; LayerSetSpacing " + name + " 1;\n"));
    ASSERT_EQ(app.popups.size(), 2u);  // "Undefined Layer", then the parameter type
    const std::string& text = app.popups.back();
    const std::string tail = text.substr(text.find("\r\n\r\n") + 4);
    // The command part holds "LayerSetSpacing " (16 bytes) and the first 239 bytes of the name, 16
    // + 239 = 255 bytes.
    EXPECT_EQ(tail, "LayerSetSpacing " + name.substr(0, 239));
}

TEST(FontDataAlone, ErrorsWithoutAnApplicationAreKeptButNotShown)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("f.txt"), "Nope;");
    FontData data;
    // Without an application Load still returns true, the error text stays in mError, and nothing
    // is shown.
    EXPECT_TRUE(data.Load(nullptr, dir.file("f.txt")));
    EXPECT_FALSE(data.mInitialized);
    EXPECT_EQ(data.mError, L"Unknown Command");
}

}  // namespace
