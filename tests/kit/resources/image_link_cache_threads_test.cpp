// Loader threads make linked images while other threads drop them: the cache's tables stay
// consistent and the texture goes with its last sub-image.
#include "kit/resources/image_link_cache.h"

#include "kit/resources/image_files.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Kit::ImageLinkCache;

TEST(ImageLinkCacheThreads, ConcurrentLinksShareOneTextureAndReleaseIt)
{
    ImageLinkCache::Clear();
    test_support::TempDir dir;
    resource_test::save_png(dir.file("atlas.png"), 32, 32);
    for (int i = 0; i < 4; ++i)
        resource_test::save_text(dir.file("l" + std::to_string(i) + ".ilnk"),
                                 "rect=" + std::to_string(i * 8) + ",0,8,8\r\ntexture=atlas.png\r\n");

    std::vector<boost::shared_ptr<Kit::MemoryImage>> kept(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                auto image = ImageLinkCache::GetLinkedImage(dir.file("l" + std::to_string((t + round) % 4) + ".png"));
                ASSERT_TRUE(image);
                ASSERT_EQ(image->GetWidth(), 8);
                if (round == 49)
                    kept[t] = image;  // handed to the main thread, dropped there
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::string texture = dir.file("atlas.png");
    EXPECT_EQ(ImageLinkCache::GetTextureUseCount(texture), 4);
    for (auto& image : kept)
        EXPECT_EQ(image->mParent, kept[0]->mParent);
    kept.clear();
    EXPECT_FALSE(ImageLinkCache::HasTexture(texture));
}

}  // namespace
