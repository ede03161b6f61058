/*
 * Checks how LoadImageFile and FindImageFiles turn a name into a picture. A name without an
 * extension tries TGA, then GIF, then PNG, skipping a file that fails to load. A known extension
 * reads only that one file. A colour image may take its alpha from a sibling "_name" or "name_"
 * file. The globals gAutoLoadAlpha and gAlphaComposeColor change that pairing, and each test sets
 * them back before its checks can stop it early.
 */
#include "imagelib/image_fixtures.h"
#include "imagelib/image_lib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace ImageLib;
using test_support::TempDir;
using test_support::write_file;

namespace {

// A one-colour w x h TGA.
void solid_tga(const std::string& path, std::uint32_t colour, int w = 2, int h = 2)
{
    // Every one of the w*h pixels gets the same 0xAARRGGBB colour, stored as an uncompressed
    // 32-bit TGA.
    write_file(path, fixtures::tga(w, h, std::vector<std::uint32_t>(std::size_t(w * h), colour)));
}

// 0xDEADBEEF marks "nothing loaded", so a failed load is told apart from every pixel value these
// tests expect.
std::uint32_t first_pixel(const std::string& name, bool alpha = true)
{
    std::unique_ptr<Image> image(LoadImageFile(name, alpha));
    return image ? image->GetBits()[0] : 0xDEADBEEF;
}

}  // namespace

TEST(LoadImageFile, NameWithoutExtensionTakesTheFirstInOrder)
{
    TempDir dir;
    fixtures::PngSpec s;
    s.rows = {{1, 2, 3, 255}};
    ASSERT_TRUE(fixtures::write_png(dir.file("pic.png"), s));
    // Only pic.png exists, so it is chosen: RGBA samples 1, 2, 3, 255 give 0xFF010203.
    EXPECT_EQ(first_pixel(dir.file("pic")), 0xFF010203u);
    // Palette entry 0 is 0x0000FF, and index 0 fills the single pixel, giving 0xFF0000FF.
    write_file(dir.file("pic.gif"), fixtures::gif(1, 1, {0x0000FF, 0}, {0}));
    EXPECT_EQ(first_pixel(dir.file("pic")), 0xFF0000FFu);  // .gif comes before .png
    solid_tga(dir.file("pic.tga"), 0x11111111);
    EXPECT_EQ(first_pixel(dir.file("pic")), 0x11111111u);
    // A broken earlier file does not stop the search.
    write_file(dir.file("pic.tga"), "broken");
    // The unreadable TGA is passed over and the GIF, next in order, is loaded.
    EXPECT_EQ(first_pixel(dir.file("pic")), 0xFF0000FFu);
}

TEST(LoadImageFile, KnownExtensionReadsOnlyThatFileInLowerCase)
{
    TempDir dir;
    solid_tga(dir.file("PIC.tga"), 0x22222222);
    // The upper-case extension still finds PIC.tga, so the extension is matched in lower case
    // while the stem keeps its case.
    EXPECT_EQ(first_pixel(dir.file("PIC.TGA")), 0x22222222u);
    EXPECT_EQ(first_pixel(dir.file("PIC.png")), 0xDEADBEEFu);  // only the PNG reader is asked
    EXPECT_EQ(first_pixel(dir.file("PIC.bmp")), 0xDEADBEEFu);  // unknown extension: nothing
}

TEST(LoadImageFile, DotInAFolderNameIsNoExtension)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a" / "b.c");
    solid_tga(dir.file("a/b.c/pic.tga"), 0x33333333);
    // The search appends extensions to "pic" even though a folder on the path holds a dot.
    EXPECT_EQ(first_pixel(dir.file("a/b.c/pic")), 0x33333333u);
}

TEST(LoadImageFile, WebpAndJpeg2000Extensions)
{
    TempDir dir;
    write_file(dir.file("x.wep"), fixtures::webp_lossless(1, 1, {0xFF102030}));
    EXPECT_EQ(first_pixel(dir.file("x.wep")), 0xFF102030u);
    EXPECT_EQ(first_pixel(dir.file("x")), 0xFF102030u);
    EXPECT_EQ(FindImageFiles(dir.file("x")).first, dir.file("x.wep"));
    write_file(dir.file("y.jp2"), "not a picture");
    // FindImageFiles picks y.jp2 by its name alone, yet LoadImageFile fails on its content.
    EXPECT_EQ(FindImageFiles(dir.file("y")).first, dir.file("y.jp2"));
    EXPECT_FALSE(LoadImageFile(dir.file("y")));
}

TEST(LoadImageFile, AlphaImageBesideTheColourImage)
{
    TempDir dir;
    solid_tga(dir.file("tree.tga"), 0xFF123456);
    solid_tga(dir.file("_tree.tga"), 0xFF0000AB);  // blue is the alpha
    // The blue byte 0xAB of _tree becomes the alpha, and tree keeps its colour bytes 0x123456.
    EXPECT_EQ(first_pixel(dir.file("tree.tga")), 0xAB123456u);
    EXPECT_EQ(first_pixel(dir.file("tree")), 0xAB123456u);
    EXPECT_EQ(first_pixel(dir.file("tree.tga"), false), 0xFF123456u);

    // Without "_tree", "tree_" with any extension serves.
    std::filesystem::remove(dir.path() / "_tree.tga");
    fixtures::PngSpec s;
    s.width = s.height = 2;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.rows = {{0x40, 0x40}, {0x40, 0x40}};
    ASSERT_TRUE(fixtures::write_png(dir.file("tree_.png"), s));
    // A grey PNG alpha image serves a TGA colour image: grey 0x40 becomes alpha 0x40.
    EXPECT_EQ(first_pixel(dir.file("tree.tga")), 0x40123456u);
    EXPECT_EQ(FindImageFiles(dir.file("tree.tga")), std::make_pair(dir.file("tree.tga"), dir.file("tree_.png")));
}

TEST(LoadImageFile, AlphaImageOfAnotherSizeIsDropped)
{
    TempDir dir;
    solid_tga(dir.file("tree.tga"), 0xFF123456, 2, 2);
    solid_tga(dir.file("_tree.tga"), 0xFF000010, 3, 2);
    std::unique_ptr<Image> image(LoadImageFile(dir.file("tree.tga")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2);
    // The 3 x 2 alpha image is ignored instead of refusing the load, so the last pixel keeps its
    // own opaque alpha.
    EXPECT_EQ(image->GetBits()[3], 0xFF123456u);
}

TEST(LoadImageFile, AlphaImageAloneGivesComposeColourWithThatAlpha)
{
    TempDir dir;
    write_file(dir.file("_glow.tga"), fixtures::tga(2, 1, {0x00FFFF80, 0xFF000001}));
    std::unique_ptr<Image> image(LoadImageFile(dir.file("glow.tga")));
    ASSERT_TRUE(image);
    // Colour comes from gAlphaComposeColor (0x00FFFFFF here), alpha from the blue byte: 0x00FFFF80
    // gives 0x80FFFFFF.
    EXPECT_EQ(image->GetBits()[0], 0x80FFFFFFu);
    EXPECT_EQ(image->GetBits()[1], 0x01FFFFFFu);

    gAlphaComposeColor = 0x00102030;
    image.reset(LoadImageFile(dir.file("glow.tga")));
    // Restored before the ASSERT so a failure cannot leave the changed colour for later tests.
    gAlphaComposeColor = 0x00FFFFFF;
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[0], 0x80102030u);

    EXPECT_EQ(FindImageFiles(dir.file("glow.tga")), std::make_pair(std::string(), dir.file("_glow.tga")));
    // Without alpha loading, a lone alpha image yields no picture.
    EXPECT_FALSE(LoadImageFile(dir.file("glow.tga"), false));
}

TEST(LoadImageFile, AutoLoadAlphaSwitch)
{
    TempDir dir;
    solid_tga(dir.file("t.tga"), 0xFF123456);
    solid_tga(dir.file("_t.tga"), 0xFF000001);
    gAutoLoadAlpha = false;
    const std::uint32_t off = first_pixel(dir.file("t.tga"));
    const auto found = FindImageFiles(dir.file("t.tga"));
    // Restored before the checks, for the same reason: results are captured first, then the switch
    // is put back.
    gAutoLoadAlpha = true;
    EXPECT_EQ(off, 0xFF123456u);
    EXPECT_EQ(found.second, "");
}

TEST(LoadImageFile, NothingFound)
{
    TempDir dir;
    EXPECT_FALSE(LoadImageFile(dir.file("none")));
    EXPECT_EQ(FindImageFiles(dir.file("none")), std::make_pair(std::string(), std::string()));
}
