/*
 * Checks how the application tracks MemoryImage objects and their renderer data. An image built
 * with an app joins the app's mMemoryImageSet and leaves it when destroyed. Each of the three
 * whole-set walks calls one override per image, in set order, while holding the renderer's
 * critical section. TrackedImage and LockProbeImage override those hooks, one to log each call and
 * one to probe the lock from another thread. The last tests cover the group resource manager's
 * lifetime, its loader registration and the image lookups that go through it.
 */
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/texture_data.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

class TrackedImage : public Kit::MemoryImage {
public:
    // Logs each hook call as step plus name into a vector the test owns, which must outlive the
    // image.
    TrackedImage(Kit::KitAppBase* app, std::vector<std::string>* log, std::string name)
        : MemoryImage(app), log_(log), name_(std::move(name))
    {}
    void ReInit() override { log_->push_back("reinit " + name_); }
    void DeleteNativeData() override { log_->push_back("native " + name_); }
    void DeleteExtraBuffers() override { log_->push_back("buffers " + name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

class TextureImages : public ::testing::Test {
protected:
    TextureImages() { app_test::use_temporary_user_data(); }
    app_test::TestApp app;
    std::vector<std::string> log;
};

TEST_F(TextureImages, ImagesJoinTheSetWhenMadeAndLeaveWhenDestroyed)
{
    // Building with the app is what adds each image to the set.
    auto a = std::make_unique<TrackedImage>(&app, &log, "a");
    auto b = std::make_unique<TrackedImage>(&app, &log, "b");
    EXPECT_EQ(app.mMemoryImageSet.size(), 2u);
    a.reset();
    EXPECT_EQ(app.mMemoryImageSet.size(), 1u);
    EXPECT_EQ(*app.mMemoryImageSet.begin(), b.get());
}

TEST_F(TextureImages, ReleasingAnImageOutsideTheSetOnlyFreesItsTextures)
{
    // Built with no app, so it never joins the set; ReleaseTextureImage still frees the texture
    // data it was given and nulls the pointer.
    Kit::MemoryImage outside(nullptr);
    outside.mTextureData = new Kit::TextureData;  // as if the renderer had made textures for it
    app.ReleaseTextureImage(&outside);
    EXPECT_EQ(outside.mTextureData, nullptr);
    EXPECT_TRUE(app.mMemoryImageSet.empty());

    TrackedImage kept(&app, &log, "kept");
    kept.mTextureData = new Kit::TextureData;
    app.RemoveImage(&kept);  // drops the textures, keeps the image in the set
    EXPECT_EQ(kept.mTextureData, nullptr);
    EXPECT_EQ(app.mMemoryImageSet.count(&kept), 1u);
}

TEST_F(TextureImages, EveryWalkVisitsEachImageOnceInSetOrder)
{
    std::map<Kit::MemoryImage*, std::string> names;
    std::vector<std::unique_ptr<TrackedImage>> images;
    for (const char* name : {"a", "b", "c"}) {
        images.push_back(std::make_unique<TrackedImage>(&app, &log, name));
        names[images.back().get()] = name;
    }
    std::vector<std::string> expected;
    // The expected log follows the set's own iteration order, so the test holds however the set
    // orders its pointers. Every image is visited for one walk before any image for the next.
    for (const char* step : {"native ", "reinit ", "buffers "})
        for (Kit::MemoryImage* image : app.mMemoryImageSet)
            expected.push_back(step + names.at(image));

    // DeleteAllImageExtraData calls DeleteNativeData, RebindAllImages calls ReInit, and
    // SweepAllImages calls DeleteExtraBuffers.
    app.DeleteAllImageExtraData();
    app.RebindAllImages();
    app.SweepAllImages();
    EXPECT_EQ(log, expected);
}

// Asks from another thread, at every step of a walk, whether the renderer's lock is free.
class LockProbeImage : public Kit::MemoryImage {
public:
    explicit LockProbeImage(Kit::KitAppBase* app) : MemoryImage(app) {}
    void ReInit() override { probe(); }
    void DeleteNativeData() override { probe(); }
    void DeleteExtraBuffers() override { probe(); }
    int steps = 0, lock_free = 0;

private:
    void probe()
    {
        ++steps;
        CRITICAL_SECTION* section = &mApp->mD3DInterface->mCritSect.mCriticalSection;
        // A critical section can be re-entered by the thread that owns it, so the try must come
        // from another thread to see whether the walking thread holds the lock. The join makes
        // sure the counters are updated before the hook returns.
        std::thread other([&] {
            if (TryEnterCriticalSection(section)) {
                ++lock_free;
                LeaveCriticalSection(section);
            }
        });
        other.join();
    }
};

TEST_F(TextureImages, WalksHoldTheRenderersLockThroughout)
{
    LockProbeImage a(&app), b(&app);
    app.DeleteAllImageExtraData();
    app.RebindAllImages();
    app.SweepAllImages();
    // Two images times three walks gives 6 probes.
    EXPECT_EQ(a.steps + b.steps, 6);
    EXPECT_EQ(a.lock_free + b.lock_free, 0);  // no other thread could add or destroy an image meanwhile
}

TEST_F(TextureImages, TheGroupResourceManagerAndItsLoaders)
{
    EXPECT_EQ(app.mGroupResourceManager, nullptr);
    app.CreateGroupResourceManager();
    ASSERT_NE(app.mGroupResourceManager, nullptr);
    // Kept only to compare addresses; once the manager is replaced this pointer is never
    // dereferenced.
    velto::resources::ResourceManager* first = app.mGroupResourceManager;
    app.RegisterResourceLoaders();
    EXPECT_TRUE(app.mGroupResourceManager->loader("kit::image"));
    EXPECT_TRUE(app.mGroupResourceManager->loader("kit::font"));
    app.CreateGroupResourceManager();  // replaces (and deletes) the first one
    EXPECT_NE(app.mGroupResourceManager, first);
    // The replacement has no loaders until RegisterResourceLoaders runs again.
    EXPECT_FALSE(app.mGroupResourceManager->loader("kit::image"));
    app.DestroyGroupResourceManager();
    EXPECT_EQ(app.mGroupResourceManager, nullptr);
    // With no manager at all, a path lookup returns an empty ImagePtr.
    EXPECT_FALSE(app.GetImageByPath("a.png"));
}

TEST_F(TextureImages, CheckedLookupsNeverReportSuccess)
{
    class OneImage : public velto::resources::ResourceLoader {
    public:
        // Hands back an image resource for any path, so every lookup finds something.
        boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string&) override
        {
            return app_test::image_resource(path);
        }
    };
    app_test::use_group_resource_manager(app);
    app.mGroupResourceManager->register_loader("kit::image", boost::make_shared<OneImage>());
    bool ok = true;
    // ok starts true to show that the call sets it false even though an image comes back. A null
    // ok pointer is also accepted below.
    Kit::ImagePtr image = app.GetImageByPathChecked("a.png", &ok);
    EXPECT_TRUE(image);
    EXPECT_FALSE(ok);
    // Plain and checked lookups give the same image for the same path.
    EXPECT_EQ(app.GetImageByPath("a.png"), image);
    EXPECT_TRUE(app.GetImageByPathChecked("a.png", nullptr));
}

}  // namespace
