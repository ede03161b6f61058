/*
 * Tests ImageLinkCache, which answers a request for "X.png" by reading the sibling "X.ilnk" text
 * file. The file's rect line and its texture line, relative to the link's folder, give a sub-image
 * of a texture that all links naming that file share. The fixture clears the cache before and
 * after each test and writes a 64 x 64 atlas whose pixels follow pixel_at. link() writes only the
 * link file and returns the .png path to ask for. The tests check parsing, sharing and release of
 * the texture, refusals, link files read once, bare names resolved in the current folder, and the
 * cache emptied when the application goes.
 */
#include "kit/resources/image_link_cache.h"

#include "kit/app/app_test_fixture.h"
#include "kit/resources/image_files.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Kit::ImageLinkCache;
using resource_test::pixel_at;

class ImageLinkCacheTest : public ::testing::Test {
protected:
    ImageLinkCacheTest()
    {
        // Clears first so textures and link files remembered by an earlier test cannot change this
        // one's counts or results.
        ImageLinkCache::Clear();
        resource_test::save_png(dir.file("data/atlas.png"), 64, 64);
    }
    ~ImageLinkCacheTest() override { ImageLinkCache::Clear(); }

    // Writes name + ".ilnk" and returns name + ".png", a file that is never created. For example,
    // link("data/ui/button", ...) writes data/ui/button.ilnk and returns data/ui/button.png.
    std::string link(const std::string& name, const std::string& text)
    {
        resource_test::save_text(dir.file(name + ".ilnk"), text);
        return dir.file(name + ".png");
    }

    test_support::TempDir dir;
};

TEST_F(ImageLinkCacheTest, ALinkGivesTheRectangleOfTheTextureOneFolderUp)
{
    // The CRLF lines and the backslash are accepted. ".." goes from data/ui up to data, so the
    // texture is data/atlas.png, as the parent's path shows.
    const std::string path = link("data/ui/button", "rect=10,20,30,40\r\ntexture=..\\atlas.png\r\n");
    const auto image = ImageLinkCache::GetLinkedImage(path);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->mIsImageLink);
    EXPECT_EQ(image->GetWidth(), 30);
    EXPECT_EQ(image->GetHeight(), 40);
    ASSERT_TRUE(image->mParent);
    EXPECT_EQ(image->mParent->mFilePath, dir.file("data/atlas.png"));
    // Sub-image (0,0) is texture (10,20), and (29,39) is (10+29, 20+39) = (39,59), the last pixel
    // of the rectangle and still inside 64 x 64.
    EXPECT_EQ(image->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(10, 20))));
    EXPECT_EQ(image->GetPixel(29, 39), Kit::Color(static_cast<int>(pixel_at(39, 59))));
}

TEST_F(ImageLinkCacheTest, TwoLinksShareOneTextureThatGoesWithTheLast)
{
    const std::string texture = dir.file("data/atlas.png");
    auto a = ImageLinkCache::GetLinkedImage(link("data/a", "rect=0,0,8,8\r\ntexture=atlas.png\r\n"));
    auto b = ImageLinkCache::GetLinkedImage(link("data/b", "rect=8,0,8,8\r\ntexture=atlas.png\r\n"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mParent, b->mParent);  // decoded once
    // The use count is the number of live sub-images made from the texture, not the number of
    // decodes.
    EXPECT_EQ(ImageLinkCache::GetTextureUseCount(texture), 2);
    EXPECT_EQ(b->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(8, 0))));

    // A weak pointer, so the test itself does not keep the atlas alive while it checks that the
    // last release frees it.
    boost::weak_ptr<Kit::Image> atlas = a->mParent;
    a.reset();
    EXPECT_EQ(ImageLinkCache::GetTextureUseCount(texture), 1);
    EXPECT_TRUE(ImageLinkCache::HasTexture(texture));
    b.reset();
    // Dropping the last sub-image removes the texture's entry, and the atlas object is destroyed
    // with it.
    EXPECT_FALSE(ImageLinkCache::HasTexture(texture));
    EXPECT_TRUE(atlas.expired());

    // Asked again, the texture is loaded anew.
    const auto again = ImageLinkCache::GetLinkedImage(dir.file("data/a.png"));
    ASSERT_TRUE(again);
    // A fresh load after the release starts the count at 1 again.
    EXPECT_EQ(ImageLinkCache::GetTextureUseCount(texture), 1);
}

TEST_F(ImageLinkCacheTest, LinkLines)
{
    struct Case {
        const char* text;
        int x, y, width, height;
    } cases[] = {
        {"rect=1,2,3,4\r\ntexture=atlas.png\r\n", 1, 2, 3, 4},
        {"texture=atlas.png\r\nrect= 5, 6, 7, 8", 5, 6, 7, 8},                  // blanks, no final line end
        {"rect=1,2,3\r\ntexture=atlas.png\r\n", 0, 0, 0, 0},                    // three numbers: the empty rectangle
        {"rect=1,2,3,4\r\nrect=1,2\r\ntexture=atlas.png\r\n", 1, 2, 3, 4},      // a bad line changes nothing
        {"rect=1,2,3,4\r\nrect=2;3;4;5\r\ntexture=atlas.png\r\n", 2, 3, 4, 5},  // the later line wins
        {"rect=1,2,3,4\ntexture=atlas.png\n", 1, 2, 3, 4},                      // lone line feeds
        {" rect=1,2,3,4\r\ntexture=atlas.png\r\n", 0, 0, 0, 0},                 // not at the line start
        {"rect=+1,2,3,4\r\ntexture=atlas.png\r\n", 1, 2, 3, 4},
    };
    // Gives each case its own link file (l0, l1, ...), because the cache reads a link file only
    // once per path.
    int n = 0;
    for (const Case& c : cases) {
        const auto image = ImageLinkCache::GetLinkedImage(link("data/l" + std::to_string(n++), c.text));
        ASSERT_TRUE(image) << c.text;
        // The image is made even when no rect line is taken, such as three numbers or a leading
        // blank; its region then stays empty, 0,0,0,0.
        EXPECT_EQ(image->mRegion, Kit::Rect(c.x, c.y, c.width, c.height)) << c.text;
        EXPECT_EQ(image->GetWidth(), c.width) << c.text;
    }
}

TEST_F(ImageLinkCacheTest, WhatGivesNoLinkedImage)
{
    // No link file, no texture line (the folder itself is no texture), a texture that is missing,
    // rectangles reaching outside the texture or negative.
    EXPECT_FALSE(ImageLinkCache::GetLinkedImage(dir.file("data/none.png")));
    // Without a texture line the texture path would be the link's folder itself, which loads as no
    // texture.
    EXPECT_FALSE(ImageLinkCache::GetLinkedImage(link("data/t1", "rect=0,0,1,1\r\n")));
    EXPECT_FALSE(ImageLinkCache::GetLinkedImage(link("data/t2", "rect=0,0,1,1\r\ntexture=gone.png\r\n")));
    for (const char* rect :
         {"rect=60,0,5,5", "rect=0,0,64,65", "rect=-1,0,2,2", "rect=2,2,-1,1", "rect=2147483647,0,1,1"}) {
        EXPECT_FALSE(ImageLinkCache::GetLinkedImage(link("data/o", std::string(rect) + "\r\ntexture=atlas.png\r\n")))
            << rect;
        ImageLinkCache::Clear();  // the link file is read once: forget it for the next case
    }
    // The refused links left no texture entry behind.
    EXPECT_FALSE(ImageLinkCache::HasTexture(dir.file("data/atlas.png")));  // nothing holds it

    // A refused link does not disturb a texture already in use.
    auto inside = ImageLinkCache::GetLinkedImage(link("data/in", "rect=0,0,64,64\r\ntexture=atlas.png\r\n"));
    ASSERT_TRUE(inside);
    // x 1 plus width 64 ends at 65, one column past the atlas.
    EXPECT_FALSE(ImageLinkCache::GetLinkedImage(link("data/out", "rect=1,0,64,64\r\ntexture=atlas.png\r\n")));
    // The refusal neither added a use nor dropped the texture that "inside" holds.
    EXPECT_EQ(ImageLinkCache::GetTextureUseCount(dir.file("data/atlas.png")), 1);
}

TEST_F(ImageLinkCacheTest, ALinkFileIsReadOnceAndAMissingOneIsLookedForAgain)
{
    const std::string path = dir.file("data/later.png");
    // The link file does not exist yet. This miss is not remembered, so the later request finds
    // the file.
    EXPECT_FALSE(ImageLinkCache::GetLinkedImage(path));
    link("data/later", "rect=0,0,2,2\r\ntexture=atlas.png\r\n");
    auto first = ImageLinkCache::GetLinkedImage(path);
    ASSERT_TRUE(first);
    link("data/later", "rect=0,0,4,4\r\ntexture=atlas.png\r\n");
    auto second = ImageLinkCache::GetLinkedImage(path);
    ASSERT_TRUE(second);
    // The first reading, 2 x 2, is kept; the rewritten 4 x 4 file is not read again.
    EXPECT_EQ(second->GetWidth(), 2);
    EXPECT_NE(first, second);  // each request gets its own sub-image
}

TEST_F(ImageLinkCacheTest, APathWithoutFolderLooksInTheCurrentFolder)
{
    const std::string previous = std::filesystem::current_path().string();
    // Moves into data so that the bare "plain.png" is looked up there.
    ASSERT_EQ(chdir(dir.file("data").c_str()), 0);
    resource_test::save_text(dir.file("data/plain.ilnk"), "rect=3,4,5,6\r\ntexture=atlas.png\r\n");
    const auto image = ImageLinkCache::GetLinkedImage("plain.png");
    // Restores the folder before any assertion, because a failing ASSERT returns at once and would
    // leave the process in the temporary folder.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    ASSERT_TRUE(image);
    // With no folder in the request, the texture path stays the bare relative "atlas.png".
    EXPECT_EQ(image->mParent->mFilePath, "atlas.png");
    EXPECT_EQ(image->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(3, 4))));
}

TEST_F(ImageLinkCacheTest, TheApplicationEmptiesTheCacheWhenItGoesAndHeldImagesStayValid)
{
    // Set before the TestApp is built so that the application uses a temporary user data folder.
    app_test::use_temporary_user_data();
    // Made before the application, so the images do not belong to it.
    auto image = ImageLinkCache::GetLinkedImage(link("data/kept", "rect=1,1,2,2\r\ntexture=atlas.png\r\n"));
    ASSERT_TRUE(image);
    {
        // The application's destruction at the end of this scope empties the cache.
        app_test::TestApp app;
    }
    EXPECT_FALSE(ImageLinkCache::HasTexture(dir.file("data/atlas.png")));
    // The sub-image still reads its pixels through the parent it holds, although the cache has
    // forgotten the texture.
    EXPECT_EQ(image->GetPixel(0, 0), Kit::Color(static_cast<int>(pixel_at(1, 1))));
    image.reset();  // releasing after the cache was emptied is harmless
}

}  // namespace
