// The texture cache: keys shared across case, separators and extensions, weak holding, the
// reports of a missing texture by mode, and the default loader reading picture files.
#include "velto/kit/a3d/render/texture_cache.h"

#include "imagelib/image_lib.h"
#include "kit/app/app_test_fixture.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"
#include "velto/kit/a3d/a3d_fixtures.h"
#include "velto/kit/a3d/streams/animation_loader.h"
#include "velto/log/log.h"
#include "velto/log_capture.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

using namespace velto::kit::a3d;
using namespace a3d_fixtures;

namespace {

// Each test gets a fresh cache reset and a counting loader: `known` lists the keys it can load,
// and `asked` records every key the cache requests, in order.
class TextureCacheTest : public ::testing::Test {
protected:
    CacheReset reset_;
    CountingLoader loader_;
};

// Records message boxes instead of showing them.
struct MessageBoxes {
    // Each entry reads "caption|text|type", so one string comparison checks all three parts of a
    // box.
    std::vector<std::string> shown;
    MessageBoxes()
    {
        // Returning IDOK makes the code under test see the box as acknowledged, so no test ever
        // blocks on a dialog.
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, unsigned type) {
            shown.push_back(caption + "|" + text + "|" + std::to_string(type));
            return IDOK;
        });
    }
    // The handler captures `this`, so it must be replaced before the recorder dies; otherwise a
    // later box would write into a destroyed vector.
    ~MessageBoxes() { platform::set_message_box_handler({}); }
};

}  // namespace

TEST(NormaliseA3dPath, SlashesAndCase)
{
    // Backslashes become slashes and letters are lowercased, but this function keeps the
    // extension; the cache drops it when it builds a key.
    EXPECT_EQ(normalise_a3d_path("Data\\Tex\\Wood.PNG"), "data/tex/wood.png");
    EXPECT_EQ(normalise_a3d_path(""), "");
}

// "Wood.PNG" in "Data\\Tex" becomes the key "data/tex/wood": the folder and name are joined with a
// slash, lowercased, and stripped of the extension.
TEST_F(TextureCacheTest, KeysIgnoreCaseSeparatorsAndExtensions)
{
    loader_.known = {"data/tex/wood"};
    const auto first = a3d_resource_cache_get("Wood.PNG", "Data\\Tex", loader_, missing_texture_log);
    ASSERT_TRUE(first);
    ASSERT_EQ(loader_.asked, std::vector<std::string>{"data/tex/wood"});
    // A trailing slash on the folder and a different extension still give "data/tex/wood", so the
    // loader is not asked again.
    const auto second = a3d_resource_cache_get("wood.jpg", "data/tex/", loader_, missing_texture_log);
    EXPECT_EQ(second, first) << "the image still held is shared";
    EXPECT_EQ(loader_.asked.size(), 1u);
    EXPECT_EQ(a3d_texture_cache_size(), 1u);

    // A name without extension, and one in the top folder.
    loader_.known.push_back("plain");
    // With an empty folder the key is the bare name, with no leading slash.
    EXPECT_TRUE(a3d_resource_cache_get("PLAIN", "", loader_, missing_texture_log));
    EXPECT_EQ(loader_.asked.back(), "plain");
}

TEST_F(TextureCacheTest, HoldsImagesWeaklyAndLoadsAgainAfterRelease)
{
    loader_.known = {"tex/stone"};
    auto image = a3d_resource_cache_get("stone", "tex", loader_, missing_texture_log);
    const boost::weak_ptr<Kit::Image> watch = image;
    image.reset();
    EXPECT_TRUE(watch.expired()) << "the cache keeps no image alive";
    // The entry survives with an expired pointer, and the next request for the same key loads
    // again.
    EXPECT_EQ(a3d_texture_cache_size(), 1u) << "the entry stays";
    const auto again = a3d_resource_cache_get("stone", "tex", loader_, missing_texture_log);
    ASSERT_TRUE(again);
    EXPECT_EQ(loader_.asked.size(), 2u);
    // The reloaded image is stored under the old entry, so a differently spelled name still hits
    // it and the size stays one.
    EXPECT_EQ(a3d_resource_cache_get("STONE.tga", "TEX/", loader_, missing_texture_log), again);
    EXPECT_EQ(a3d_texture_cache_size(), 1u);
}

TEST_F(TextureCacheTest, EmptyNameStoresNothing)
{
    // An empty name returns nothing before the loader is consulted, and nothing is stored.
    EXPECT_FALSE(a3d_resource_cache_get("", "tex", loader_, missing_texture_silent));
    EXPECT_TRUE(loader_.asked.empty());
    EXPECT_EQ(a3d_texture_cache_size(), 0u);
}

TEST_F(TextureCacheTest, MissingTextureIsReportedByMode)
{
    MessageBoxes boxes;
    {
        DefaultLogCapture log;
        EXPECT_FALSE(a3d_resource_cache_get("Gone.png", "Tex\\", loader_, missing_texture_log));
        // Log mode prints the normalised key, not the name as given, and stores no entry, so the
        // next request asks the loader again.
        EXPECT_EQ(log.text(), "File :tex/gone not found!\n");
    }
    EXPECT_EQ(a3d_texture_cache_size(), 0u);

    // The entry is named "animationA3d": muting that name silences it.
    velto::LogLevels* levels = velto::find_or_create_log_levels("animationA3d");
    // The levels are copied and restored afterwards, so muting does not leak into later tests.
    const velto::LogLevels saved = *levels;
    levels->mute = 1;
    {
        DefaultLogCapture log;
        a3d_resource_cache_get("gone", "tex", loader_, missing_texture_log);
        EXPECT_EQ(log.text(), "");
    }
    *levels = saved;

    {
        DefaultLogCapture log;
        // Message-box mode shows the same text with the caption "Error" and type MB_OK, and writes
        // nothing to the log.
        EXPECT_FALSE(a3d_resource_cache_get("gone", "tex", loader_, missing_texture_message_box));
        EXPECT_EQ(log.text(), "");
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Error|File :tex/gone not found!|" + std::to_string(MB_OK));
    EXPECT_EQ(a3d_texture_cache_size(), 0u);

    {
        DefaultLogCapture log;
        // Silent mode reports nothing, yet unlike the other two modes it keeps the empty result as
        // an entry.
        EXPECT_FALSE(a3d_resource_cache_get("gone", "tex", loader_, missing_texture_silent));
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(a3d_texture_cache_size(), 1u) << "the empty result is stored";
}

TEST_F(TextureCacheTest, ClearEmptiesTheCache)
{
    loader_.known = {"a", "b"};
    const auto a = a3d_resource_cache_get("a", "", loader_, missing_texture_log);
    const auto b = a3d_resource_cache_get("b", "", loader_, missing_texture_log);
    EXPECT_EQ(a3d_texture_cache_size(), 2u);
    a3d_texture_cache_clear();
    EXPECT_EQ(a3d_texture_cache_size(), 0u);
    // The old image is still held by `a`, so a different pointer proves that clearing made the
    // loader run again.
    EXPECT_NE(a3d_resource_cache_get("a", "", loader_, missing_texture_log), a) << "loaded again";
}

TEST_F(TextureCacheTest, DefaultLoaderReadsPictureFiles)
{
    test_support::TempDir dir;
    ImageLib::Image picture(3, 2);
    // The pixels all differ, which lets one read check row-major order: (2, 1) is index 1 * 3 + 2
    // = 5, so 0xFF102030 + 5 = 0xFF102035.
    for (int i = 0; i < 6; ++i)
        picture.GetBits()[i] = 0xFF102030u + static_cast<std::uint32_t>(i);
    ASSERT_TRUE(ImageLib::SavePngFile(dir.file("leaf.png"), picture));

    DefaultAnimationLoader loader;
    // Asked without extension, as the cache does; the folder's case does not matter.
    const auto image = a3d_resource_cache_get("Leaf.PNG", dir.path().string(), loader, missing_texture_log);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->GetPixel(2, 1).ToInt(), 0xFF102035u);

    // A file that does not exist gives an empty pointer rather than an error.
    EXPECT_FALSE(loader.load_image(dir.file("absent")));
}

// Inside the program the default loader hands out the application's image resource of the path,
// so a scene's texture is the same image every other user of that path holds.
TEST(DefaultAnimationLoaderInApp, TexturesAreTheApplicationsImageResources)
{
    CacheReset reset;
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app_test::use_group_resource_manager(app);
    // With the application's resource loaders registered, the default loader goes through the
    // application's image resources instead of reading the file on its own.
    app.RegisterResourceLoaders();

    test_support::TempDir dir;
    ImageLib::Image picture(2, 2);
    for (int i = 0; i < 4; ++i)
        picture.GetBits()[i] = 0xFF405060u;
    ASSERT_TRUE(ImageLib::SavePngFile(dir.file("bark.png"), picture));

    DefaultAnimationLoader loader;
    const auto image = loader.load_image(dir.file("bark.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image, Kit::get_image_resource(dir.file("bark.png")));
    EXPECT_EQ(image->GetPixel(1, 1).ToInt(), 0xFF405060u);
    EXPECT_FALSE(loader.load_image(dir.file("absent.png")));
    // The cache asks without the extension, as scene files name their textures.
    const auto cached = a3d_resource_cache_get("Bark.jpg", dir.path().string(), loader, 2);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->GetPixel(0, 0).ToInt(), 0xFF405060u);
    // The cache loads the normalised, extensionless path, so the application resource under that
    // key is the same image.
    EXPECT_EQ(cached, Kit::get_image_resource(normalise_a3d_path(dir.file("bark"))));
}
