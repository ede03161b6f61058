// Damaged or hostile link files give no linked image or a rectangle inside the texture, never a
// crash or a read outside the texture.
#include "kit/resources/image_link_cache.h"

#include "kit/resources/image_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kit::ImageLinkCache;

TEST(ImageLinkCacheRobustness, DamagedLinkFiles)
{
    test_support::TempDir dir;
    resource_test::save_png(dir.file("atlas.png"), 8, 8);
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string cases[] = {
        "",
        "\r\n\r\n\n\r",
        "rect=99999999999999999999,0,1,1\r\ntexture=atlas.png\r\n",
        "rect=0,0,1,1\r\ntexture=" + std::string(5000, '.') + "\r\n",
        "rect=\r\ntexture=\r\n",
        "rect=0,0,8,8\r\ntexture=..\\..\\..\\..\\..\\..\\..\\atlas.png",
        std::string("rect=0,0,2,2\0texture=atlas.png\r\n", 32),
        // The texture line beyond the bytes read.
        std::string(1100, 'x') + "\r\nrect=0,0,2,2\r\ntexture=atlas.png\r\n",
        binary,
    };
    int n = 0;
    for (const std::string& text : cases) {
        ImageLinkCache::Clear();
        const std::string name = "d" + std::to_string(n++);
        resource_test::save_text(dir.file(name + ".ilnk"), text);
        const auto image = ImageLinkCache::GetLinkedImage(dir.file(name + ".png"));
        if (!image)
            continue;
        ASSERT_TRUE(image->mParent) << n;
        EXPECT_GE(image->mRegion.mX, 0);
        EXPECT_LE(image->mRegion.mX + image->mRegion.mWidth, image->mParent->GetWidth());
        EXPECT_LE(image->mRegion.mY + image->mRegion.mHeight, image->mParent->GetHeight());
    }
    ImageLinkCache::Clear();
}

}  // namespace
